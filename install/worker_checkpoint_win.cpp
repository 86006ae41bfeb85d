// The workers' checkpoint: proceedEvent, then the quit message.
#include "install/worker_checkpoint.h"

#include "state/app_state.h"

bool KeepGoing() {
    WaitForSingleObject(app.proceedEvent, INFINITE);
    MSG msg;
    return !PeekMessageA(&msg, (HWND)-1, WM_QUIT, WM_QUIT, PM_REMOVE);
}
