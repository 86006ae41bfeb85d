// Listing a folder and removing it with everything in it: the uninstaller's
// leftover tree and the installation's obsolete folders use both.
#ifndef QM_SYSTEM_FOLDER_TREE_H
#define QM_SYSTEM_FOLDER_TREE_H

#include "util/platform.h"
#include "util/strlist.h"

// The folder's subfolders (lists[0]) and other entries (lists[1]) as full
// paths; false when it cannot be listed. ReleaseLists frees both.
bool ListFolder(const char* folder, StringList lists[2]);
void ReleaseLists(StringList lists[2]);
// Removes the folder with everything in it; failures are passed over.
void DeleteFolderTree(const char* folder);

#endif
