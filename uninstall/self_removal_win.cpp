// Self-removal of the temporary uninstaller copy: a hidden batch script in
// the temporary folder deletes the copy once its process has ended, then
// deletes itself.
#include "uninstall/uninstall.h"

#include "state/app_state.h"
#include "util/heap.h"
#include "util/text.h"

static char* SelfRemovalScript(const char* program, const char* script) {
    char* head = Join("@echo off\r\n:try\r\ndel \"", program, "\"\r\nif exist \"", program);
    char* tail = Join("\" goto try\r\ndel \"", script, "\"");
    char* content = head && tail ? Join(head, tail) : 0;
    MemRelease(head);
    MemRelease(tail);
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
