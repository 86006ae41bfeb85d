// Resolution of the folder placeholders on the running system: every
// position has its rule, and whatever a rule cannot find becomes the
// temporary folder, so a resolved placeholder is never empty.
#include "system/folders.h"

#include "state/app_state.h"
#include "system/folder_rules.h"
#include "system/prerequisites.h"
#include "system/registry_ops.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/text.h"

// ResolveFolder passes the position through PlaceholderPosition, empties the shared FolderBuffer
// and lets that position's rule fill it from a registry value, a system call, a shell folder or
// the profile rules; an empty result then becomes the temporary folder. Every rule writes the same
// buffer, so a result must be used before the next resolution, and BuildResolvedFolders appends
// each position's result in table order.
const char kShellFoldersKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
static const char kCurrentVersionKey[] = "Software\\Microsoft\\Windows\\CurrentVersion";

// A failed allocation yields a one-character static block holding an empty string, so callers can
// still write a terminator; allocation is retried on the next call.
char* FolderResult() {
    // Without a heap block there is still a place for an empty result.
    static char none[1];
    if (!app.FolderBuffer) app.FolderBuffer = (char*)MemAlloc(FOLDER_BUFFER_SIZE + 1);
    return app.FolderBuffer ? app.FolderBuffer : (none[0] = 0, none);
}

void SetFolderResult(const char* text) {
    char* result = FolderResult();
    // Nothing is copied into that one-character block, since up to FOLDER_BUFFER_SIZE characters
    // would not fit; null text gives an empty result.
    if (result != app.FolderBuffer) return;
    lstrcpynA(result, text ? text : "", FOLDER_BUFFER_SIZE);
}

char* ReadRegistryText(HKEY root, const char* key, const char* name) {
    DWORD type = 0;
    char* value = ReadRegistryValue(root, key, name, &type);
    // An empty string counts as missing and is released here.
    if (value && (type == REG_SZ || type == REG_EXPAND_SZ) && value[0]) return value;
    MemRelease(value);
    return 0;
}

void WriteRegistryText(HKEY root, const char* key, const char* name, const char* text) {
    WriteRegistryValue(root, key, name, REG_SZ, text, (DWORD)lstrlenA(text) + 1);
}

char* CreateFolderBelow(const char* base, const char* name) {
    if (!base || !*base) return 0;
    char* path = Combine(base, name);
    if (path) CreateDirectoryA(path, 0);
    return path;
}

static void SetFromRegistry(const char* key, const char* name) {
    char* value = ReadRegistryText(HKEY_LOCAL_MACHINE, key, name);
    SetFolderResult(value);
    MemRelease(value);
}

static void SetFromSystem(UINT(WINAPI* folder)(LPSTR, UINT)) {
    char* result = FolderResult();
    UINT length = folder(result, FOLDER_BUFFER_SIZE);
    // The call returns 0 on failure and a count at least the size when the path does not fit; both
    // leave the result empty, so the temporary folder takes over.
    if (length == 0 || length >= FOLDER_BUFFER_SIZE) result[0] = 0;
}

static void ResolveBrowser() {
    char* path = ReadRegistryText(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\IE Setup\\Setup", "Path");
    if (!path) return;
    char* program = Join(path, "\\iexplore.exe");
    SetFolderResult(program);
    MemRelease(program);
    MemRelease(path);
}

static void ResolveQuickLaunch() {
    // Resolving application data reuses the buffer; Combine has made its own path before
    // SetFolderResult overwrites it. A Quick Launch folder that does not exist stays empty.
    char* path = Combine(ResolveFolder(PLACE_APP_DATA), "Microsoft\\Internet Explorer\\Quick Launch");
    SetFolderResult(path && PathExists(path) ? path : "");
    MemRelease(path);
}

static void ResolveShellFolder(int position, LONG windowsCode) {
    // The fallbacks run only when the shell lookup fails; local application data retries the rule
    // of application data.
    if (GetShellFolderPath(FolderResult(), ShellFolderFor(position, windowsCode))) return;
    if (position == PLACE_APP_DATA) ResolveAppDataFallback();
    if (position == PLACE_USER_PROFILE) ResolveUserProfileFallback();
    // Before Windows 2000 (and Internet Explorer 5) users had no local
    // application data; their roaming one is the nearest place of their own.
    if (position == PLACE_LOCAL_APP_DATA) ResolveShellFolder(PLACE_APP_DATA, windowsCode);
}

static void ResolveTemporaryFolder() {
    char* result = FolderResult();
    // One character is held back from the buffer; a zero or too-long answer is emptied, and the
    // trailing separator is stripped.
    DWORD length = GetTempPathA(FOLDER_BUFFER_SIZE - 1, result);
    if (length == 0 || length >= FOLDER_BUFFER_SIZE - 1) result[0] = 0;
    StripSeparator(result);
}

char* ResolveFolder(int position) {
    position = PlaceholderPosition(position);
    LONG windowsCode = GetWindowsVersionCode();
    FolderResult()[0] = 0;
    switch (position) {
        case PLACE_COMMON_APP_DATA: ResolveCommonAppData(windowsCode); break;
        case PLACE_COMMON_FILES: SetFromRegistry(kCurrentVersionKey, "CommonFilesDir"); break;
        case PLACE_COMMON_TEMPLATES:
            if (!GetShellFolderPath(FolderResult(), 45)) GetShellFolderPath(FolderResult(), 21);
            break;
        case PLACE_IE: ResolveBrowser(); break;
        case PLACE_MS_ACCESS: SetFromRegistry(kAccessPathKey, 0); break;
        case PLACE_PROGRAM_FILES: SetFromRegistry(kCurrentVersionKey, "ProgramFilesDir"); break;
        case PLACE_QUICK_LAUNCH: ResolveQuickLaunch(); break;
        case PLACE_SYSTEM: SetFromSystem(GetSystemDirectoryA); break;
        // Left empty, so the fallback after the switch supplies the temporary folder.
        case PLACE_TEMP: break;
        case PLACE_WINDOWS: SetFromSystem(GetWindowsDirectoryA); break;
        case PLACE_ALL_USERS: ResolveAllUsers(); break;
        default:
            if (position >= PLACE_COMMON_PICTURES && position <= PLACE_VIDEO)
                ResolveMediaFolder(position);
            else
                ResolveShellFolder(position, windowsCode);
    }
    if (!FolderResult()[0]) ResolveTemporaryFolder();
    return FolderResult();
}

void BuildResolvedFolders() {
    for (int position = 0; position < PLACEHOLDER_COUNT; ++position)
        ListAppend(app.ResolvedFolders, ResolveFolder(position));
}
