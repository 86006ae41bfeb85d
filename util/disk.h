// Tests of folders and paths on disk (Windows only).
#ifndef QM_UTIL_DISK_H
#define QM_UTIL_DISK_H

// countFiles: whether the folder has no entries at all; otherwise whether it
// has no subfolders. A missing folder counts as empty.
bool FolderIsEmpty(const char* path, bool countFiles);
// A bare drive, with or without a trailing separator, lists its root. The
// last-error value of the search survives for the caller.
bool PathExists(const char* path);

#endif
