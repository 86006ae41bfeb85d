// The "[Rename]" section of wininit.ini, through which the 9x family replaces
// and deletes files at its next start, and the 8.3 name test that decides
// whether a target can be named there at all.
#ifndef QM_INSTALL_RENAME_SECTION_H
#define QM_INSTALL_RENAME_SECTION_H

#include "util/platform.h"

// A file name (no folder) that fits 8.3: at most 8 characters before its
// first '.' and at most 3 after it, or at most 8 without any '.'.
bool IsShortFileName(const char* name);

// "\r\n<left>=<right>": the line break comes first, so the entry can follow
// the last line of a section that does not end with one.
char* RenameLine(const char* left, const char* right);

// Room the insertion may need beyond the line itself: a line break and the
// section header.
enum { RENAME_SECTION_ROOM = 2 + 8 };

// Puts line (lineLength bytes) into content, oldSize bytes followed by a NUL
// and by room for lineLength + RENAME_SECTION_ROOM more. An existing section
// gets it after its last entry, before any blank lines that separate it from
// the next section; otherwise the section is appended with the line. Yields
// the new size.
DWORD InsertRenameLine(char* content, DWORD oldSize, const char* line, DWORD lineLength);

#endif
