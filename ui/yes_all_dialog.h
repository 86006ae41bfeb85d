// The Yes / Yes To All / No question about removing a shared file.
#ifndef QM_UI_YES_ALL_DIALOG_H
#define QM_UI_YES_ALL_DIALOG_H

#include "util/platform.h"

enum { ANSWER_YES = 1, ANSWER_YES_TO_ALL = 2, ANSWER_NO = 3 };

// Asks text with caption, owner may be null; one of the answers above.
int AskYesYesToAllNo(HWND owner, const char* caption, const char* text);

#endif
