// Folder placeholders such as <ProgramFiles>: the late-bound shell folder
// functions, the resolution of each placeholder on the running system (once
// at start, into ResolvedFolders) and the substitution into paths.
#ifndef QM_SYSTEM_FOLDERS_H
#define QM_SYSTEM_FOLDERS_H

#include "system/placeholders.h"

// True when already bound, or when the library and its four mandatory entry
// points were found; otherwise nothing stays bound.
bool LoadShellFolderFunctions();
void FreeShellFolderFunctions();

#ifdef _WIN32
struct _ITEMIDLIST;
// The folder's path in buffer (at least MAX_PATH characters; emptied first,
// so it is empty on failure); a missing folder is created.
bool GetShellFolderPath(char* buffer, int folder);
// The folder's item list for the folder picker; free it with
// FreeFolderItemList.
bool GetFolderItemList(HWND owner, int folder, _ITEMIDLIST** itemList);
void FreeFolderItemList(_ITEMIDLIST* itemList);
// The folder of a table position, in FolderBuffer: copy it before the next
// resolution. Never empty: what cannot be found resolves to the temporary
// folder.
char* ResolveFolder(int position);
#endif

// Resolves every placeholder in table order into ResolvedFolders.
void BuildResolvedFolders();

#endif
