// A reinstallation or an upgrade writes its log over the one the earlier
// installation of the same product left: the new log keeps every action of
// the earlier one, so removal still knows the product's files, folders,
// shortcuts and keys that the new run found already in place.
#ifndef QM_INSTALL_LOG_MERGE_H
#define QM_INSTALL_LOG_MERGE_H

#include "util/strlist.h"

// When text (a whole installation log) begins with the header line and its
// key-name line equals keyName ignoring case, appends its action lines to
// lines in their order, each with its line feed, and yields true. A last
// line that no line feed ends is torn, not an action; empty lines undo
// nothing and are left out. Anything else appends nothing and yields false.
bool TakeEarlierLogLines(const char* text, const char* keyName, StringList lines);

#endif
