// The finish page: the restart question when files wait for a restart, else
// the run and open options; the choices go to the end of the run.
#include "state/app_state.h"
#include "state/message_tables.h"
#include "ui/page_kinds.h"
#include "ui/resource.h"

static void ShowChecked(HWND page, int id, bool check) {
    if (check) CheckDlgButton(page, id, BST_CHECKED);
    ShowWindow(GetDlgItem(page, id), SW_SHOW);
}

void InitFinishPage(HWND page) {
    if (!app.installWithoutErrors) ShowWindow(GetDlgItem(page, IDC_ERRORS_NOTE), SW_SHOW);
    if (app.restartRequired) {
        const char* text = PageText(PAGE_FINISH, app.pendingReplacements ? 9 : 10);
        if (text) SetDlgItemTextA(page, IDC_TEXT3, text);
        ShowChecked(page, IDC_RESTART_OPTION, true);
        ShowChecked(page, IDC_RESTART_NOTE, false);
        return;
    }
    ShowChecked(page, IDC_TEXT3, false);
    if (app.runAfterInstallEnabled) {
        ShowChecked(page, IDC_RUN_OPTION, true);
    } else {
        // Without the run option the open option takes its place.
        RECT r;
        GetWindowRect(GetDlgItem(page, IDC_RUN_OPTION), &r);
        MapWindowPoints(0, page, (POINT*)&r, 2);
        MoveWindow(GetDlgItem(page, IDC_OPEN_OPTION), r.left, r.top, r.right - r.left,
                   r.bottom - r.top, FALSE);
    }
    if (app.openAfterInstallEnabled) ShowChecked(page, IDC_OPEN_OPTION, true);
}

void StoreFinishPage(HWND page) {
    app.restartChoice = IsDlgButtonChecked(page, IDC_RESTART_OPTION) == BST_CHECKED;
    app.runAfterInstallEnabled = IsDlgButtonChecked(page, IDC_RUN_OPTION) == BST_CHECKED;
    app.openAfterInstallEnabled = IsDlgButtonChecked(page, IDC_OPEN_OPTION) == BST_CHECKED;
}
