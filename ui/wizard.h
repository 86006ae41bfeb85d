// The wizard: frame dialog, background window and page actions.
#ifndef QM_UI_WIZARD_H
#define QM_UI_WIZARD_H

#include "util/strlist.h"

INT_PTR CALLBACK FrameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The full-screen background window, or null.
HWND CreateBackgroundWindow();
// Runs the run and registration entries attached to a page (0..11).
void RunPageActions(int page);
// Runs a run list and a registration list (a page's, or the start-up lists).
void RunActionLists(StringList runs, StringList registrations);

#endif
