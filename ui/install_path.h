// The destination page's decisions that need no window: the space figures'
// texts, the drive label, the folder the picker's choice turns into, the
// nearest existing folder of a typed path and the root whose free space
// counts for it. Kept free of system calls so the host tests walk every case.
#ifndef QM_UI_INSTALL_PATH_H
#define QM_UI_INSTALL_PATH_H

#include <stdint.h>

#include "util/platform.h"

enum { SPACE_TEXT_SIZE = 24 };

// "<n> Kb" (what the "%u Kb" format gives) into out (SPACE_TEXT_SIZE bytes).
void KilobyteText(char* out, DWORD kilobytes);
// The free-space figure: kilobytes below a million, otherwise megabytes. The
// decision and the figure come from the full 64-bit count, so a drive with
// 4 TiB or more free does not show a small wrapped number; a figure beyond
// 32 bits stays at the largest one.
void FreeSpaceText(char* out, uint64_t bytes);

// The free-space label (page string 6) with every "%DISK%" replaced by the
// drive letter, upper-cased. A new string; null for a null label.
char* DiskLabel(const char* label, char drive);

// What the edit shows after the picker chose a folder: the chosen path
// unless it already ends in the install path's last name, otherwise that
// name appended below it, so browsing to a drive root still installs into a
// folder of the product's own. A new string.
char* AppendProductFolder(const char* chosen, const char* installPath);

// "X:" or "X:\": a drive alone, whose root a listing may find empty.
bool IsBareDrive(const char* path);

// Whether path exists; when not, *error holds why (the system's error code).
typedef bool (*ExistenceTest)(const char* path, DWORD* error);
// The nearest folder of path that exists, cutting one level at a time; a
// bare drive gets its backslash back ("C:" -> "C:\"). A new string, or null
// with *error the code of the last failed test.
char* FindExistingAncestorWith(const char* path, ExistenceTest exists, DWORD* error);

// The root whose free space a folder draws on: "X:" for a drive path, the
// "\\server\share\" part of a network path. A new string.
char* FreeSpaceRoot(const char* path);

#endif
