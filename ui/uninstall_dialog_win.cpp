// The uninstaller's dialog (page 12): one modal window in the wizard's look
// that starts the uninstall worker, asks before a cancel, and at the
// worker's end either closes or shows its finish state with the leftover
// folders.
#include "state/app_state.h"
#include "state/message_tables.h"
#include "ui/colors.h"
#include "ui/dialog_bundle.h"
#include "ui/leftover_tree.h"
#include "ui/page_kinds.h"
#include "ui/resource.h"
#include "ui/wizard_parts.h"
#include "uninstall/uninstall_view.h"
#include "uninstall/uninstall_worker.h"
#include "util/heap.h"
#include "util/messages.h"

static const char kQuitQuestion[] =
    "The uninstall procedure is not complete. \nIf you quit now, the program will not be "
    "uninstalled properly. \n\nAre you sure you want to quit?";
static const char kLeftoverMessage[] =
    "Some folders contain files which were not created by this installation and cannot be "
    "deleted automatically. Select a check box near a file or a folder you want to delete and "
    "then click 'Delete' button.";
static const char kRemovedNotice[] = "%s has been succesfully removed from your computer.";

void ShowUninstallDialog() {
    // The page index PAGE_UNINSTALL is passed as the creation parameter, which PageDialogProc
    // takes as the page it shows.
    BundledDialogBox(app.pages[PAGE_UNINSTALL].dialogId, 0, PageDialogProc, PAGE_UNINSTALL);
}

static const char* UninstallText(int number) {
    const char* text = PageText(PAGE_UNINSTALL, number);
    // A missing page text becomes an empty string, so SetWindowTextA and wsprintfA always get a
    // valid string.
    return text ? text : "";
}

void InitUninstallDialog(HWND dialog) {
    static const WORD buttons[] = {IDC_SELECT_ALL, IDC_DELETE, IDC_UNINSTALL_BUTTON, IDC_LEFTOVER_TREE};
    for (WORD id : buttons) SendDlgItemMessageA(dialog, id, WM_SETFONT, (WPARAM)app.textFont, 0);
    SendMessageA(dialog, WM_SETICON, ICON_BIG, (LPARAM)LoadIconA(app.instance, MAKEINTRESOURCEA(IDI_QUILLMOUNT)));
    SetWindowTextA(dialog, UninstallText(PAGE_TEXT_CAPTION));
    const char* finish = MessageText(app.messagesC, CAPTION_FINISH);
    // The button keeps its resource text unless the message table has a finish caption.
    if (finish) SetDlgItemTextA(dialog, IDC_UNINSTALL_BUTTON, finish);
    // The worker gets the dialog as its parameter; the stored handle and thread id are what Quit
    // and WaitForWorker later use.
    app.workerThread = CreateThread(0, 0, UninstallWorkerThread, dialog, 0, &app.workerThreadId);
}

static void EndUninstallDialog(HWND dialog) {
    WaitForWorker();
    EndDialog(dialog, 0);
}

static void Quit(HWND dialog) {
    // proceedEvent stays cleared while the quit question is open, and every path below sets it
    // again before returning or waiting.
    ResetEvent(app.proceedEvent);
    // If the worker has already finished, the dialog ends without the question.
    if (WaitForSingleObject(app.uninstallDoneEvent, 0) == WAIT_OBJECT_0) {
        SetEvent(app.proceedEvent);
        EndUninstallDialog(dialog);
        return;
    }
    if (MessageBoxArgs(dialog, UninstallText(PAGE_TEXT_CAPTION), kQuitQuestion, 0, MB_YESNO | MB_ICONWARNING) !=
        IDYES) {
        SetEvent(app.proceedEvent);
        return;
    }
    // WM_QUIT is queued on the worker's thread before proceedEvent is set again, so the request is
    // already waiting when the worker resumes.
    if (app.workerThreadId) PostThreadMessageA(app.workerThreadId, WM_QUIT, 0, 0);
    SetEvent(app.proceedEvent);
    // WaitForWorker answers messages the worker sends meanwhile, so the worker cannot stall on the
    // dialog while it is being waited for.
    WaitForWorker();
    // A cancelled removal schedules nothing for the next restart.
    ListClear(app.deleteAtReboot);
    EndDialog(dialog, 0);
}

void UninstallCommand(HWND dialog, WORD id) {
    switch (id) {
        case IDOK:
        case IDCANCEL:
        // OK, Cancel and the uninstall/Finish button all go through Quit, which decides by the
        // worker's state whether to ask.
        case IDC_UNINSTALL_BUTTON: Quit(dialog); return;
        case IDC_SELECT_ALL:
        case IDC_DELETE: LeftoverTreeCommand(dialog, id); return;
    }
}

static void SetRepainted(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    SetWindowTextA(control, text);
    RECT r;
    GetWindowRect(control, &r);
    // The window rectangle is in screen coordinates and is mapped to dialog client coordinates.
    // The area is erased because the control's text is drawn on the dialog's background.
    MapWindowPoints(0, dialog, (POINT*)&r, 2);
    InvalidateRect(dialog, &r, TRUE);
}

static void Show(HWND dialog, int id, bool show) { ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE); }

// The worker completed: nothing left over ends the dialog; leftovers turn it
// into its finish state, where Finish ends it without a question.
void UninstallEnded(HWND dialog) {
    if (!ListCount(app.leftovers)) {
        EndUninstallDialog(dialog);
        return;
    }
    SetDlgItemTextA(dialog, IDC_UNINSTALL_BUTTON, "Finish");
    SetRepainted(dialog, IDC_TITLE, "Uninstall Completed");
    // With a non-zero dialog set, a separate note replaces the description and status. Otherwise
    // those two lines carry the removed notice and the leftover message.
    if (app.dialogSetOffset) {
        Show(dialog, IDC_DESCRIPTION, false);
        Show(dialog, IDC_UNINSTALL_STATUS, false);
        Show(dialog, IDC_LEFTOVER_NOTE, true);
        SetRepainted(dialog, IDC_LEFTOVER_NOTE, kLeftoverMessage);
    } else {
        // sizeof kRemovedNotice already counts the "%s" and the terminator, so adding the name's
        // length gives enough room for the formatted text.
        char* removed = (char*)MemAlloc(sizeof kRemovedNotice + StrLength(UninstallText(UNINSTALL_TEXT_PRODUCT)));
        if (removed) wsprintfA(removed, kRemovedNotice, UninstallText(UNINSTALL_TEXT_PRODUCT));
        SetRepainted(dialog, IDC_DESCRIPTION, removed ? removed : "");
        MemRelease(removed);
        SetRepainted(dialog, IDC_UNINSTALL_STATUS, kLeftoverMessage);
    }
    Show(dialog, IDC_UNINSTALL_PATH, false);
    Show(dialog, IDC_PROGRESS, false);
    Show(dialog, IDC_SELECT_ALL, true);
    Show(dialog, IDC_DELETE, true);
    HWND tree = GetDlgItem(dialog, IDC_LEFTOVER_TREE);
    ShowWindow(tree, SW_SHOW);
    // With lParam TRUE, wParam is the handle of the control that receives focus.
    SendMessageA(dialog, WM_NEXTDLGCTL, (WPARAM)tree, TRUE);
    FillLeftoverTree(tree);
}

void UninstallNotify(HWND dialog, const NMHDR* header) {
    // Only notifications from the leftover tree are forwarded. Notifications from other controls
    // are ignored.
    if (header->idFrom == IDC_LEFTOVER_TREE) LeftoverTreeNotify(dialog, header);
}

// The maker label and its lines in a darker shade of the strip colour.
bool UninstallStripColor(HDC dc, HWND control) {
    int id = GetDlgCtrlID(control);
    // For any other control, false leaves the caller's default colouring in place.
    if (id != IDC_UNINSTALL_MAKER && id != IDC_UNINSTALL_STRIP_LINE) return false;
    COLORREF c = ResolveColorSpec(app.colorB);
    // Each channel is divided before it is multiplied. For example, 255 becomes 63*3=189 and 200
    // becomes 150.
    SetTextColor(dc, RGB(GetRValue(c) / 4 * 3, GetGValue(c) / 4 * 3, GetBValue(c) / 4 * 3));
    return true;
}

void PaintUninstallDialog(HWND dialog, HDC dc) {
    RECT r;
    GetClientRect(dialog, &r);
    LONG w = r.right, h = r.bottom;
    // The top headerHeight pixels are filled with brushC and the rest of the client area with
    // brushA.
    r.bottom = app.headerHeight;
    FillRect(dc, &r, app.brushC);
    r.top = r.bottom;
    r.bottom = h;
    FillRect(dc, &r, app.brushA);
    if (app.dialogSetOffset) return;
    LONG w1 = app.dpiScaled90, w2 = app.dpiScaled140;
    // The band is a quadrilateral on the right edge. With w=500, w1=90 and w2=140, it runs from
    // x=410 at the top and from x=361 at the bottom. A y of -1 keeps its top edge outside the
    // client area.
    POINT band[4] = {{w - w1, -1}, {w, -1}, {w, h}, {w + 1 - w2, h}};
    DrawAccentBand(dc, band);
}
