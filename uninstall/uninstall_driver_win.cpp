// The uninstall driver: reading an installation log, the rollback of a
// failed or cancelled installation from its rollback log, and the silent
// removal of an installed product.
#include "install/log_format.h"
#include "install/product_lock.h"
#include "state/app_state.h"
#include "uninstall/uninstall.h"
#include "uninstall/uninstall_worker.h"
#include "util/heap.h"
#include "util/text.h"

static void ReplaceText(char*& field, const char* text) {
    MemRelease(field);
    field = StrDuplicate(text);
}

char* ReadWholeFile(const char* path) {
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

bool ReadInstallationLog(const char* path, bool adoptHeader) {
    MemRelease(app.logText);
    app.logText = ReadWholeFile(path);
    ListClear(app.logActions);
    if (!app.logText) return false;
    char* at = app.logText;
    char* header = CutLogLine(&at);
    if (!header || lstrcmpA(header, kLogHeaderLine) != 0) return false;
    char* name = CutLogLine(&at);
    char* keyName = name ? CutLogLine(&at) : 0;
    char* appearance = keyName ? CutLogLine(&at) : 0;
    if (!appearance) return false;
    if (adoptHeader) {
        ReplaceText(app.productName, name);
        ReplaceText(app.productKeyName, keyName);
        ReadAppearanceLine(appearance);
    }
    // Only lines that a line feed ends are actions; a torn last line is not.
    for (char* line; (line = CutLogLine(&at));) ListAppend(app.logActions, line);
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

// Undoes a rollback log on a thread without a window, waiting for it, and
// deletes the log, also one that cannot be read.
static void RollBackLog(const char* path, bool adoptHeader) {
    if (path && ReadInstallationLog(path, adoptHeader)) UndoWithoutWindow();
    if (path) DeleteFileA(path);
}

// The installer undoing itself from its own rollback log.
static void RollBackInstallation() {
    char* path = StrDuplicate(app.rollbackLogPath);
    RollBackLog(path, true);
    MemRelease(path);
}

void RemoveSilently(const char* logPath) {
    if (!logPath || !ReadInstallationLog(logPath)) return SetExitCode(EXIT_CANNOT_RUN);
    if (!LockProduct(app.productName)) return SetExitCode(EXIT_CANNOT_RUN);
    app.removingSilently = 1;
    UndoWithoutWindow();
    RemoveSelf();
}

// A rollback log of this product that nobody holds open: its writer died
// before it could finish or roll back. The writer holds it for writing, so
// a reader that does not share writing cannot open it while it lives.
static bool AbandonedLogOfProduct(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    char head[1024] = {};
    DWORD got = 0;
    ReadFile(file, head, sizeof head - 1, &got, 0);
    CloseHandle(file);
    char* at = head;
    return CutHeaderOfProduct(&at, app.productKeyName);
}

void RollBackAbandoned() {
    char* pattern = Combine(app.tempDir, "QMT*.tmp");
    WIN32_FIND_DATAA found;
    HANDLE search = pattern ? FindFirstFileA(pattern, &found) : INVALID_HANDLE_VALUE;
    MemRelease(pattern);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char* path = Combine(app.tempDir, found.cFileName);
        if (path && AbandonedLogOfProduct(path)) RollBackLog(path, false);
        MemRelease(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // What those rollbacks left is theirs, not this run's.
    ListClear(app.leftovers);
    ListClear(app.deleteAtReboot);
    ListClear(app.logActions);
    ResetEvent(app.uninstallDoneEvent);
}

void RunUninstall(bool silent, const char* logPath) {
    if (silent)
        RollBackInstallation();
    else
        RunInteractiveUninstall(logPath);
}
