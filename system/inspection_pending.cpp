// Stand-ins for the system inspection that is still being built: nothing is
// measured (every code reads as unknown), no requirement is checked and no
// placeholder is resolved, so nothing here claims a result it did not obtain.
#include "startup/app_state.h"
#include "system/access.h"
#include "system/folders.h"
#include "system/prerequisites.h"
#include "util/heap.h"

LONG GetWindowsVersionCode() { return 0; }
bool IsWindowsNT() { return false; }
bool IsWindows95() { return false; }
LONG GetIEVersionCode() { return 0; }
LONG GetDirectXVersion() { return 0; }
LONG GetAccessVersionCode() { return 0; }
LONG GetDotNetVersionCode() { return 0; }
LONG CheckPrerequisites() { return 0; }
void ReportPrerequisiteFailure(LONG) {}

bool LoadSecurityFunctions() { return true; }
void FreeSecurityFunctions() {}
void OpenImpersonationToken() {}
bool IsUserAdministrator(BOOL* isAdministrator) {
    *isAdministrator = FALSE;
    return false;
}

bool LoadShellFolderFunctions() { return true; }
void FreeShellFolderFunctions() {}
void BuildResolvedFolders() {}
char* ExpandFolderPlaceholders(const char* path) { return StrDuplicate(path); }
