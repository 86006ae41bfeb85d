// The wizard frame: the modeless dialog around the pages with the navigation
// buttons and the bottom strip. It owns the page sequence (start, Next, Back,
// Cancel, the worker's end) and decides how the wizard ends (exitPage).
#include "state/app_state.h"

#include <shellapi.h>

#include "install/page_actions.h"
#include "state/message_tables.h"
#include "system/prerequisites.h"
#include "ui/colors.h"
#include "ui/dialog_bundle.h"
#include "ui/page_sequence.h"
#include "ui/pages.h"
#include "ui/resource.h"
#include "ui/wizard.h"
#include "ui/wizard_parts.h"
#include "uninstall/uninstall.h"
#include "util/messages.h"

static const char kMakerAddress[] = "https://quillmount.example/";

enum { CLOSED_ON_FINISH = 12, HOT_WIDTH = 80 };

static HCURSOR handCursor;

// Dialog ids of the second set are shifted by dialogSetOffset; subtracting it gives the same page
// type for either set.
LONG PageType(int index) { return app.pages[index].dialogId - app.dialogSetOffset; }

// Copies each page's enabled flag for the sequence helpers; from -1 going forward gives the first
// enabled page.
static int StepPage(int from, bool forward) {
    bool enabled[WIZARD_PAGE_COUNT];
    for (int i = 0; i < WIZARD_PAGE_COUNT; ++i) enabled[i] = app.pages[i].enabled != 0;
    return forward ? NextEnabledPage(enabled, from) : PreviousEnabledPage(enabled, from);
}

void WaitForWorker() {
    MSG msg;
    // Waits for the worker thread to end. A sent message wakes the wait and PeekMessage dispatches
    // it, so the worker's SendMessage calls to controls owned by this thread complete instead of
    // blocking both threads. Returns at once when there is no worker handle.
    while (app.workerThread && MsgWaitForMultipleObjects(1, &app.workerThread, FALSE, INFINITE,
                                                         QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
        PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE);
}

void DrawAccentBand(HDC dc, const POINT* corners) {
    // The palette is realized before the brush and pen draw, so the accent colour maps through it;
    // brush and pen are put back afterwards.
    SelectPalette(dc, app.palette, FALSE);
    RealizePalette(dc);
    HGDIOBJ oldBrush = SelectObject(dc, app.accentBrush);
    HGDIOBJ oldPen = SelectObject(dc, app.accentPen);
    Polygon(dc, corners, 4);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

static void ShowButton(HWND frame, int id, bool show) {
    HWND button = GetDlgItem(frame, id);
    // A hidden button is disabled too, so it cannot act while out of sight.
    EnableWindow(button, show);
    ShowWindow(button, show ? SW_SHOW : SW_HIDE);
}

// The frame always takes its page with it; its WM_DESTROY ends the loop.
static void EndWizard(HWND frame) {
    DestroyWindow(app.pageWindow);
    app.pageWindow = 0;
    DestroyWindow(frame);
}

static void OpenPage(HWND frame, int index) {
    app.currentPage = index;
    // The page index is the dialog's creation parameter, which PageDialogProc receives with
    // WM_INITDIALOG.
    app.pageWindow = CreateBundledDialog(app.pages[index].dialogId, frame, PageDialogProc, index);
    if (app.pageWindow) return;
    // A page that cannot be shown ends the wizard like a failed installation.
    MessageBoxArgs(frame, app.windowCaption, MessageOrEmpty(app.messagesB, ERROR_DIALOG_NOT_CREATED), 0, MB_ICONERROR);
    // The exit code changes only while installation is not done. Posting the failure lets the
    // frame wait for the worker before it ends.
    if (WaitForSingleObject(app.installDoneEvent, 0) != WAIT_OBJECT_0) SetExitCode(EXIT_CANNOT_RUN);
    PostMessageA(frame, WM_QM_WORKER_FAILED, 0, 0);
}

static void Next(HWND frame) {
    LONG type = app.currentPageType;
    // A prerequisite failure found earlier surfaces on leaving the language page: it is reported,
    // the exit code is set and no further page opens.
    if (type == PAGE_TYPE_LANGUAGE && app.PrerequisiteResult) {
        ReportPrerequisiteFailure(app.PrerequisiteResult);
        SetExitCode(EXIT_REQUIREMENTS);
        EndWizard(frame);
        return;
    }
    // An invalid destination keeps the current page open.
    if (type == PAGE_TYPE_DESTINATION && !ValidateDestination(frame)) return;
    int left = app.currentPage, next = StepPage(left, true);
    app.previousPage = left;
    // Past the last enabled page, the page being left becomes exitPage, which records how the
    // wizard ended.
    if (next >= PAGE_SEQUENCE_END) {
        app.currentPage = next;
        app.exitPage = left;
        EndWizard(frame);
        return;
    }
    int first, last;
    // Runs the actions of every page in the range PagesLeftWithNext reports, before the next page
    // is created.
    if (PagesLeftWithNext(left, next, &first, &last))
        for (int page = first; page <= last; ++page) RunPageActions(page);
    DestroyWindow(app.pageWindow);
    OpenPage(frame, next);
    // From the installing page on, Back and Next are both hidden and disabled. Earlier pages show
    // Back, and Next is left as it was.
    bool navigable = PageType(next) < PAGE_TYPE_INSTALLING;
    ShowButton(frame, IDC_BACK, navigable);
    if (!navigable) ShowButton(frame, IDC_NEXT, false);
}

static void Back(HWND frame) {
    // A negative previousPage means there is no earlier enabled page, so Back does nothing.
    if (app.previousPage < 0) return;
    app.currentPage = app.previousPage;
    // previousPage becomes the enabled page before the new current one, so repeated Back walks
    // down the sequence. Reaching none hides Back.
    app.previousPage = StepPage(app.currentPage, false);
    if (app.previousPage < 0) ShowButton(frame, IDC_BACK, false);
    DestroyWindow(app.pageWindow);
    OpenPage(frame, app.currentPage);
}

static bool AskToQuit(HWND frame, int question) {
    return MessageBoxArgs(frame, app.windowCaption, MessageOrEmpty(app.messagesA, question), 0,
                          MB_YESNO | MB_ICONQUESTION) == IDYES;
}

static void Cancel(HWND frame) {
    int question = app.currentPageType == PAGE_TYPE_INSTALLING ? SETUP_QUIT_WHILE_INSTALLING : SETUP_QUIT_BEFORE_INSTALL;
    // The proceed event is reset while the question may be shown, and every path below sets it
    // again.
    ResetEvent(app.proceedEvent);
    // A worker is running and installDoneEvent is not yet signalled. A yes posts WM_QUIT to the
    // worker's thread, waits for the thread to end and runs the uninstall before the wizard
    // closes. A no resumes.
    if (app.workerThreadId && WaitForSingleObject(app.installDoneEvent, 0) != WAIT_OBJECT_0) {
        bool quit = AskToQuit(frame, question);
        if (quit) {
            // The code goes first: the worker's end must not take it for a failure.
            SetExitCode(EXIT_CANCELLED);
            PostThreadMessageA(app.workerThreadId, WM_QUIT, 0, 0);
        }
        SetEvent(app.proceedEvent);
        if (!quit) return;
        WaitForWorker();
        RunUninstall(true);
        EndWizard(frame);
        return;
    }
    // Otherwise any worker is waited out. On the finish page the wizard closes without a question,
    // sets exitPage and leaves the exit code alone; elsewhere only a yes closes it, with
    // EXIT_CANCELLED.
    SetEvent(app.proceedEvent);
    WaitForWorker();
    if (app.currentPage != PAGE_FINISH && !AskToQuit(frame, question)) return;
    if (app.currentPage == PAGE_FINISH)
        app.exitPage = CLOSED_ON_FINISH;
    else
        SetExitCode(EXIT_CANCELLED);
    EndWizard(frame);
}

static void Start(HWND frame) {
    app.frameDialog = frame;
    handCursor = LoadCursorA(0, IDC_HAND);
    // With the background on, the minimize box goes (SC_MINIMIZE is also swallowed below);
    // otherwise the frame's class gets the program icon.
    if (app.backgroundEnabled)
        SetWindowLongA(frame, GWL_STYLE, GetWindowLongA(frame, GWL_STYLE) & ~WS_MINIMIZEBOX);
    else
        SetClassLongA(frame, GCL_HICON, (LONG)LoadIconA(app.instance, MAKEINTRESOURCEA(IDI_QUILLMOUNT)));
    static const WORD fontControls[] = {1001, 1002, IDC_BACK, IDC_NEXT, IDC_CANCEL};
    for (WORD id : fontControls) SendDlgItemMessageA(frame, id, WM_SETFONT, (WPARAM)app.textFont, 0);
    RECT line, client;
    GetWindowRect(GetDlgItem(frame, IDC_STRIP_LINE), &line);
    // Only the first point is mapped, which gives the line's top in client coordinates. The strip
    // height runs from there to the client bottom.
    MapWindowPoints(0, frame, (POINT*)&line, 1);
    GetClientRect(frame, &client);
    app.stripHeight = client.bottom - line.top;
    OpenPage(frame, StepPage(-1, true));
}

static void PaintStrip(HWND frame, HDC dc) {
    RECT r;
    GetClientRect(frame, &r);
    LONG w = r.right, h = r.bottom, s = app.stripHeight;
    r.top = h - s;
    FillRect(dc, &r, app.brushB);
    // The accent band is drawn only for the dialog set with zero offset.
    if (app.dialogSetOffset) return;
    LONG w1 = app.dpiScaled90, w2 = app.dpiScaled140;
    // The band sits at the right end: its bottom edge is w2 wide and its top edge starts
    // (w2-w1)*s/h further right, so the left side slants. For example, w=500, h=400, s=50, w1=90
    // and w2=140 give a top-left x of 367 and a bottom-left x of 360.
    POINT band[4] = {{w + 1 - w2 + (w2 - w1) * s / h, h - s}, {w - 1, h - s}, {w - 1, h - 1}, {w - w2, h - 1}};
    DrawAccentBand(dc, band);
}

static INT_PTR StripColors(HDC dc, HWND control) {
    COLORREF color = ResolveColorSpec(app.colorB);
    SetBkColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // The maker label's text uses five sixths of each strip colour channel, so 240 becomes 200.
    // The null brush with transparent mode leaves the painted strip visible behind static texts.
    if (GetDlgCtrlID(control) == IDC_MAKER_LABEL)
        SetTextColor(dc, RGB(GetRValue(color) * 5 / 6, GetGValue(color) * 5 / 6,
                             GetBValue(color) * 5 / 6));
    return (INT_PTR)GetStockObject(NULL_BRUSH);
}

// The maker label: a link unless the script turned it off.
static void MakerLink(HWND frame, UINT message, LPARAM lParam) {
    if (app.noMakerLink) return;
    RECT client;
    GetClientRect(frame, &client);
    // The hot area is HOT_WIDTH pixels wide at the left, from 5 above the strip's top to 30 above
    // the client bottom. The short casts keep negative coordinates.
    RECT hot = {0, client.bottom - app.stripHeight - 5, HOT_WIDTH, client.bottom - 30};
    POINT p = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
    if (!PtInRect(&hot, p)) return;
    SetCursor(handCursor);
    // The address opens only on button release; moves and presses inside the area just show the
    // hand cursor.
    if (message == WM_LBUTTONUP) ShellExecuteA(0, "open", kMakerAddress, 0, 0, SW_SHOW);
}

static bool SwallowedSysCommand(WPARAM command) {
    // The low four bits of a system command are masked off, since the system uses them internally.
    // Returning TRUE drops the listed commands.
    command &= 0xFFF0;
    return command == SC_SIZE || command == SC_MAXIMIZE || command == SC_KEYMENU ||
           (command == SC_MINIMIZE && app.backgroundEnabled);
}

static void Command(HWND frame, WORD id) {
    switch (id) {
        case IDOK:
            // Enter acts as Next only on pages before the installing page.
            if (app.currentPageType >= PAGE_TYPE_INSTALLING) return;
            [[fallthrough]];
        case IDC_NEXT: Next(frame); return;
        case IDC_BACK: Back(frame); return;
        case IDCANCEL:
        case IDC_CANCEL: Cancel(frame); return;
    }
}

INT_PTR CALLBACK FrameDialogProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Start(frame);
            return FALSE;  // the page has set the focus
        case WM_COMMAND: Command(frame, LOWORD(wParam)); return TRUE;
        case WM_QM_WORKER_FAILED:
            WaitForWorker();
            EndWizard(frame);
            return TRUE;
        case WM_DESTROY: PostQuitMessage(0); return FALSE;
        // The page gets colour changes forwarded so it can update its own controls.
        case WM_SYSCOLORCHANGE: SendMessageA(app.pageWindow, message, wParam, lParam); return TRUE;
        case WM_SYSCOMMAND: return SwallowedSysCommand(wParam);
        case WM_ERASEBKGND: PaintStrip(frame, (HDC)wParam); return TRUE;
        case WM_CTLCOLORSTATIC: return StripColors((HDC)wParam, (HWND)lParam);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: MakerLink(frame, message, lParam); return FALSE;
    }
    return FALSE;
}
