// Stand-in for the wizard frame until it is built: the program has no frame
// dialog yet, so creating the frame fails and start-up reports it.
#include "ui/wizard.h"

INT_PTR CALLBACK FrameDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
