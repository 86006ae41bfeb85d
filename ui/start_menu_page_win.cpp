// The Start Menu page: the program group's name (typed, or picked from the
// groups already on the machine) and the three shortcut options.
#include "package/script.h"
#include "state/app_state.h"
#include "system/folders.h"
#include "ui/pages.h"
#include "ui/resource.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

enum { PLACE_PROGRAMS = 17 };

static const char kShortcutsGroup[] = "%ShortcutsGroup%";

// The group controls: with the second dialog set one editable combo box is
// both the list and the edit.
struct GroupControls {
    HWND edit;
    HWND list;
    bool combo;
};
// Shared by init, command and store for the lifetime of one Start Menu page; set in
// InitStartMenuPage and cleared in StoreStartMenuPage.
static GroupControls group;

static UINT AddMessage() { return group.combo ? CB_ADDSTRING : LB_ADDSTRING; }

static bool Listed(const char* name) {
    UINT find = group.combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
    // Passing -1 searches the whole list from its start; a miss returns -1 (CB_ERR or LB_ERR), so
    // any index of 0 or more means the name is already listed.
    return SendMessageA(group.list, find, (WPARAM)-1, (LPARAM)name) >= 0;
}

static bool IsDotEntry(const char* name) {
    // Matches exactly "." and ".."; names such as ".x" or "..." count as ordinary folders.
    return name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]));
}

// Adds each subfolder of the placeholder's folder; with unlessListed, only
// names the list does not hold yet, otherwise all but the group's own name.
static void AddGroupsOf(int position, const char* groupName, bool unlessListed) {
    char* pattern = Join(ResolveFolder(position), "\\*");
    if (!pattern) return;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(pattern, &entry);
    // The pattern is needed only to start the search, so it is freed before the results are
    // walked.
    MemRelease(pattern);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const char* name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || IsDotEntry(name)) continue;
        // In the first pass the group name was already added by InitStartMenuPage, so only that
        // name is skipped; the second pass skips any name either pass has added.
        bool skip = unlessListed ? Listed(name) : CompareText(name, groupName, false) == 0;
        if (!skip) SendMessageA(group.list, AddMessage(), 0, (LPARAM)name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

static void EnableGroupControls(HWND page, bool enable) {
    EnableWindow(GetDlgItem(page, IDC_COMBO), enable);
    EnableWindow(GetDlgItem(page, IDC_EDIT), enable);
    EnableWindow(GetDlgItem(page, IDC_LIST), enable);
}

static void InitOptions(HWND page) {
    EnableWindow(GetDlgItem(page, IDC_GROUP_OPTION), app.groupChoice && app.shortcutKinds[SHORTCUT_GROUP]);
    EnableWindow(GetDlgItem(page, IDC_DESKTOP_OPTION),
                 app.desktopChoice && app.shortcutKinds[SHORTCUT_DESKTOP]);
    EnableWindow(GetDlgItem(page, IDC_QUICK_LAUNCH_OPTION),
                 app.quickLaunchChoice && app.shortcutKinds[SHORTCUT_QUICK_LAUNCH]);
    // A checked group option also enables the group's edit and list; otherwise they keep the state
    // the dialog gave them.
    if (app.shortcutKindChecked[SHORTCUT_GROUP]) {
        CheckDlgButton(page, IDC_GROUP_OPTION, BST_CHECKED);
        EnableGroupControls(page, true);
    }
    if (app.shortcutKindChecked[SHORTCUT_DESKTOP]) CheckDlgButton(page, IDC_DESKTOP_OPTION, BST_CHECKED);
    if (app.shortcutKindChecked[SHORTCUT_QUICK_LAUNCH])
        CheckDlgButton(page, IDC_QUICK_LAUNCH_OPTION, BST_CHECKED);
}

void InitStartMenuPage(HWND page) {
    InitOptions(page);
    // A nonzero dialogSetOffset means the second dialog set, whose single combo box serves as both
    // list and edit.
    group.combo = app.dialogSetOffset != 0;
    group.list = GetDlgItem(page, group.combo ? IDC_COMBO : IDC_LIST);
    group.edit = group.combo ? group.list : GetDlgItem(page, IDC_EDIT);
    SetFocus(group.edit);
    const char* groupName = GetVariable(kShortcutsGroup);
    SetWindowTextA(group.edit, groupName ? groupName : "");
    if (groupName) SendMessageA(group.list, AddMessage(), 0, (LPARAM)groupName);
    // A product for the current user alone offers only the user's groups.
    AddGroupsOf(app.perUser ? (int)PLACE_PROGRAMS : (int)PLACE_COMMON_PROGRAMS, groupName, false);
    AddGroupsOf(PLACE_PROGRAMS, groupName, true);
    if (groupName) {
        UINT select = group.combo ? CB_SELECTSTRING : LB_SELECTSTRING;
        SendMessageA(group.list, select, (WPARAM)-1, (LPARAM)groupName);
    }
}

static void CopySelectedGroup() {
    // Uses list-box messages only; StartMenuCommand calls this only when group.combo is false.
    LRESULT item = SendMessageA(group.list, LB_GETCURSEL, 0, 0);
    if (item < 0) return;
    LRESULT length = SendMessageA(group.list, LB_GETTEXTLEN, (WPARAM)item, 0);
    // A length of -1 (LB_ERR) is rejected; one more byte is allocated for the terminator.
    char* name = length >= 0 ? (char*)MemAlloc((size_t)length + 1) : 0;
    if (!name) return;
    SendMessageA(group.list, LB_GETTEXT, (WPARAM)item, (LPARAM)name);
    SetWindowTextA(group.edit, name);
    MemRelease(name);
}

void StartMenuCommand(HWND page, WORD id, WORD notification) {
    if (id == IDC_GROUP_OPTION) {
        bool checked = IsDlgButtonChecked(page, IDC_GROUP_OPTION) == BST_CHECKED;
        app.shortcutKindChecked[SHORTCUT_GROUP] = checked;
        EnableGroupControls(page, checked);
    }
    // Only the plain list needs its selection copied into the edit; the combo box's own edit field
    // shows the selected item by itself.
    if (id == IDC_LIST && notification == LBN_SELCHANGE && !group.combo) CopySelectedGroup();
}

void StoreStartMenuPage(HWND page) {
    int length = GetWindowTextLengthA(group.edit);
    // When the edit is empty, nothing is allocated and %ShortcutsGroup% keeps its previous value.
    char* name = length > 0 ? (char*)MemAlloc((size_t)length + 1) : 0;
    if (name) {
        GetWindowTextA(group.edit, name, length + 1);
        SetVariable(kShortcutsGroup, name);
    }
    MemRelease(name);
    // The group option is not read here because StartMenuCommand already stores it on every click.
    app.shortcutKindChecked[SHORTCUT_DESKTOP] = IsDlgButtonChecked(page, IDC_DESKTOP_OPTION) == BST_CHECKED;
    app.shortcutKindChecked[SHORTCUT_QUICK_LAUNCH] =
        IsDlgButtonChecked(page, IDC_QUICK_LAUNCH_OPTION) == BST_CHECKED;
    // Store runs on WM_DESTROY, so the handles kept here belong to a page that is going away and
    // are cleared.
    group = {};
}
