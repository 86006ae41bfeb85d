// Test helper: posts WM_QUIT to the thread that owns a visible top-level
// window with the given caption, the way the wizard cancels a running
// worker. Exit codes: 0 posted, 1 no such window, 2 bad usage.
//
//   quitter CAPTION
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    for (int tries = 0; tries < 300; ++tries) {
        HWND window = FindWindowA(0, argv[1]);
        if (window && IsWindowVisible(window)) {
            DWORD thread = GetWindowThreadProcessId(window, 0);
            return PostThreadMessageA(thread, WM_QUIT, 0, 0) ? 0 : 1;
        }
        Sleep(50);
    }
    return 1;
}
