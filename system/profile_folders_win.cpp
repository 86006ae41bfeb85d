// The placeholder rules that depend on where the system keeps its profiles:
// the all-users folders of the 9x family live below the Windows folder, those
// of NT below its profiles directory, and the media folders exist only where
// the shell recorded them, so some of them are made and recorded here.
#include "state/app_state.h"
#include "system/folder_rules.h"
#include "system/folders.h"
#include "system/registry_ops.h"
#include "system/version_rules.h"
#include "util/heap.h"
#include "util/text.h"

static const char kProfileListKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

static void SetExpanded(const char* text) {
    char* result = FolderResult();
    DWORD length = ExpandEnvironmentStringsA(text, result, FOLDER_BUFFER_SIZE);
    if (length == 0 || length > FOLDER_BUFFER_SIZE) result[0] = 0;
}

// A resolved position with name joined on and created (caller releases).
static char* CreateBelowPlaceholder(int position, const char* name) {
    char* base = StrDuplicate(ResolveFolder(position));
    char* path = CreateFolderBelow(base, name);
    MemRelease(base);
    return path;
}

void ResolveCommonAppData(LONG windowsCode) {
    char* recorded = ReadRegistryText(HKEY_LOCAL_MACHINE, kShellFoldersKey, "Common AppData");
    // 98 records a folder there that is not shared by all users.
    bool on98 = windowsCode == WINDOWS_98 || windowsCode == WINDOWS_98_SE;
    if (recorded && !on98) {
        SetFolderResult(recorded);
    } else if (IsModernWindows(windowsCode)) {
        GetShellFolderPath(FolderResult(), 35);
    } else {
        char* path = CreateBelowPlaceholder(PLACE_ALL_USERS, "Application Data");
        if (path && !recorded)
            WriteRegistryText(HKEY_LOCAL_MACHINE, kShellFoldersKey, "Common AppData", path);
        SetFolderResult(path);
        MemRelease(path);
    }
    MemRelease(recorded);
}

// NT keeps the all-users profile as a name below its profiles directory;
// from Vista on that name is gone and the shared data folder takes its
// place; without either, the NT 4 layout below the Windows folder stands.
void ResolveAllUsers() {
    char* windows = StrDuplicate(ResolveFolder(PLACE_WINDOWS));
    SetFolderResult(windows);
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_QUERY_VALUE, &key) == 0) {
        RegCloseKey(key);
        char* profiles = ReadRegistryText(HKEY_LOCAL_MACHINE, kProfileListKey, "ProfilesDirectory");
        char* allUsers = ReadRegistryText(HKEY_LOCAL_MACHINE, kProfileListKey, "AllUsersProfile");
        char* shared = ReadRegistryText(HKEY_LOCAL_MACHINE, kProfileListKey, "ProgramData");
        char* joined = profiles && allUsers ? Combine(profiles, allUsers) : 0;
        char* layout = joined || shared ? 0 : Combine(windows, "Profiles\\All Users");
        if (joined || shared)
            SetExpanded(joined ? joined : shared);
        else
            SetFolderResult(layout);
        char* texts[] = {profiles, allUsers, shared, joined, layout};
        for (char* text : texts) MemRelease(text);
    }
    MemRelease(windows);
}

void ResolveMediaFolder(int position) {
    static const char* const kValues[6] = {"CommonPictures", "CommonMusic", "CommonVideo",
                                           "My Pictures",    "My Music",    "My Video"};
    static const char* const kNames[3] = {"My Pictures", "My Music", "My Video"};
    int index = position - PLACE_COMMON_PICTURES;
    if (index < 0 || index > 5) return;
    bool common = index < 3;
    HKEY root = common ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    char* recorded = ReadRegistryText(root, kShellFoldersKey, kValues[index]);
    if (recorded) {
        SetFolderResult(recorded);
        MemRelease(recorded);
        return;
    }
    char* base = common ? StrDuplicate(ResolveFolder(PLACE_COMMON_DOCUMENTS)) : 0;
    if (!common && GetShellFolderPath(FolderResult(), 5)) base = StrDuplicate(FolderResult());
    char* path = CreateFolderBelow(base, kNames[index % 3]);
    if (path) WriteRegistryText(root, kShellFoldersKey, kValues[index], path);
    SetFolderResult(path);
    MemRelease(path);
    MemRelease(base);
}

void ResolveAppDataFallback() {
    char* recorded = ReadRegistryText(HKEY_CURRENT_USER, kShellFoldersKey, "AppData");
    if (!recorded) {
        recorded = CreateBelowPlaceholder(PLACE_USER_PROFILE, "Application Data");
        if (recorded) WriteRegistryText(HKEY_CURRENT_USER, kShellFoldersKey, "AppData", recorded);
    }
    SetFolderResult(recorded);
    MemRelease(recorded);
}

// The user's profile folder from the 9x profile record, else from the NT
// profile list entry of the first user the protected storage knows.
static char* ProfileFromProtectedStorage() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Protected Storage System Provider",
                      0, KEY_ENUMERATE_SUB_KEYS, &key))
        return 0;
    char user[256] = "";
    DWORD length = sizeof user - 1;
    LONG result = RegEnumKeyExA(key, 0, user, &length, 0, 0, 0, 0);
    RegCloseKey(key);
    if (result && result != ERROR_MORE_DATA) return 0;
    char* entry = Join(kProfileListKey, "\\", user);
    char* path = ReadRegistryText(HKEY_LOCAL_MACHINE, entry, "ProfileImagePath");
    MemRelease(entry);
    return path;
}

void ResolveUserProfileFallback() {
    char* windows = StrDuplicate(ResolveFolder(PLACE_WINDOWS));
    char* recorded = ReadRegistryText(
        HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ProfileReconciliation",
        "ProfileDirectory");
    char* listed = recorded ? 0 : ProfileFromProtectedStorage();
    SetFolderResult(windows);
    if (recorded) SetFolderResult(recorded);
    if (listed) SetExpanded(listed);
    if (!FolderResult()[0]) SetFolderResult(windows);
    char* texts[] = {windows, recorded, listed};
    for (char* text : texts) MemRelease(text);
}
