// What the wizard frame and the page procedure share with each other.
#ifndef QM_UI_WIZARD_PARTS_H
#define QM_UI_WIZARD_PARTS_H

#include "util/platform.h"

// The one procedure of every page dialog; lParam of creation is the page index.
INT_PTR CALLBACK PageDialogProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The accent band's part given by four corners, in the palette's accent colour.
void DrawAccentBand(HDC dc, const POINT* corners);

// Waits until the worker thread has ended (at once without one). Messages the
// worker sends to the pages meanwhile are answered, so it cannot stall on them.
void WaitForWorker();

// The dialog-set independent page type of the page with that index.
LONG PageType(int index);

#endif
