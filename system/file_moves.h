// Moving a file over another and reading a file's size and write time in a
// way every supported system offers: the 9x family has no working
// MoveFileExA (Windows 95 lacks GetFileAttributesExA as well), so neither is
// imported by the program.
#ifndef QM_SYSTEM_FILE_MOVES_H
#define QM_SYSTEM_FILE_MOVES_H

#include "util/platform.h"

#ifdef _WIN32
typedef BOOL(WINAPI* MoveFileExFunction)(LPCSTR, LPCSTR, DWORD);
// MoveFileExA on the NT family, null elsewhere: the 9x family exports it
// only as a stub that fails, and a system that poses as 9x takes the 9x way
// too, so that way is exercised where it can be.
MoveFileExFunction NtMoveFileEx();

// Moves source to target, replacing a target that exists (also across
// drives). On the NT family the replacement is one step; on the 9x family
// the target is deleted first. False when the move failed.
bool MoveReplacing(const char* source, const char* target);

// The file's size and last write time; false when it does not exist or is a
// folder.
bool ReadFileFacts(const char* path, DWORD64* size, FILETIME* written);
#endif

#endif
