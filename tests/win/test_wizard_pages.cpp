// The destination and Start Menu pages' own reactions on real controls and
// the real disk, without the frame: what initialisation shows, the figures
// that follow a typed drive, what leaving the page stores, the nearest
// existing folder and the free space of a drive; the Start Menu page's
// options, the groups on the machine (each once) in both dialog sets, the
// list choice, the group option and what it stores.
#include <windows.h>

#include "package/script.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/access.h"
#include "system/folders.h"
#include "ui/destination.h"
#include "ui/install_path.h"
#include "ui/pages.h"
#include "ui/resource.h"
#include "util/heap.h"
#include "util/text.h"
#include "win/check.h"
#include "win/scratch.h"

// Place number that MakeGroups hands to ResolveFolder for the user's own groups, beside
// PLACE_COMMON_PROGRAMS for the groups of all users.
enum { PROGRAMS = 17 };

// Gives the child its dialog id as the menu handle, so the page code finds it with GetDlgItem and
// GetDlgItemText exactly as on a real dialog.
static HWND Control(HWND parent, const char* cls, int id, DWORD style) {
    return CreateWindowA(cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 80, parent,
                         (HMENU)(INT_PTR)id, GetModuleHandleA(0), 0);
}

// A hidden top-level window that stands in for the page dialog: it only parents the controls, so
// the page handlers are called directly rather than through messages.
static HWND MakePage() {
    return CreateWindowA("STATIC", "page", WS_POPUP, 0, 0, 400, 300, 0, 0, GetModuleHandleA(0), 0);
}

static void Text(HWND page, int id, char* out, int size) { GetDlgItemTextA(page, id, out, size); }

static void Set(const char* name, const char* value) { SetVariable(name, value); }

// Whole megabytes of two free-space texts apart, when both are in Mb.
static bool CloseFigures(const char* a, const char* b) {
    // The two readings of C: are taken at different moments, so figures in Mb may drift; e.g.
    // "20480 Mb" against "20450 Mb" is 30 apart and passes. Texts that are not both in Mb must
    // match exactly.
    int x = ReadNumber(a), y = ReadNumber(b);
    bool mb = FindPattern(a, " Mb", -1, true) && FindPattern(b, " Mb", -1, true);
    return mb ? (x - y < 64 && y - x < 64) : lstrcmpA(a, b) == 0;
}

static void CheckDestinationPage(CaseRun& run) {
    // The trailing separator is there so that the initialised edit can be seen to drop it.
    Set("%InstallPath%", "C:\\Program Files\\Pages Test\\");
    // The page shows this figure shifted down 10 bits: (5242880 + 1023) >> 10 = 5120, so the spare
    // 1023 bytes vanish and "5120 Kb" is expected.
    app.packageHeader[2] = 5 * 1024 * 1024 + 1023;
    // Label slot 6 is the text the page hands to DiskLabel with the drive letter, so %DISK%
    // becomes "C".
    ListSet(app.pages[PAGE_DESTINATION].texts[app.currentLanguage], 6, "Free on %DISK%:");
    HWND page = MakePage();
    HWND edit = Control(page, "EDIT", IDC_EDIT, ES_AUTOHSCROLL);
    Control(page, "STATIC", IDC_REQUIRED_SPACE, 0);
    Control(page, "STATIC", IDC_AVAILABLE_LABEL, 0);
    Control(page, "STATIC", IDC_AVAILABLE_SPACE, 0);
    // Init looks up all four controls by id, so they must exist before this call.
    InitDestinationPage(page);
    char text[512], expected[SPACE_TEXT_SIZE];
    GetWindowTextA(edit, text, sizeof text);
    run.Same(text, "C:\\Program Files\\Pages Test", "destination-init", 0);
    Text(page, IDC_REQUIRED_SPACE, text, sizeof text);
    run.Same(text, "5120 Kb", "destination-init", 1);
    Text(page, IDC_AVAILABLE_LABEL, text, sizeof text);
    run.Same(text, "Free on C:", "destination-init", 2);
    Text(page, IDC_AVAILABLE_SPACE, text, sizeof text);
    // Reads the free space independently of the page, to compare with the shown figure.
    ULARGE_INTEGER free, total, all;
    GetDiskFreeSpaceExA("C:\\", &free, &total, &all);
    FreeSpaceText(expected, free.QuadPart);
    run.Check(CloseFigures(text, expected), "destination-init", 3, text);

    // A typed drive that can be listed moves the figures; others leave them.
    struct { const char* typed; const char* label; } typing[] = {
        {"z:\\tmp", "Free on Z:"}, {"q:\\nowhere", "Free on Z:"}, {"7:\\x", "Free on Z:"},
        {"", "Free on Z:"}, {"c:", "Free on C:"},
    };
    // Each row expects the label left by the last accepted drive. The rows expect Z: to be
    // accepted and Q: to be refused. "7" and the empty text fall outside A to Z. Lowercase letters
    // are upper-cased first, so "c:" gives C.
    int i = 0;
    for (auto& c : typing) {
        SetWindowTextA(edit, c.typed);
        // The page has no dialog procedure, so the change notification is delivered by calling the
        // handler itself.
        DestinationCommand(page, IDC_EDIT, EN_CHANGE);
        Text(page, IDC_AVAILABLE_LABEL, text, sizeof text);
        run.Same(text, c.label, "destination-typing", i++);
    }
    // Leaving the page stores the folder without its separator; an empty
    // edit keeps the value.
    SetWindowTextA(edit, "D:\\Elsewhere\\");
    // Store clears the page's remembered edit, so the page is initialised again before the second
    // store can read the edit.
    StoreDestinationPage(page);
    run.Same(GetVariable("%InstallPath%"), "D:\\Elsewhere", "destination-store", 0);
    InitDestinationPage(page);
    SetWindowTextA(edit, "");
    StoreDestinationPage(page);
    // An empty edit leaves the stored path as it was.
    run.Same(GetVariable("%InstallPath%"), "D:\\Elsewhere", "destination-store", 1);
    DestroyWindow(page);
}

static void CheckDiskQueries(CaseRun& run) {
    char scratch[MAX_PATH], deeper[MAX_PATH];
    // Only the scratch folder is created; "new\newer" below it does not exist, so its nearest
    // existing folder is the scratch folder.
    MakeScratchFolder("qm-pages", scratch, sizeof scratch);
    snprintf(deeper, sizeof deeper, "%s\\new\\newer", scratch);
    // "C:" resolves to its root with a separator, "c:\" is returned in the case it was typed, and
    // the absent drive Q: gives no folder.
    struct { const char* path; const char* ancestor; } cases[] = {
        {deeper, scratch}, {scratch, scratch}, {"C:", "C:\\"}, {"c:\\", "c:\\"}, {"Q:\\x", 0},
    };
    int i = 0;
    for (auto& c : cases) {
        DWORD error = 0;
        char* found = FindExistingAncestor(c.path, &error);
        run.Same(found, c.ancestor, "ancestor", i);
        // When nothing is found there must be a reason, and it must not be access denied:
        // ValidateDestination tells a denied drive apart from a missing one by that code.
        run.Check(found || (error && error != ERROR_ACCESS_DENIED), "ancestor-error", i++, c.path);
        MemRelease(found);
    }
    // Removes the scratch tree before the free-space figures are read.
    RemoveTree(scratch);
    ULARGE_INTEGER free, total, all;
    GetDiskFreeSpaceExA("C:\\", &free, &total, &all);
    uint64_t ours = GetFreeSpace("C:");
    uint64_t apart = ours > free.QuadPart ? ours - free.QuadPart : free.QuadPart - ours;
    // Free space moves between the two readings, so any difference under 64 MiB is accepted.
    run.Check(ours > 0 && apart < ((uint64_t)64 << 20), "free-space", 0, "C: as the system says");
    run.Check(GetFreeSpace("Q:") == 0, "free-space", 1, "a missing drive has none");
}

// Counts case-insensitively, so "pages test" and "Pages Test" count as one name. This shows that a
// group found in both places, or in both cases, is listed once.
static int Count(HWND list, bool combo, const char* name) {
    int n = 0, count = (int)SendMessageA(list, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        // Each item is assumed to fit in MAX_PATH characters.
        char item[MAX_PATH] = "";
        SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, i, (LPARAM)item);
        if (!lstrcmpiA(item, name)) ++n;
    }
    return n;
}

// Leaves the text empty when nothing is selected, since the get-selection messages then return -1.
static void SelectedText(HWND list, bool combo, char* out) {
    out[0] = 0;
    LRESULT at = SendMessageA(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    if (at >= 0) SendMessageA(list, combo ? CB_GETLBTEXT : LB_GETTEXT, at, (LPARAM)out);
}

// Groups on the machine: two for all users, two of the user, one in both
// places and one named like the product's group in both.
static void MakeGroups(bool make) {
    // The first column names an all-users group and the second a user group; each row fills
    // exactly one of them.
    const char* groups[][2] = {
        {"QM Common", 0}, {"QM Shared", 0}, {"pages test", 0},
        {0, "QM User"}, {0, "QM Shared"}, {0, "Pages Test"},
    };
    for (auto& g : groups) {
        int place = g[0] ? (int)PLACE_COMMON_PROGRAMS : (int)PROGRAMS;
        char* folder = Join(ResolveFolder(place), "\\", g[0] ? g[0] : g[1]);
        // The same table drives creation and removal. The folders stay empty, so RemoveDirectoryA
        // can delete them.
        if (make)
            CreateDirectoryA(folder, 0);
        else
            RemoveDirectoryA(folder);
        MemRelease(folder);
    }
}

// Runs once with the first dialog set (an edit plus a sorted list box) and once with the second
// (one drop-down combo serving as both list and edit). The case numbers 0–4, 10–13, 20–23 and
// 30–31 keep the reports apart.
static void CheckStartMenuPage(CaseRun& run, bool secondSet) {
    const char* set = secondSet ? "start-menu-second" : "start-menu-first";
    app.dialogSetOffset = secondSet ? 20 : 0;
    // With every kind offered, only quickLaunchChoice 0 disables an option; the checked flags set
    // each box on its own, so Quick Launch is expected disabled but checked.
    app.groupChoice = app.desktopChoice = 1;
    app.quickLaunchChoice = 0;
    app.shortcutKinds[0] = app.shortcutKinds[1] = app.shortcutKinds[2] = 1;
    app.shortcutKindChecked[0] = 1;
    app.shortcutKindChecked[1] = 0;
    app.shortcutKindChecked[2] = 1;
    Set("%ShortcutsGroup%", "Pages Test");
    HWND page = MakePage();
    const int options[] = {IDC_GROUP_OPTION, IDC_DESKTOP_OPTION, IDC_QUICK_LAUNCH_OPTION};
    // The options start disabled, so the checks below prove that Init enables them.
    for (int id : options) EnableWindow(Control(page, "BUTTON", id, BS_AUTOCHECKBOX), FALSE);
    HWND list, edit;
    if (secondSet) {
        list = edit = Control(page, "COMBOBOX", IDC_COMBO, CBS_DROPDOWN | WS_VSCROLL);
    } else {
        edit = Control(page, "EDIT", IDC_EDIT, ES_AUTOHSCROLL);
        list = Control(page, "LISTBOX", IDC_LIST, LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
    }
    // The list and edit also start disabled, for the same reason.
    EnableWindow(list, FALSE);
    EnableWindow(edit, FALSE);
    InitStartMenuPage(page);

    // Options: enabled by choice and kind, checked by the checked flags.
    struct { int id; bool enabled, checked; } states[] = {
        {IDC_GROUP_OPTION, true, true}, {IDC_DESKTOP_OPTION, true, false},
        {IDC_QUICK_LAUNCH_OPTION, false, true},
    };
    int i = 0;
    for (auto& o : states) {
        run.Check(!!IsWindowEnabled(GetDlgItem(page, o.id)) == o.enabled, set, i, "option enabled");
        run.Check((IsDlgButtonChecked(page, o.id) == BST_CHECKED) == o.checked, set, i++,
                  "option checked");
    }
    run.Check(IsWindowEnabled(list) && IsWindowEnabled(edit), set, 3, "group controls enabled");
    char text[MAX_PATH];
    GetWindowTextA(edit, text, sizeof text);
    run.Same(text, "Pages Test", set, 4);
    struct { const char* name; int times; } listed[] = {
        {"Pages Test", 1}, {"QM Common", 1}, {"QM User", 1}, {"QM Shared", 1},
    };
    // The list checks are numbered from 10.
    i = 10;
    for (auto& l : listed) run.SameNumber(Count(list, secondSet, l.name), l.times, set, i++);
    SelectedText(list, secondSet, text);
    // Init selects the current group in the list.
    run.Same(text, "Pages Test", set, 20);

    if (!secondSet) {
        // LB_FINDSTRINGEXACT with -1 searches the whole list, ignoring case.
        int at = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"QM User");
        SendMessageA(list, LB_SETCURSEL, at, 0);
        // A list selection is expected to copy its text into the edit.
        StartMenuCommand(page, IDC_LIST, LBN_SELCHANGE);
        GetWindowTextA(edit, text, sizeof text);
        run.Same(text, "QM User", set, 21);
    }
    // The group option turns the group controls off and on with it.
    CheckDlgButton(page, IDC_GROUP_OPTION, BST_UNCHECKED);
    StartMenuCommand(page, IDC_GROUP_OPTION, BN_CLICKED);
    run.Check(!app.shortcutKindChecked[0] && !IsWindowEnabled(list) && !IsWindowEnabled(edit), set,
              22, "group option off");
    CheckDlgButton(page, IDC_GROUP_OPTION, BST_CHECKED);
    StartMenuCommand(page, IDC_GROUP_OPTION, BN_CLICKED);
    run.Check(app.shortcutKindChecked[0] && IsWindowEnabled(list) && IsWindowEnabled(edit), set, 23,
              "group option on");

    // Leaving stores the typed group and the desktop and Quick Launch boxes.
    SetWindowTextA(edit, "Typed Group");
    CheckDlgButton(page, IDC_DESKTOP_OPTION, BST_CHECKED);
    CheckDlgButton(page, IDC_QUICK_LAUNCH_OPTION, BST_UNCHECKED);
    StoreStartMenuPage(page);
    run.Same(GetVariable("%ShortcutsGroup%"), "Typed Group", set, 30);
    run.Check(app.shortcutKindChecked[1] == 1 && app.shortcutKindChecked[2] == 0, set, 31,
              "desktop and Quick Launch flags stored");
    DestroyWindow(page);
}

int main() {
    CaseRun run{PrintFailure, 0};
    // Exits with 2, apart from Finish's result, when the heap, the arrays or the security
    // functions cannot be started.
    if (!HeapStart() || !BindArrayFunctions() || !LoadSecurityFunctions()) return 2;
    LoadShellFolderFunctions();
    OpenImpersonationToken();
    CreateMessageTables();
    // The variable lists must exist before any Set or GetVariable below.
    ListCreate(app.variableNames, LIST_GROWTH);
    ListCreate(app.variableValues, LIST_GROWTH);
    CheckDestinationPage(run);
    CheckDiskQueries(run);
    // The groups exist only while the Start Menu checks run.
    MakeGroups(true);
    CheckStartMenuPage(run, false);
    CheckStartMenuPage(run, true);
    MakeGroups(false);
    return Finish(run, "test_wizard_pages");
}
