// The workers' checkpoint: proceedEvent, then the quit message.
#include "install/worker_checkpoint.h"

#include "state/app_state.h"

// A silent run has no user interface that could hold proceedEvent, so only
// a posted quit order matters, and seeing it within 16 ms is soon enough.
// Asking the server for both at every step costs more than creating a small
// file does; a silent run asks at most every 16 ms.
enum { SILENT_ASK_TICKS = 16 };

bool KeepGoing() {
    static DWORD lastAsked;
    if (app.silentMode) {
        DWORD now = GetTickCount();
        if (now - lastAsked < SILENT_ASK_TICKS) return true;
        lastAsked = now;
    }
    WaitForSingleObject(app.proceedEvent, INFINITE);
    MSG msg;
    return !PeekMessageA(&msg, (HWND)-1, WM_QUIT, WM_QUIT, PM_REMOVE);
}
