// Progress bar messages for the decompressor.
#include "package/progress.h"

#include <commctrl.h>

DWORD ProgressPosition(HWND bar) { return (DWORD)SendMessageA(bar, PBM_GETPOS, 0, 0); }

void SetProgressPosition(HWND bar, DWORD position) { SendMessageA(bar, PBM_SETPOS, position, 0); }
