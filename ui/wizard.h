// The wizard: frame dialog and background window.
#ifndef QM_UI_WIZARD_H
#define QM_UI_WIZARD_H

#include "util/platform.h"

INT_PTR CALLBACK FrameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The full-screen background window, or null.
HWND CreateBackgroundWindow();
// Draws a device-independent bitmap at (x, y) with its own colours.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y);

#endif
