// The one procedure of every wizard page: fonts, texts, painting and colours
// all pages share, the keyboard forwarded to the frame, and the hand-over to
// each page type's own initialisation, commands and stored choices.
#include "state/app_state.h"
#include "ui/colors.h"
#include "ui/page_kinds.h"
#include "ui/pages.h"
#include "ui/resource.h"
#include "ui/wizard_parts.h"

// The combo box (language, and the second set's Start Menu folder) takes the
// text font too: left in the dialog's MS Sans Serif, a system without that
// face draws it in another one than the labels beside it.
static void SetFonts(HWND page) {
    SendDlgItemMessageA(page, IDC_TITLE, WM_SETFONT, (WPARAM)app.titleFont, 0);
    static const WORD textControls[] = {1002, 1003, 1004, 1005, 1006, 1007, 1008,
                                        1009, IDC_BROWSE, IDC_EDIT, IDC_LIST, IDC_COMBO};
    for (WORD id : textControls) SendDlgItemMessageA(page, id, WM_SETFONT, (WPARAM)app.textFont, 0);
}

static void Initialise(HWND page, int index) {
    SetFonts(page);
    RECT line;
    GetWindowRect(GetDlgItem(page, IDC_HEADER_LINE), &line);
    MapWindowPoints(0, page, (POINT*)&line, 2);
    app.headerHeight = line.bottom;
    ApplyPageTexts(page, index);
    switch (app.currentPageType) {
        case PAGE_TYPE_LANGUAGE: InitLanguagePage(page); break;
        case PAGE_TYPE_LICENSE: InitTextPage(page, app.licenseText); break;
        case PAGE_TYPE_README: InitTextPage(page, app.readmeText); break;
        case PAGE_TYPE_DESTINATION: InitDestinationPage(page); break;
        case PAGE_TYPE_START_MENU: InitStartMenuPage(page); break;
        case PAGE_TYPE_INSTALLING: InitInstallingPage(page); break;
        case PAGE_TYPE_FINISH: InitFinishPage(page); break;
        case PAGE_TYPE_UNINSTALL: InitUninstallDialog(page); break;
    }
}

// Language change: the new texts are drawn on a fresh background.
static void Retext(HWND page, int index) {
    ApplyPageTexts(page, index);
    HWND frame = GetParent(page);
    for (int id = IDC_TITLE; id <= IDC_TEXT3; ++id) {
        RECT r;
        GetWindowRect(GetDlgItem(page, id), &r);
        MapWindowPoints(0, frame, (POINT*)&r, 2);
        InvalidateRect(frame, &r, TRUE);
    }
}

static void Store(HWND page) {
    if (app.workerThread) {
        WaitForWorker();
        CloseHandle(app.workerThread);
        app.workerThread = 0;
    }
    UnrealizeObject(app.palette);
    switch (app.currentPageType) {
        case PAGE_TYPE_DESTINATION: StoreDestinationPage(page); break;
        case PAGE_TYPE_START_MENU: StoreStartMenuPage(page); break;
        case PAGE_TYPE_FINISH: StoreFinishPage(page); break;
    }
}

static void Command(HWND page, WPARAM wParam, LPARAM lParam) {
    WORD id = LOWORD(wParam), notification = HIWORD(wParam);
    LONG type = app.currentPageType;
    // Enter goes on as Enter, so the frame still ignores it on the installing
    // and finish pages; Esc becomes the Cancel button.
    if ((id == IDOK || id == IDCANCEL) && type != PAGE_TYPE_UNINSTALL) {
        SendMessageA(GetParent(page), WM_COMMAND, id == IDOK ? IDOK : IDC_CANCEL, lParam);
        return;
    }
    switch (type) {
        case PAGE_TYPE_UNINSTALL: UninstallCommand(page, id); break;
        case PAGE_TYPE_LANGUAGE: LanguageCommand(page, id, notification); break;
        case PAGE_TYPE_DESTINATION: DestinationCommand(page, id, notification); break;
        case PAGE_TYPE_START_MENU: StartMenuCommand(page, id, notification); break;
    }
}

static void Paint(HWND page, HDC dc) {
    if (app.currentPageType == PAGE_TYPE_UNINSTALL) {
        PaintUninstallDialog(page, dc);
        return;
    }
    RECT r;
    GetClientRect(page, &r);
    LONG w = r.right - 3, h = r.bottom;
    r.right = w;
    r.bottom = app.headerHeight;
    FillRect(dc, &r, app.brushC);
    r.top = r.bottom;
    r.bottom = h;
    bool welcomeColored = app.currentPageType == PAGE_TYPE_WELCOME && app.welcomeInHeaderColor;
    FillRect(dc, &r, welcomeColored ? app.brushC : app.brushA);
    if (!app.dialogSetOffset) {
        LONG w1 = app.dpiScaled90, w2 = app.dpiScaled140, s = app.stripHeight;
        POINT band[4] = {{w - w1, -1}, {w, -1}, {w, h}, {w + 1 - w2 + (w2 - w1) * s / (h + s), h}};
        DrawAccentBand(dc, band);
    }
    InvalidateRect(GetDlgItem(GetParent(page), IDC_MAKER_LABEL), 0, FALSE);
}

// Every static gets the colour it stands on as its background, so a text
// that changes (a path the worker shows, a language change) never lands on
// top of the old one.
static HBRUSH BackgroundOf(HWND page, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(0, page, (POINT*)&r, 1);
    bool headerColored = r.top < app.headerHeight ||
                         (app.currentPageType == PAGE_TYPE_WELCOME && app.welcomeInHeaderColor);
    return headerColored ? app.brushC : app.brushA;
}

static INT_PTR Colors(HWND page, HDC dc, HWND control) {
    int id = GetDlgCtrlID(control);
    if (id == IDC_EDIT || id == IDC_COMBO) return FALSE;
    bool strip = app.currentPageType == PAGE_TYPE_UNINSTALL && UninstallStripColor(dc, control);
    if (!strip) SetTextColor(dc, id == IDC_TITLE ? app.titleColor : app.textColor);
    SetBkMode(dc, TRANSPARENT);
    return (INT_PTR)BackgroundOf(page, control);
}

static void RenewBrush(HBRUSH& brush, DWORD spec) {
    DeleteObject(brush);
    brush = CreateSolidBrush(ResolveColorSpec(spec));
}

INT_PTR CALLBACK PageDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: Initialise(page, (int)lParam); return FALSE;
        case WM_QM_RETEXT: Retext(page, (int)lParam); return TRUE;
        case WM_DESTROY: Store(page); return FALSE;
        case WM_COMMAND: Command(page, wParam, lParam); return TRUE;
        case WM_ERASEBKGND: Paint(page, (HDC)wParam); return TRUE;
        case WM_NOTIFY:
            if (app.currentPageType == PAGE_TYPE_UNINSTALL) UninstallNotify(page, (const NMHDR*)lParam);
            return FALSE;
        case WM_QM_UNINSTALL_END: UninstallEnded(page); return TRUE;
        case WM_CTLCOLORSTATIC: return Colors(page, (HDC)wParam, (HWND)lParam);
        case WM_SYSCOLORCHANGE:
            RenewBrush(app.brushA, app.colorA);
            RenewBrush(app.brushC, app.colorC);
            RenewBrush(app.brushB, app.colorB);
            return TRUE;
        case WM_SYSCOMMAND: {
            WPARAM command = wParam & 0xFFF0;
            return command == SC_SIZE || command == SC_MAXIMIZE || command == SC_KEYMENU;
        }
    }
    return FALSE;
}
