// Helpers shared by the two halves of placeholder resolution (Windows only):
// the result buffer, registry texts and folders made below a resolved one.
#ifndef QM_SYSTEM_FOLDER_RULES_H
#define QM_SYSTEM_FOLDER_RULES_H

#include "util/platform.h"

extern const char kShellFoldersKey[];

// FolderBuffer, made on first use when start-up has not made it yet.
char* FolderResult();
// Copies text into FolderBuffer, cut to its size.
void SetFolderResult(const char* text);
// A string value (REG_SZ or REG_EXPAND_SZ) that is not empty, or null;
// the caller releases it.
char* ReadRegistryText(HKEY root, const char* key, const char* name);
void WriteRegistryText(HKEY root, const char* key, const char* name, const char* text);
// name joined onto base, with the folder created (caller releases), or null
// when base is empty.
char* CreateFolderBelow(const char* base, const char* name);

// The rules of the profile-based placeholders.
void ResolveCommonAppData(LONG windowsCode);
void ResolveAllUsers();
void ResolveMediaFolder(int position);
void ResolveAppDataFallback();
void ResolveUserProfileFallback();

#endif
