// Stand-ins for the parts of the user interface that are still being built:
// the background window and the three-button question.
#include "ui/wizard.h"
#include "ui/yes_all_dialog.h"

HWND CreateBackgroundWindow() { return 0; }

// Until the three-button dialog exists the question offers Yes and No, so
// every shared file is decided one at a time.
int AskYesYesToAllNo(HWND owner, const char* caption, const char* text) {
    return MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES ? ANSWER_YES : ANSWER_NO;
}
