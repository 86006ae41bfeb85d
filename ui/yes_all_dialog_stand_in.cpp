// Stand-in for the Yes / Yes To All / No dialog until it is built: the
// question offers Yes and No, so every shared file is decided one at a time.
#include "uninstall/uninstall_questions.h"

int AskYesYesToAllNo(HWND owner, const char* caption, const char* text) {
    return MessageBoxA(owner, text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES ? ANSWER_YES : ANSWER_NO;
}
