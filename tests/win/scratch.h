// Small fixtures for the Windows-side tests that work with real files and
// programs: a scratch folder of the test's own, the helper tools built beside
// the tests, and whole-file and line reading.
#ifndef QM_TESTS_WIN_SCRATCH_H
#define QM_TESTS_WIN_SCRATCH_H

#include <windows.h>
#include <stdio.h>
#include <string.h>

// build\tools\NAME, found from the test program's own place (build\win).
inline void ToolPath(const char* name, char* out, size_t size) {
    char self[MAX_PATH];
    GetModuleFileNameA(0, self, sizeof self);
    *strrchr(self, '\\') = 0;
    *strrchr(self, '\\') = 0;
    snprintf(out, size, "%s\\tools\\%s", self, name);
}

// A fresh folder under the temporary folder, named after the test and the
// process, so tests running side by side never meet.
inline void MakeScratchFolder(const char* test, char* out, size_t size) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    snprintf(out, size, "%s%s-%lu", temp, test, (unsigned long)GetCurrentProcessId());
    CreateDirectoryA(out, 0);
}

// Removes a scratch folder with everything below it.
inline void RemoveTree(const char* folder) {
    char pattern[MAX_PATH];
    snprintf(pattern, sizeof pattern, "%s\\*", folder);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!strcmp(found.cFileName, ".") || !strcmp(found.cFileName, "..")) continue;
            char path[MAX_PATH];
            snprintf(path, sizeof path, "%s\\%s", folder, found.cFileName);
            SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder);
}

// The whole file as text in out; false when it cannot be read.
inline bool ReadWholeFile(const char* path, char* out, size_t size) {
    out[0] = 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0,
                              OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD got = 0;
    ReadFile(file, out, (DWORD)size - 1, &got, 0);
    out[got] = 0;
    CloseHandle(file);
    return true;
}

// Number of lines (each ended by a line feed) in a file; 0 when it is missing.
inline int CountLines(const char* path) {
    static char text[65536];
    ReadWholeFile(path, text, sizeof text);
    int n = 0;
    for (const char* p = text; *p; ++p) n += *p == '\n';
    return n;
}

// Line n (0-based) of a file without its line feed, into out; "" when absent.
inline const char* FileLine(const char* path, int n, char* out, size_t size) {
    static char text[65536];
    out[0] = 0;
    ReadWholeFile(path, text, sizeof text);
    const char* p = text;
    for (; n > 0 && p; --n) {
        p = strchr(p, '\n');
        if (p) ++p;
    }
    if (!p || !*p) return out;
    const char* end = strchr(p, '\n');
    size_t length = end ? (size_t)(end - p) : strlen(p);
    if (length >= size) length = size - 1;
    memcpy(out, p, length);
    out[length] = 0;
    return out;
}

// Polls until path holds at least lines lines; a bound for programs that run
// on their own, not a measurement. False when they never arrive.
inline bool AwaitLines(const char* path, int lines) {
    for (int i = 0; i < 1500; ++i) {
        if (CountLines(path) >= lines) return true;
        Sleep(20);
    }
    return false;
}

#endif
