// The install worker's view of the installing page. The page belongs to the
// main thread; the worker only sends messages to its controls, repaints them
// in the frame, on whose background their texts are drawn, and posts its end
// to the frame.
#include "install/worker_view.h"

#include <commctrl.h>

#include "state/app_state.h"
#include "state/message_tables.h"
#include "ui/path_line.h"
#include "ui/resource.h"
#include "util/messages.h"

struct WorkerView {
    HWND page;
    HWND bar;
    HWND caption;
    PathLine path;
    DWORD lastPosition;
};

static constinit WorkerView view = {};

void OpenWorkerView(HWND page) {
    view = WorkerView{};
    view.page = page;
    view.lastPosition = (DWORD)-1;
    if (!page) return;
    view.bar = GetDlgItem(page, IDC_PROGRESS);
    view.caption = GetDlgItem(page, IDC_PHASE_CAPTION);
    if (!app.silentMode) OpenPathLine(view.path, GetDlgItem(page, IDC_CURRENT_ITEM));
}

void CloseWorkerView() {
    ClosePathLine(view.path);
    view = WorkerView{};
}

HWND WorkerPage() { return view.page; }
HWND WorkerProgressBar() { return view.bar; }

void ShowProgress(DWORD position) {
    if (!view.bar || position == view.lastPosition) return;
    view.lastPosition = position;
    SendMessageA(view.bar, PBM_SETPOS, position, 0);
}

// The control's rectangle in the page's coordinates, erased in the frame.
static void Repaint(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(0, view.page, (POINT*)&r, 2);
    InvalidateRect(GetParent(view.page), &r, TRUE);
    UpdateWindow(view.page);
}

void ProgressMovedElsewhere() { view.lastPosition = (DWORD)-1; }

void ShowPath(const char* path) {
    if (ShowPathLine(view.path, path)) Repaint(view.path.control);
}

void ShowPhaseCaption(int pageText) {
    if (app.silentMode || !view.caption) return;
    const char* text = PageText(PAGE_INSTALLING, pageText);
    SetWindowTextA(view.caption, text ? text : "");
    Repaint(view.caption);
}

int AskError(int number, const char* a1, const char* a2, const char* a3, UINT style) {
    return MessageBoxArgs(view.page, app.windowCaption, MessageOrEmpty(app.messagesB, number), a1,
                          a2, a3, style);
}

int AskError(int number, const char* a1, const char* a2, UINT style) {
    return AskError(number, a1, a2, 0, style);
}

int AskSetupMessage(int number, const char* a1, UINT style) {
    return MessageBoxArgs(view.page, app.windowCaption, MessageOrEmpty(app.messagesA, number), a1,
                          style);
}

void ReportWorkerEnd(bool finished) {
    HWND frame = view.page ? GetParent(view.page) : 0;
    if (!frame) return;
    if (finished)
        PostMessageA(frame, WM_COMMAND, IDC_NEXT, 0);
    else
        PostMessageA(frame, WM_QM_WORKER_FAILED, 0, 0);
}
