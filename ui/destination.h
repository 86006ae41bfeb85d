// The destination folder's operations on the running system: the nearest
// existing folder, the free space of a drive and its figure, and the shell's
// folder picker. The path rule itself is IsValidInstallPath (copy_rules.h).
#ifndef QM_UI_DESTINATION_H
#define QM_UI_DESTINATION_H

#include <stdint.h>

#include "util/platform.h"

// The system headers keep a 16-bit relic of this name as a macro.
#undef GetFreeSpace

// The nearest folder of path that exists (a new string the caller releases),
// or null with *error the system's reason.
char* FindExistingAncestor(const char* path, DWORD* error);
// Bytes free for the caller below root ("C:", or "\\server\share\"); 0 when
// that cannot be told.
uint64_t GetFreeSpace(const char* root);
// Writes root's free-space figure into control.
void ShowFreeSpace(const char* root, HWND control);
// The shell's folder picker below "My Computer", starting at initial (may be
// null). True with the chosen folder in result (MAX_PATH characters).
bool BrowseForFolder(HWND owner, const char* instruction, const char* initial, char* result);

#endif
