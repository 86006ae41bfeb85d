// The mode test on the installation log's header line.
#include "startup/mode.h"

#include "util/heap.h"
#include "util/platform.h"

bool IsInstallationLog(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    // One byte longer than the read and zero-filled, so head stays terminated after a short or
    // failed read, and a shorter file then fails the comparison.
    char head[sizeof kLogHeaderLine] = {};
    DWORD got = 0;
    ReadFile(file, head, sizeof kLogHeaderLine - 1, &got, 0);
    CloseHandle(file);
    return lstrcmpiA(head, kLogHeaderLine) == 0;
}
