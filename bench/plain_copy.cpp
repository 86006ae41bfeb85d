// The floor of the installation benchmark: copies a folder tree with plain
// FindFirstFile / CreateFile / ReadFile / WriteFile calls and nothing else,
// which is what creating the same files costs under Wine at the least.
//
//   plain_copy SOURCE-FOLDER TARGET-FOLDER
#include <windows.h>

static char buffer[1 << 20];

static bool CopyOne(const char* from, const char* to) {
    HANDLE in = CreateFileA(from, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (in == INVALID_HANDLE_VALUE) return false;
    HANDLE out = CreateFileA(to, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN, 0);
    bool ok = out != INVALID_HANDLE_VALUE;
    DWORD got = 0, put = 0;
    while (ok && ReadFile(in, buffer, sizeof buffer, &got, 0) && got) ok = WriteFile(out, buffer, got, &put, 0) && put == got;
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    CloseHandle(in);
    return ok;
}

static bool CopyTree(const char* from, const char* to) {
    CreateDirectoryA(to, 0);
    char pattern[MAX_PATH];
    wsprintfA(pattern, "%s\\*", from);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    do {
        if (!lstrcmpA(found.cFileName, ".") || !lstrcmpA(found.cFileName, "..")) continue;
        char a[MAX_PATH], b[MAX_PATH];
        wsprintfA(a, "%s\\%s", from, found.cFileName);
        wsprintfA(b, "%s\\%s", to, found.cFileName);
        ok = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CopyTree(a, b) : CopyOne(a, b);
    } while (ok && FindNextFileA(search, &found));
    FindClose(search);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    return CopyTree(argv[1], argv[2]) ? 0 : 1;
}
