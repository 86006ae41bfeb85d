// Times the package checksum of a setup program under Wine: the file read
// from offset 40 in 512-byte pieces, in 1 MiB pieces, and through a mapped
// view, each summed with the setup program's own Adler-32. Prints one line
// per way: the best of three passes in milliseconds and the sum (which must
// agree).
#include <windows.h>

#include <cstdio>

#include "package/format.h"

static double Now() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

static DWORD ByReads(const char* path, DWORD piece) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (f == INVALID_HANDLE_VALUE) return 0;
    static BYTE buffer[1 << 20];
    DWORD remaining = GetFileSize(f, 0) - CHECKSUM_START, sum = 1, got = 0;
    SetFilePointer(f, CHECKSUM_START, 0, FILE_BEGIN);
    while (remaining) {
        DWORD n = remaining < piece ? remaining : piece;
        if (!ReadFile(f, buffer, n, &got, 0) || got != n) break;
        sum = Adler32Update(sum, buffer, n);
        remaining -= n;
    }
    CloseHandle(f);
    return sum;
}

static DWORD ByView(const char* path) {
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (f == INVALID_HANDLE_VALUE) return 0;
    DWORD size = GetFileSize(f, 0), sum = 0;
    HANDLE m = CreateFileMappingA(f, 0, PAGE_READONLY, 0, 0, 0);
    const BYTE* view = m ? (const BYTE*)MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0) : 0;
    if (view) {
        sum = Adler32Update(1, view + CHECKSUM_START, size - CHECKSUM_START);
        UnmapViewOfFile(view);
    }
    if (m) CloseHandle(m);
    CloseHandle(f);
    return sum;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    // Three passes; the best time of each way counts (the first pass also
    // brings the file into the cache for all of them).
    double best[3] = {1e30, 1e30, 1e30};
    DWORD sums[3] = {};
    for (int pass = 0; pass < 3; ++pass) {
        for (int way = 0; way < 3; ++way) {
            double t = Now();
            sums[way] = way == 0 ? ByReads(argv[1], 512) : way == 1 ? ByReads(argv[1], 1 << 20) : ByView(argv[1]);
            t = Now() - t;
            if (t < best[way]) best[way] = t;
        }
    }
    const char* names[3] = {"512-byte reads", "1 MiB reads", "mapped view"};
    for (int way = 0; way < 3; ++way)
        printf("%-22s %8.0f ms  sum %08lX\n", names[way], best[way], (unsigned long)sums[way]);
    return 0;
}
