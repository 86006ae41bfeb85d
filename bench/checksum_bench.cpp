// Times the package checksum of one setup program under Wine: the program
// file read in pieces of each given size through ChecksumFile (512 bytes is
// the historic piece size), and a mapped view summed in one pass. The
// methods take turns, `rounds` times, and each figure is the median.
//   checksum_bench SETUP.exe ROUNDS PIECE...
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include "package/format.h"
#include "package/package_reader.h"
#include "util/heap.h"

static double Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return (double)t.QuadPart / (double)f.QuadPart;
}

static bool SumMapped(HANDLE file, DWORD size, DWORD& adler) {
    HANDLE mapping = CreateFileMappingA(file, 0, PAGE_READONLY, 0, 0, 0);
    if (!mapping) return false;
    const BYTE* view = (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view) adler = Adler32Update(1, view + CHECKSUM_START, size - CHECKSUM_START);
    if (view) UnmapViewOfFile(view);
    CloseHandle(mapping);
    return view != 0;
}

static int Compare(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: checksum_bench SETUP.exe ROUNDS PIECE...\n");
        return 2;
    }
    HeapStart();
    HANDLE file = CreateFileA(argv[1], GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD size = GetFileSize(file, 0);
    BYTE header[PROGRAM_HEADER_SIZE];
    DWORD got = 0;
    ReadFile(file, header, sizeof header, &got, 0);
    DWORD stored = LoadWord32(header + HEADER_CHECKSUM);
    int rounds = atoi(argv[2]);
    int methods = argc - 3 + 1;  // the pieces, then the mapped view
    double times[16][64];
    for (int r = 0; r < rounds && r < 64; ++r) {
        for (int m = 0; m < methods && m < 16; ++m) {
            DWORD adler = 0;
            double start = Now();
            bool ok = m < methods - 1 ? ChecksumFile(file, size, (DWORD)atoi(argv[3 + m]), adler)
                                      : SumMapped(file, size, adler);
            times[m][r] = Now() - start;
            if (!ok || adler != stored) {
                printf("method %d: checksum %08lx, stored %08lx\n", m, (unsigned long)adler,
                       (unsigned long)stored);
                return 1;
            }
        }
    }
    printf("file %lu bytes, checksum %08lx holds for every method\n", (unsigned long)size,
           (unsigned long)stored);
    double base = 0;
    for (int m = 0; m < methods && m < 16; ++m) {
        qsort(times[m], rounds, sizeof(double), Compare);
        double median = times[m][rounds / 2];
        if (m == 0) base = median;
        char name[32];
        if (m < methods - 1)
            snprintf(name, sizeof name, "reads of %s bytes", argv[3 + m]);
        else
            snprintf(name, sizeof name, "mapped view");
        printf("%-22s %8.3f s  %7.1f MB/s  %5.2f x the first\n", name, median,
               size / median / 1e6, base / median);
    }
    CloseHandle(file);
    return 0;
}
