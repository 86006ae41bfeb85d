// Free space of a drive: the 64-bit query where the system has it, the
// cluster arithmetic on systems that predate it.
#include "ui/destination.h"
#include "ui/install_path.h"

typedef BOOL(WINAPI* FreeSpaceExFunction)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER,
                                           PULARGE_INTEGER);

uint64_t GetFreeSpace(const char* root) {
    // Looked up at each call: early Windows 95 releases lack it.
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    FreeSpaceExFunction query =
        kernel ? (FreeSpaceExFunction)(void*)GetProcAddress(kernel, "GetDiskFreeSpaceExA") : 0;
    if (query) {
        ULARGE_INTEGER available, total, free;
        return query(root, &available, &total, &free) ? available.QuadPart : 0;
    }
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, clusters;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return 0;
    return (uint64_t)(sectorsPerCluster * bytesPerSector) * freeClusters;
}

void ShowFreeSpace(const char* root, HWND control) {
    char text[SPACE_TEXT_SIZE];
    FreeSpaceText(text, GetFreeSpace(root));
    SetWindowTextA(control, text);
}
