// The Yes / Yes To All / No dialog (dialog 200): a question that repeats per
// item, with an answer that covers every later item. Esc and the close box
// answer No.
#include "uninstall/uninstall_questions.h"

#include "state/app_state.h"
#include "ui/dialog_bundle.h"
#include "ui/resource.h"
#include "util/run_log.h"

struct Question {
    const char* caption;
    const char* text;
};

static void Initialise(HWND dialog, const Question* question) {
    SetWindowTextA(dialog, question->caption);
    SetDlgItemTextA(dialog, IDC_YES_ALL_TEXT, question->text);
    // The font of the window it asks over, not the resource's stand-in for
    // MS Sans Serif, which the system draws in another face.
    static const WORD fontControls[] = {IDC_YES_ALL_TEXT, IDOK, IDC_YES_TO_ALL, IDCANCEL};
    if (app.textFont)
        for (WORD id : fontControls) SendDlgItemMessageA(dialog, id, WM_SETFONT, (WPARAM)app.textFont, 0);
    app.yesAllIcon = LoadIconA(0, IDI_QUESTION);
    SendDlgItemMessageA(dialog, IDC_YES_ALL_ICON, STM_SETIMAGE, IMAGE_ICON, (LPARAM)app.yesAllIcon);
}

static INT_PTR CALLBACK YesAllDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: Initialise(dialog, (const Question*)lParam); return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK: EndDialog(dialog, ANSWER_YES); break;
                case IDC_YES_TO_ALL: EndDialog(dialog, ANSWER_YES_TO_ALL); break;
                case IDCANCEL: EndDialog(dialog, ANSWER_NO); break;
            }
            return TRUE;
        case WM_DESTROY:
            // A shared system icon: destroying it does nothing, but the handle
            // is not kept past the dialog.
            DestroyIcon(app.yesAllIcon);
            app.yesAllIcon = 0;
            return FALSE;
    }
    return FALSE;
}

int AskYesYesToAllNo(HWND owner, const char* caption, const char* text) {
    RunLog("Question: ", text);
    // Without boxes the file is kept: the answer that harms nothing.
    if (NoBoxes()) {
        RunLog("Answered without a box: No");
        return ANSWER_NO;
    }
    Question question = {caption, text};
    INT_PTR answer = BundledDialogBox(IDD_YES_ALL, owner, YesAllDialogProc, (LPARAM)&question);
    // A dialog that cannot be shown keeps the file, as No would.
    if (answer != ANSWER_YES && answer != ANSWER_YES_TO_ALL) answer = ANSWER_NO;
    RunLog("Answer: ", answer == ANSWER_YES ? "Yes" : answer == ANSWER_NO ? "No" : "Yes to All");
    return (int)answer;
}
