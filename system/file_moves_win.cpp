// Moving over an existing file and reading a file's facts on every system.
#include "system/file_moves.h"

MoveFileExFunction NtMoveFileEx() {
    if (GetVersion() & 0x80000000) return 0;
    return (MoveFileExFunction)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"), "MoveFileExA");
}

bool MoveReplacing(const char* source, const char* target) {
    MoveFileExFunction move = NtMoveFileEx();
    if (move) return move(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != FALSE;
    // MoveFileA also moves a file to another drive, but never over a file.
    DeleteFileA(target);
    return MoveFileA(source, target) != FALSE;
}

bool ReadFileFacts(const char* path, DWORD64* size, FILETIME* written) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    if (size) *size = ((DWORD64)found.nFileSizeHigh << 32) | found.nFileSizeLow;
    if (written) *written = found.ftLastWriteTime;
    return true;
}
