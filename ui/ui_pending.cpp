// Stand-ins for the wizard that is still being built: the program has no
// dialog resources yet, so creating the frame fails and start-up reports it.
#include "ui/wizard.h"

INT_PTR CALLBACK FrameDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
HWND CreateBackgroundWindow() { return 0; }
