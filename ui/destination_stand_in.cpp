// Temporary stand-ins for the destination and Start Menu pages, so the
// wizard runs end to end until their own code arrives: the folder and the
// group are shown and stored, nothing is checked.
#include "package/script.h"
#include "state/app_state.h"
#include "ui/pages.h"
#include "ui/resource.h"
#include "util/heap.h"

static void ShowVariable(HWND page, int id, const char* name) {
    HWND edit = GetDlgItem(page, id);
    SetWindowTextA(edit, GetVariable(name));
    SetFocus(edit);
}

static void StoreVariable(HWND page, int id, const char* name) {
    char text[1024] = "";
    if (GetDlgItemTextA(page, id, text, sizeof text)) SetVariable(name, text);
}

void InitDestinationPage(HWND page) { ShowVariable(page, IDC_EDIT, "%InstallPath%"); }
void DestinationCommand(HWND, WORD, WORD) {}
void StoreDestinationPage(HWND page) { StoreVariable(page, IDC_EDIT, "%InstallPath%"); }
bool ValidateDestination(HWND) { return true; }

static int GroupControl() { return app.dialogSetOffset ? IDC_COMBO : IDC_EDIT; }

void InitStartMenuPage(HWND page) {
    static const int options[] = {IDC_GROUP_OPTION, IDC_DESKTOP_OPTION, IDC_QUICK_LAUNCH_OPTION};
    for (int i = 0; i < 3; ++i) {
        EnableWindow(GetDlgItem(page, options[i]), app.shortcutKinds[i]);
        CheckDlgButton(page, options[i], app.shortcutKindChecked[i]);
    }
    EnableWindow(GetDlgItem(page, GroupControl()), TRUE);
    ShowVariable(page, GroupControl(), "%ShortcutsGroup%");
}

void StartMenuCommand(HWND, WORD, WORD) {}

void StoreStartMenuPage(HWND page) {
    StoreVariable(page, GroupControl(), "%ShortcutsGroup%");
    app.shortcutKindChecked[1] = IsDlgButtonChecked(page, IDC_DESKTOP_OPTION) == BST_CHECKED;
    app.shortcutKindChecked[2] = IsDlgButtonChecked(page, IDC_QUICK_LAUNCH_OPTION) == BST_CHECKED;
}
