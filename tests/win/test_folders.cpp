// Folder placeholders and access rights against the real shell and security
// of the shared test prefix. The end-to-end scripts also run it in two modes:
//   folders             prints every resolved placeholder, one "position
//                       path" line each
//   access PATH RIGHT   prints CheckAccess's result and status for a folder
#include <windows.h>
#include <aclapi.h>
#include <shlobj.h>

#include "state/app_state.h"
#include "system/access.h"
#include "system/folders.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/text.h"
#include "win/check.h"

// Binds the shell folder functions before anything resolves, creates the list that
// BuildResolvedFolders fills, and opens the token that CheckAccess requests use as
// app.ThreadToken; every check and both print modes rely on this order.
static void Prepare() {
    LoadShellFolderFunctions();
    ListCreate(app.ResolvedFolders, LIST_GROWTH);
    OpenImpersonationToken();
    BuildResolvedFolders();
}

static int PrintFolders() {
    // Prints exactly PLACEHOLDER_COUNT lines, so the list must hold an entry for every position;
    // the end-to-end scripts read it as "position path".
    for (int i = 0; i < PLACEHOLDER_COUNT; ++i) printf("%d %s\n", i, ListGet(app.ResolvedFolders, i));
    return 0;
}

static int PrintAccess(const char* path, const char* right) {
    // Starts at 7, which is not TRUE or FALSE, so a status that CheckAccess never wrote shows as 7
    // in the printed line.
    BOOL status = 7;
    // RIGHT arrives as text and is turned into the access mask by ReadNumber; the object type is
    // always a file object in this mode.
    AccessRequest request = {app.ThreadToken, path, ACCESS_FILE_OBJECT, (DWORD)ReadNumber(right), &status};
    DWORD result = CheckAccess(&request);
    printf("result=%lu status=%d\n", (unsigned long)result, status);
    return 0;
}

static void TemporaryFolder(char* path) {
    GetTempPathA(MAX_PATH, path);
    // GetTempPathA ends its path with a separator; the resolved folders carry none, so it is
    // stripped before comparing.
    StripSeparator(path);
}

// Resolved the way the shell reports the same folder on this system.
static void CheckAgainstShell(CaseRun& run) {
    // Only positions with a direct shell folder are listed here; the skipped positions are checked
    // below, either as falling back to the temporary folder or as media folders.
    struct { int position, folder; } cases[] = {
        {0, CSIDL_APPDATA},          {1, CSIDL_COMMON_APPDATA},   {2, CSIDL_COMMON_DESKTOPDIRECTORY},
        {3, CSIDL_COMMON_FAVORITES}, {4, CSIDL_PROGRAM_FILES_COMMON}, {5, CSIDL_COMMON_PROGRAMS},
        {6, CSIDL_COMMON_STARTMENU}, {7, CSIDL_COMMON_STARTUP},   {8, CSIDL_COMMON_TEMPLATES},
        {9, CSIDL_DESKTOPDIRECTORY}, {11, CSIDL_FAVORITES},       {12, CSIDL_FONTS},
        {14, CSIDL_NETHOOD},         {15, CSIDL_PERSONAL},        {16, CSIDL_PROGRAM_FILES},
        {17, CSIDL_PROGRAMS},        {19, CSIDL_SENDTO},          {20, CSIDL_STARTMENU},
        {21, CSIDL_STARTUP},         {22, CSIDL_SYSTEM},          {24, CSIDL_TEMPLATES},
        {25, CSIDL_WINDOWS},         {26, CSIDL_PROFILE},         {28, CSIDL_COMMON_DOCUMENTS},
        // From Vista on the all-users profile is the shared data folder.
        {27, CSIDL_COMMON_APPDATA},
    };
    char expected[MAX_PATH];
    for (auto& c : cases) {
        // The last argument is FALSE, so the shell does not create a folder that is missing; the
        // comparison covers only the path text.
        SHGetSpecialFolderPathA(0, expected, c.folder, FALSE);
        run.Same(ListGet(app.ResolvedFolders, c.position), expected, "shell-folder", c.position);
    }
    char temp[MAX_PATH];
    TemporaryFolder(temp);
    // No IE setup path, no Quick Launch folder in a new prefix: both fall back.
    const int toTemp[] = {PLACE_IE, PLACE_QUICK_LAUNCH, PLACE_TEMP};
    for (int position : toTemp) run.Same(ListGet(app.ResolvedFolders, position), temp, "to-temp", position);
    // Positions outside the list, such as 70 or PLACEHOLDER_COUNT itself, are expected to resolve
    // to the temporary folder rather than fail.
    run.Same(ResolveFolder(70), temp, "to-temp", 70);
    run.Same(ResolveFolder(PLACEHOLDER_COUNT), temp, "to-temp", PLACEHOLDER_COUNT);
    // A count check catches extra entries that the position checks above would miss.
    run.Check(ListCount(app.ResolvedFolders) == PLACEHOLDER_COUNT, "resolved", 0, "one entry per position");
}

static void CheckMediaFolders(CaseRun& run) {
    static const char kKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    struct { int position; HKEY root; const char* value; } cases[] = {
        {29, HKEY_LOCAL_MACHINE, "CommonPictures"}, {30, HKEY_LOCAL_MACHINE, "CommonMusic"},
        {31, HKEY_LOCAL_MACHINE, "CommonVideo"},    {32, HKEY_CURRENT_USER, "My Pictures"},
        {33, HKEY_CURRENT_USER, "My Music"},        {34, HKEY_CURRENT_USER, "My Video"},
    };
    // The prefix records every one but "My Video", which is made below the
    // documents folder and recorded by stage 0.
    for (auto& c : cases) {
        // If the key or value cannot be read, recorded stays empty and the comparison is made
        // against that empty text.
        char recorded[MAX_PATH] = "";
        DWORD size = sizeof recorded;
        HKEY key;
        // RegOpenKeyExA returns 0 on success, hence the negation.
        if (!RegOpenKeyExA(c.root, kKey, 0, KEY_QUERY_VALUE, &key)) {
            RegQueryValueExA(key, c.value, 0, 0, (BYTE*)recorded, &size);
            RegCloseKey(key);
        }
        run.Same(ListGet(app.ResolvedFolders, c.position), recorded, "media-folder", c.position);
        // Besides matching the recorded path, the folder must exist on disk.
        run.Check(PathExists(recorded), "media-folder-exists", c.position, recorded);
    }
    char video[MAX_PATH];
    SHGetSpecialFolderPathA(0, video, CSIDL_PERSONAL, FALSE);
    lstrcatA(video, "\\My Video");
    // My Video is not in the prefix's Shell Folders key, so the expected path is built as
    // documents plus "\My Video".
    run.Same(ListGet(app.ResolvedFolders, 34), video, "media-folder", 35);
}

static void CheckExpansionAndBinding(CaseRun& run) {
    char programFiles[MAX_PATH];
    SHGetSpecialFolderPathA(0, programFiles, CSIDL_PROGRAM_FILES, FALSE);
    // The expected result keeps "<Unknown>" literally: only known placeholders are replaced, and
    // "<programFILES>" shows that names match regardless of letter case.
    lstrcatA(programFiles, "\\Acme\\<Unknown>");
    char* expanded = ExpandFolderPlaceholders("<programFILES>\\Acme\\<Unknown>");
    run.Same(expanded, programFiles, "expand", 0);
    // ExpandFolderPlaceholders returns a heap copy that the caller releases with MemRelease.
    MemRelease(expanded);

    _ITEMIDLIST* list = 0;
    char path[MAX_PATH] = "", documents[MAX_PATH];
    SHGetSpecialFolderPathA(0, documents, CSIDL_PERSONAL, FALSE);
    // The item list for documents must turn back into the same path the shell reports for
    // CSIDL_PERSONAL.
    run.Check(GetFolderItemList(0, CSIDL_PERSONAL, &list) && SHGetPathFromIDListA(list, path),
              "item-list", 0, "documents");
    StripSeparator(path);  // Wine's shell ends it with a separator
    run.Same(path, documents, "item-list", 1);
    FreeFolderItemList(list);
    // The computer folder has no file system path, so only a non-null item list is required.
    run.Check(GetFolderItemList(0, CSIDL_DRIVES, &list) && list, "item-list", 2, "computer folder");
    FreeFolderItemList(list);
    // Prepare already bound the functions; binding a second time must still succeed.
    run.Check(LoadShellFolderFunctions(), "shell-binding", 0, "bound twice");
    FreeShellFolderFunctions();
    // Once unbound, GetShellFolderPath must fail and leave the output empty rather than stale.
    run.Check(!GetShellFolderPath(path, CSIDL_PERSONAL) && !path[0], "shell-binding", 1, "unbound: empty");
    run.Check(LoadShellFolderFunctions() && GetShellFolderPath(path, CSIDL_PERSONAL) &&
                  !lstrcmpiA(path, documents),
              "shell-binding", 2, "bound again");
}

static void CheckAccessCases(CaseRun& run) {
    char temp[MAX_PATH], missing[MAX_PATH];
    TemporaryFolder(temp);
    lstrcpyA(missing, temp);
    // Two levels below a folder that does not exist, so the security lookup on it fails.
    lstrcatA(missing, "\\qm-no-such-folder\\deeper");
    struct { const char* name; int type; DWORD right; } granted[] = {
        {temp, ACCESS_FILE_OBJECT, ACCESS_ADD_FILE},
        {temp, ACCESS_FILE_OBJECT, ACCESS_ADD_SUBFOLDER},
        {temp, ACCESS_FILE_OBJECT, GENERIC_WRITE},
        {"MACHINE\\SOFTWARE", ACCESS_REGISTRY_KEY, KEY_READ},
    };
    int i = 0;
    for (auto& c : granted) {
        BOOL status = FALSE;
        AccessRequest request = {app.ThreadToken, c.name, c.type, c.right, &status};
        DWORD result = CheckAccess(&request);
        run.SameNumber(result, 0, "access-granted", i);
        run.Check(status == TRUE, "access-granted-status", i++, c.name);
    }
    // A missing object: the security call's own error, status left TRUE.
    PSECURITY_DESCRIPTOR descriptor = 0;
    // Asks the system directly for the same object to learn the exact error code that CheckAccess
    // is expected to pass through.
    DWORD own = GetNamedSecurityInfoA(missing, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, 0, 0, 0, 0,
                                      &descriptor);
    if (descriptor) LocalFree(descriptor);
    BOOL status = FALSE;
    AccessRequest request = {app.ThreadToken, missing, ACCESS_FILE_OBJECT, ACCESS_ADD_FILE, &status};
    DWORD result = CheckAccess(&request);
    run.Check(own != 0 && result == own, "access-missing", 0, "the error comes back unchanged");
    run.Check(status == TRUE, "access-missing", 1, "status stays TRUE");
    // With the security functions unbound, CheckAccess is expected to return 1 and still set
    // status to TRUE; the functions are then bound again.
    FreeSecurityFunctions();
    status = FALSE;
    request.objectName = temp;
    run.SameNumber(CheckAccess(&request), 1, "access-unbound", 0);
    run.Check(status == TRUE, "access-unbound", 1, "status stays TRUE");
    run.Check(LoadSecurityFunctions(), "access-unbound", 2, "bound again");
    BOOL administrator = FALSE;
    run.Check(IsUserAdministrator(&administrator) && administrator == TRUE, "administrator", 0,
              "the prefix user is an enabled member of Administrators");
}

int main(int argc, char** argv) {
    CaseRun run{PrintFailure, 0};
    // Exits with 2 when setup fails, which keeps it apart from the result that Finish reports.
    if (!HeapStart() || !BindArrayFunctions() || !LoadSecurityFunctions()) return 2;
    Prepare();
    // The print modes run after Prepare so that placeholders are resolved; "access" needs both
    // PATH and RIGHT.
    if (argc > 1 && !lstrcmpiA(argv[1], "folders")) return PrintFolders();
    if (argc > 3 && !lstrcmpiA(argv[1], "access")) return PrintAccess(argv[2], argv[3]);
    CheckAgainstShell(run);
    CheckMediaFolders(run);
    CheckExpansionAndBinding(run);
    CheckAccessCases(run);
    return Finish(run, "test_folders");
}
