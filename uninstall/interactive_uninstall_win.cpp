// The uninstaller run by its user: the installed uninstaller asks, copies
// itself to the temporary folder and starts the copy with its log; the copy
// shows the uninstall dialog, whose worker removes the product, and removes
// itself afterwards.
#include "install/log_format.h"
#include "install/product_lock.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "uninstall/uninstall.h"
#include "uninstall/uninstall_view.h"
#include "uninstall/uninstall_worker.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

enum { TEMP_NAME_ROOM = 262 };

static const char kRemoveQuestion[] = "Are you sure you want to completely remove %s?";
static const char kCopyFailed[] = "The uninstaller could not be copied to the temporary folder %s.\n%s";
static const char kStartFailed[] = "The uninstaller copy %s could not be started.\n%s";

// The copy is started with its log: a second token of eight characters or
// more that ends in ".log".
static bool IsTemporaryCopy() {
    if (app.argc < 2) return false;
    const char* log = app.argv[1];
    size_t n = StrLength(log);
    return n >= 8 && lstrcmpiA(log + n - 4, ".log") == 0;
}

static void ReportCopyFailure(const char* format, const char* path) {
    DWORD error = GetLastError();
    MessageBoxArgs(0, app.captionText, format, path, SystemErrorText(error), MB_ICONERROR);
}

// The copy runs from the temporary folder with the log as its argument;
// false when it could not be started.
static bool StartCopy(const char* copy, const char* logPath) {
    char* commandLine = Join(copy, " \"", logPath, "\"");
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_FORCEONFEEDBACK;
    PROCESS_INFORMATION process = {};
    bool started = commandLine && CreateProcessA(0, commandLine, 0, 0, FALSE,
                                                 CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP |
                                                     NORMAL_PRIORITY_CLASS,
                                                 0, app.tempDir, &start, &process);
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    MemRelease(commandLine);
    return started;
}

// A copy that cannot be made or started is reported and not left behind.
static void StartTemporaryCopy(const char* logPath) {
    char* copy = (char*)MemAlloc(StrLength(app.tempDir) + TEMP_NAME_ROOM);
    SetExitCode(EXIT_CANNOT_RUN);
    if (!copy) return;
    if (!GetTempFileNameA(app.tempDir, "QMT", 0, copy)) {
        ReportCopyFailure(kCopyFailed, app.tempDir);
    } else if (!CopyFileA(app.modulePath, copy, FALSE)) {
        ReportCopyFailure(kCopyFailed, app.tempDir);
        DeleteFileA(copy);
    } else if (!StartCopy(copy, logPath)) {
        ReportCopyFailure(kStartFailed, copy);
        DeleteFileA(copy);
    } else {
        SetExitCode(EXIT_DONE);  // the copy carries on
    }
    MemRelease(copy);
}

static void SetUninstallText(int number, const char* text) {
    ListSet(app.pages[PAGE_UNINSTALL].texts[app.currentLanguage], number, text ? text : "");
}

static void SetUninstallTexts() {
    app.pages[PAGE_UNINSTALL].dialogId = PAGE_TYPE_UNINSTALL + app.dialogSetOffset;
    SetUninstallText(PAGE_TEXT_CAPTION, app.captionText);
    SetUninstallText(1, "Application Removal");
    char* description = (char*)MemAlloc(64 + StrLength(app.productName));
    if (description)
        wsprintfA(description, "Please wait while the %s is removed from your computer.", app.productName);
    SetUninstallText(2, description);
    MemRelease(description);
    SetUninstallText(UNINSTALL_TEXT_PRODUCT, app.productName);
}

static void FormatCaption() {
    MemRelease(app.captionText);
    app.captionText = (char*)MemAlloc(16 + StrLength(app.productKeyName));
    if (app.captionText) wsprintfA(app.captionText, "%s Uninstall", app.productKeyName);
}

void RunInteractiveUninstall(const char* path) {
    if (!path || !ReadInstallationLog(path)) return SetExitCode(EXIT_CANNOT_RUN);
    CreateUninstallLook();
    FormatCaption();
    if (!LockProduct(app.captionText)) {
        SetExitCode(EXIT_CANNOT_RUN);
        if (IsTemporaryCopy()) RemoveSelf();
    } else if (IsTemporaryCopy()) {
        SetUninstallTexts();
        ShowUninstallDialog();
        RemoveSelf();
        if (WaitForSingleObject(app.uninstallDoneEvent, 0) != WAIT_OBJECT_0) SetExitCode(EXIT_CANCELLED);
    } else if (MessageBoxArgs(0, app.captionText, kRemoveQuestion, app.productName,
                              MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The copy takes the lock over.
        UnlockProduct();
        StartTemporaryCopy(path);
    } else {
        SetExitCode(EXIT_CANCELLED);
    }
}
