// Listing a folder and removing it with everything in it.
#include "system/folder_tree.h"

#include "util/heap.h"
#include "util/text.h"

// ListFolder creates both lists before anything can fail, so ReleaseLists is valid afterwards,
// then splits the entries into subfolders and other entries as full paths. DeleteFolderTree
// empties subfolders depth first, clears each file's attributes so a read-only file can be
// deleted, then clears the folder's own attributes and removes it.
bool ListFolder(const char* folder, StringList lists[2]) {
    ListCreate(lists[0], 8);
    ListCreate(lists[1], 8);
    char* pattern = Combine(folder, "*");
    WIN32_FIND_DATAA found;
    HANDLE search = pattern ? FindFirstFileA(pattern, &found) : INVALID_HANDLE_VALUE;
    MemRelease(pattern);
    if (search == INVALID_HANDLE_VALUE) return false;
    do {
        const char* name = found.cFileName;
        bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Skipping . and .. keeps the recursion from revisiting the folder or its parent.
        if (isFolder && name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
        char* path = Combine(folder, name);
        if (path) ListAppend(lists[isFolder ? 0 : 1], path);
        MemRelease(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

void ReleaseLists(StringList lists[2]) {
    ListDestroy(lists[0]);
    ListDestroy(lists[1]);
}

void DeleteFolderTree(const char* folder) {
    StringList lists[2];
    ListFolder(folder, lists);
    for (int i = 0; i < ListCount(lists[0]); ++i) DeleteFolderTree(ListGet(lists[0], i));
    for (int i = 0; i < ListCount(lists[1]); ++i) {
        SetFileAttributesA(ListGet(lists[1], i), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(ListGet(lists[1], i));
    }
    ReleaseLists(lists);
    SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(folder);
}
