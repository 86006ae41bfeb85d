// Page actions: the run and registration entries attached to a wizard page
// or to the start of the run. The frame runs a page's entries as it leaves
// the page; start-up runs the rest, and all of them in a silent run.
#ifndef QM_INSTALL_PAGE_ACTIONS_H
#define QM_INSTALL_PAGE_ACTIONS_H

#include "util/strlist.h"

// Runs the run and registration entries attached to a page (0..11).
void RunPageActions(int page);
// Runs a run list and a registration list (a page's, or the start-up lists).
void RunActionLists(StringList runs, StringList registrations);

#endif
