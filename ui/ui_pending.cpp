// Stand-ins for the wizard that is still being built: the program has no
// dialog resources yet, so creating the frame fails and start-up reports it.
#include "ui/wizard.h"
#include "ui/yes_all_dialog.h"

INT_PTR CALLBACK FrameDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
HWND CreateBackgroundWindow() { return 0; }

// Until the three-button dialog exists the question offers Yes and No, so
// every shared file is decided one at a time.
int AskYesYesToAllNo(HWND owner, const char* caption, const char* text) {
    return MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES ? ANSWER_YES : ANSWER_NO;
}
