// A hash index over a string list for case-insensitive look-ups: the log's
// duplicate test asks it once per recorded line, and a linear search would
// make an installation of thousands of files quadratic.
#ifndef QM_INSTALL_LINE_INDEX_H
#define QM_INSTALL_LINE_INDEX_H

#include "util/strlist.h"

struct LineIndexSlot {
    DWORD hash;
    DWORD item;  // index in the list + 1; 0 for a free slot
};

// Zero-initialised; follows whatever list it is asked about.
struct LineIndex {
    StringList list;
    int indexed;        // items 0..indexed-1 are in the slots
    DWORD capacity;     // a power of two, or 0
    LineIndexSlot* slots;
};

// The position of the first item equal to line without regard to case (the
// system's comparison confirms every candidate), or -1. Items appended to the
// list since the last call are indexed first; a list that shrank or changed
// identity is indexed anew.
int LineIndexFind(LineIndex& index, StringList list, const char* line);
void LineIndexRelease(LineIndex& index);

#endif
