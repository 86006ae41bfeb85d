// Folder placeholders such as <ProgramFiles>, resolved once at start.
#ifndef QM_SYSTEM_FOLDERS_H
#define QM_SYSTEM_FOLDERS_H

bool LoadShellFolderFunctions();
void FreeShellFolderFunctions();
// Resolves every placeholder in table order into ResolvedFolders.
void BuildResolvedFolders();
// A new string with every placeholder replaced (caller releases).
char* ExpandFolderPlaceholders(const char* path);

#endif
