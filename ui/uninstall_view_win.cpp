// The uninstall worker's view of the uninstaller's dialog. The dialog
// belongs to the main thread; the worker only sends messages to its
// controls, repaints them on the dialog, on whose background their texts
// are drawn, and posts its end to the dialog.
#include "uninstall/uninstall_view.h"

#include <commctrl.h>

#include "state/app_state.h"
#include "ui/resource.h"
#include "util/heap.h"

struct UninstallView {
    HWND dialog;
    HWND bar;
    HWND status;
    HWND path;
    HDC pathDC;
    int pathWidth;
};

static constinit UninstallView view = {};

void OpenUninstallView(HWND dialog) {
    view = UninstallView{};
    view.dialog = dialog;
    if (!dialog) return;
    view.bar = GetDlgItem(dialog, IDC_PROGRESS);
    view.status = GetDlgItem(dialog, IDC_UNINSTALL_STATUS);
    view.path = GetDlgItem(dialog, IDC_UNINSTALL_PATH);
    if (view.path) {
        view.pathDC = GetDC(view.path);
        SelectObject(view.pathDC, app.textFont);
        RECT r;
        GetClientRect(view.path, &r);
        view.pathWidth = r.right - r.left;
    }
}

void CloseUninstallView() {
    if (view.pathDC) ReleaseDC(view.path, view.pathDC);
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
    if (!view.path) return;
    // DT_MODIFYSTRING may write up to four characters beyond the text.
    char* shown = StrDuplicate(path ? path : "", 4);
    if (!shown) return;
    RECT r = {0, 0, view.pathWidth, 0};
    DrawTextExA(view.pathDC, shown, -1, &r, DT_PATH_ELLIPSIS | DT_MODIFYSTRING | DT_NOPREFIX | DT_SINGLELINE, 0);
    SetWindowTextA(view.path, shown);
    MemRelease(shown);
    Repaint(view.path, 0);
}

void ShowUninstallEnd() {
    if (view.dialog) PostMessageA(view.dialog, WM_QM_UNINSTALL_END, 0, 0);
}
