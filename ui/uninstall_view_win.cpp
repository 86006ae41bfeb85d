// The uninstall worker's view of the uninstaller's dialog. The dialog
// belongs to the main thread; the worker only sends messages to its
// controls, repaints them on the dialog, on whose background their texts
// are drawn, and posts its end to the dialog.
#include "uninstall/uninstall_view.h"

#include <commctrl.h>

#include "state/app_state.h"
#include "ui/path_line.h"
#include "ui/resource.h"

struct UninstallView {
    HWND dialog;
    HWND bar;
    HWND status;
    PathLine path;
};

static constinit UninstallView view = {};

void OpenUninstallView(HWND dialog) {
    view = UninstallView{};
    view.dialog = dialog;
    if (!dialog) return;
    view.bar = GetDlgItem(dialog, IDC_PROGRESS);
    view.status = GetDlgItem(dialog, IDC_UNINSTALL_STATUS);
    OpenPathLine(view.path, GetDlgItem(dialog, IDC_UNINSTALL_PATH));
}

void CloseUninstallView() {
    ClosePathLine(view.path);
    view = UninstallView{};
}

HWND UninstallViewWindow() { return view.dialog; }

void ShowUninstallProgress(int position) {
    if (view.bar) SendMessageA(view.bar, PBM_SETPOS, (WPARAM)position, 0);
}

// The control's rectangle, from its top down height pixels (the whole
// control for 0), erased on the dialog.
static void Repaint(HWND control, int height) {
    if (!control) return;
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(0, view.dialog, (POINT*)&r, 2);
    if (height) r.bottom = r.top + height;
    InvalidateRect(view.dialog, &r, TRUE);
}

void ShowUninstallLine(const char* status, const char* path) {
    if (!view.dialog) return;
    if (status && view.status) {
        SetWindowTextA(view.status, status);
        Repaint(view.status, 15);
    }
    if (ShowPathLine(view.path, path)) Repaint(view.path.control, 0);
}

void ShowUninstallEnd() {
    if (view.dialog) PostMessageA(view.dialog, WM_QM_UNINSTALL_END, 0, 0);
}
