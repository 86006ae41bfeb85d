// The order in which leftover folders become the tree's root items: only
// the outermost folders, alphabetically.
#ifndef QM_UNINSTALL_LEFTOVER_ORDER_H
#define QM_UNINSTALL_LEFTOVER_ORDER_H

#include "util/strlist.h"

// Drops every folder that lies inside another (and repeats of a folder),
// then sorts alphabetically without regard to case.
void OrderLeftovers(StringList folders);

#endif
