// The uninstall driver: reading an installation log, the rollback of a
// failed or cancelled installation from its rollback log, and the silent
// removal of an installed product.
#include "install/log_format.h"
#include "state/app_state.h"
#include "uninstall/uninstall.h"
#include "uninstall/uninstall_worker.h"
#include "util/heap.h"

// Cuts the line that starts at *at, moving *at past its line feed; null
// when no line feed ends it.
static char* CutLine(char** at) {
    char* line = *at;
    char* end = line;
    while (*end && *end != '\n') ++end;
    if (*end != '\n') return 0;
    *end = 0;
    *at = end + 1;
    return line;
}

static void ReplaceText(char*& field, const char* text) {
    MemRelease(field);
    field = StrDuplicate(text);
}

// The whole file in one zero-filled block one byte longer than the file.
static char* ReadWholeFile(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    char* text = 0;
    if (size != INVALID_FILE_SIZE && !high && size < 0x7FFFFFFF) {
        text = (char*)MemAlloc((size_t)size + 1);
        DWORD read = 0;
        if (text && !ReadFile(file, text, size, &read, 0)) {
            MemRelease(text);
            text = 0;
        }
    }
    CloseHandle(file);
    return text;
}

bool ReadInstallationLog(const char* path) {
    MemRelease(app.logText);
    app.logText = ReadWholeFile(path);
    ListClear(app.logActions);
    if (!app.logText) return false;
    char* at = app.logText;
    char* header = CutLine(&at);
    if (!header || lstrcmpA(header, kLogHeaderLine) != 0) return false;
    char* name = CutLine(&at);
    char* keyName = name ? CutLine(&at) : 0;
    char* appearance = keyName ? CutLine(&at) : 0;
    if (!appearance) return false;
    ReplaceText(app.productName, name);
    ReplaceText(app.productKeyName, keyName);
    ReadAppearanceLine(appearance);
    // Only lines that a line feed ends are actions; a torn last line is not.
    for (char* line; (line = CutLine(&at));) ListAppend(app.logActions, line);
    return true;
}

// The log's lines undone on a thread without a window; returns when it ended.
static void UndoWithoutWindow() {
    DWORD id;
    HANDLE thread = CreateThread(0, 0, UninstallWorkerThread, 0, 0, &id);
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

// The installer undoing itself: the rollback log is read, deleted, and its
// lines undone.
static void RollBackInstallation() {
    char* path = StrDuplicate(app.rollbackLogPath);
    if (path && ReadInstallationLog(path)) {
        DeleteFileA(path);
        UndoWithoutWindow();
    }
    MemRelease(path);
}

void RemoveSilently(const char* logPath) {
    if (!logPath || !ReadInstallationLog(logPath)) return SetExitCode(EXIT_CANNOT_RUN);
    app.removingSilently = 1;
    UndoWithoutWindow();
    RemoveSelf();
}

void RunUninstall(bool silent, const char* logPath) {
    if (silent)
        RollBackInstallation();
    else
        RunInteractiveUninstall(logPath);
}
