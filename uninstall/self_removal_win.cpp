// Self-removal of the temporary uninstaller copy: a hidden batch script in
// the temporary folder deletes the copy once its process has ended, then
// deletes itself.
#include "uninstall/uninstall.h"

#include "state/app_state.h"
#include "util/heap.h"
#include "util/text.h"

// Appends tail to *content, releasing the old text (null stays null).
static void Append(char** content, char* tail) {
    char* joined = *content && tail ? Join(*content, tail) : 0;
    MemRelease(*content);
    MemRelease(tail);
    *content = joined;
}

// The folders a silent removal left for the script (ownFolders, deepest
// first) are removed once the program is gone; a folder that is not empty stays.
static char* SelfRemovalScript(const char* program, const char* script) {
    char* content = Join("@echo off\r\n:try\r\ndel \"", program, "\"\r\nif exist \"", program);
    Append(&content, StrDuplicate("\" goto try\r\n"));
    for (int i = 0; i < ListCount(app.ownFolders); ++i)
        Append(&content, Join("rd \"", ListGet(app.ownFolders, i), "\"\r\n"));
    Append(&content, Join("del \"", script, "\""));
    return content;
}

static bool WriteScript(const char* path, const char* content) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                              FILE_FLAG_WRITE_THROUGH | FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(file, content, (DWORD)StrLength(content), &written, 0);
    CloseHandle(file);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return true;
}

void RemoveSelf() {
    char* script = Combine(app.tempDir, "delself.bat");
    char* content = script ? SelfRemovalScript(app.modulePath, script) : 0;
    if (content && WriteScript(script, content)) {
        STARTUPINFOA start = {};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESHOWWINDOW;
        start.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION process = {};
        if (CreateProcessA(0, script, 0, 0, FALSE, DETACHED_PROCESS | NORMAL_PRIORITY_CLASS, 0, 0,
                           &start, &process)) {
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
    }
    MemRelease(content);
    MemRelease(script);
}
