// Test helper: holds files open the way a running program holds its own
// files (read sharing only), so writing them fails with a sharing
// violation. Once every file is open it creates READY; it closes them and
// ends when RELEASE exists (after at most 60 s in any case).
//
//   holder READY RELEASE FILE...
// Exit codes: 0 held and released, 1 a file cannot be opened, 2 bad usage.
#include <windows.h>

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    HANDLE held[16];
    int count = 0;
    for (int i = 3; i < argc && count < 16; ++i) {
        held[count] = CreateFileA(argv[i], GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
        if (held[count] == INVALID_HANDLE_VALUE) return 1;
        ++count;
    }
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
    for (int i = 0; i < 1200 && GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    for (int i = 0; i < count; ++i) CloseHandle(held[i]);
    return 0;
}
