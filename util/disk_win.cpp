// Folder and path tests on disk.
#include "util/disk.h"

#include "util/heap.h"
#include "util/platform.h"
#include "util/text.h"

// Matches only "." and "..", which a folder's listing holds whatever it contains.
static bool IsDotEntry(const char* name) {
    return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
}

// The two extra bytes hold the backslash and star appended after the separator is stripped; a
// failed allocation or a folder that cannot be listed counts as empty. With countFiles false,
// files are skipped and the first subfolder ends the search.
bool FolderIsEmpty(const char* path, bool countFiles) {
    char* pattern = StrDuplicate(path, 2);
    if (!pattern) return true;
    StripSeparator(pattern);
    lstrcatA(pattern, "\\*");
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    MemRelease(pattern);
    bool empty = true;
    if (search == INVALID_HANDLE_VALUE) return empty;
    do {
        if (IsDotEntry(entry.cFileName)) continue;
        if (countFiles || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            empty = false;
            break;
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return empty;
}

// The search's error is saved right after FindFirstFileA and restored after the release and close,
// which could otherwise overwrite it.
bool PathExists(const char* path) {
    char* probe = StrDuplicate(path, 2);
    if (!probe) return false;
    StripSeparator(probe);
    size_t n = StrLength(probe);
    // A bare drive (or "C:\.") names the root: list its contents instead.
    if ((n == 2 && probe[1] == ':') || (n == 4 && probe[1] == ':' && probe[3] == '.')) {
        // "C:" becomes "C:\*", which lists the drive's root.
        lstrcatA(probe, "\\*");
    }
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(probe, &entry);
    DWORD error = GetLastError();
    MemRelease(probe);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    SetLastError(error);
    return search != INVALID_HANDLE_VALUE;
}
