// The questions the uninstall worker asks beyond plain message boxes; the
// user interface answers them with its own dialogs.
#ifndef QM_UNINSTALL_UNINSTALL_QUESTIONS_H
#define QM_UNINSTALL_UNINSTALL_QUESTIONS_H

#include "util/platform.h"

enum { ANSWER_YES = 1, ANSWER_YES_TO_ALL = 2, ANSWER_NO = 3 };

// The Yes / Yes To All / No question about removing a shared file: asks text
// with caption, owner may be null; one of the answers above.
int AskYesYesToAllNo(HWND owner, const char* caption, const char* text);

#endif
