// The install worker thread: the start (variables, logs, the mapped program
// and the uninstaller's image), the phases in their fixed order, and the end
// that either completes the installation or rolls it back.
#include "install/worker.h"

#include "install/file_copy.h"
#include "install/install_log.h"
#include "install/log_format.h"
#include "install/obsolete_files.h"
#include "install/program_view.h"
#include "install/registry_entries.h"
#include "install/restart_files.h"
#include "install/shared_counts.h"
#include "install/variable_passes.h"
#include "install/worker_phases.h"
#include "install/worker_view.h"
#include "package/format.h"
#include "package/script.h"
#include "package/signature.h"
#include "state/app_state.h"
#include "system/file_moves.h"
#include "uninstall/uninstall.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"
#include "util/thread_texts.h"

#include <ole2.h>

struct InstallRun {
    char* uninstallerPath;
    char* finalLogPath;
    char* stubPath;
    ProgramView view;
    bool stubWhole;  // the uninstaller's image was written in full
    bool upgrade;    // an earlier installation's log lines were kept
    bool finished;
};

static const char kNoRollbackLog[] =
    "Setup cannot write its rollback log %s, so a failed installation could not be undone. "
    "Nothing has been installed.\n\n%s";

static char* TemporaryName() {
    char* name = (char*)MemAlloc(StrLength(app.tempDir) + 262);
    if (name) GetTempFileNameA(app.tempDir, "QMT", 0, name);
    return name;
}

// Both paths come from the values as the script and the pages left them,
// before the values are expanded into each other.
static void ComputeResultPaths(InstallRun& run) {
    const char* installPath = GetVariable("%InstallPath%");
    const char* uninstaller = GetVariable("%UninstallerFileName%");
    run.uninstallerPath = Combine(installPath ? installPath : "", uninstaller ? uninstaller : "");
    char* base = BaseName(uninstaller ? uninstaller : "");
    char* logName = Join(base, ".log");
    run.finalLogPath = Combine(installPath ? installPath : "", logName);
    MemRelease(logName);
    MemRelease(base);
}

// The uninstaller is this program without its package.
static bool WriteStubCopy(InstallRun& run) {
    HANDLE stub = CreateFileA(run.stubPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                              FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY, 0);
    if (stub == INVALID_HANDLE_VALUE) return false;
    bool whole = true;
    for (DWORD at = 0, n; whole && at < run.view.packageStart; at += n) {
        DWORD available = 0, written = 0;
        const BYTE* bytes = ViewBytes(run.view, at, VIEW_GRANULE, &available);
        n = run.view.packageStart - at < available ? run.view.packageStart - at : available;
        whole = bytes && WriteFile(stub, bytes, n, &written, 0) && written == n;
    }
    // An image signed on its own gets back the headers it was signed with.
    BYTE headers[SIGNATURE_HEADERS_SIZE];
    DWORD available = 0, written = 0;
    const BYTE* first = whole ? ViewBytes(run.view, 0, sizeof headers, &available) : 0;
    if (first && available >= sizeof headers && run.view.packageStart >= sizeof headers) {
        MemMove(headers, first, sizeof headers);
        if (RestoreSignedImage(headers, sizeof headers, run.view.packageStart))
            whole = SetFilePointer(stub, 0, 0, FILE_BEGIN) == 0 &&
                    WriteFile(stub, headers, sizeof headers, &written, 0) && written == sizeof headers;
    }
    CloseHandle(stub);
    return whole;
}

bool PackageFilesAreSound() {
    ProgramView view;
    if (!OpenProgramView(view)) return true;  // not damage: the worker reports it
    bool sound = FileTableIsSound(view);
    CloseProgramView(view);
    return sound;
}

// Without a rollback log that takes its lines nothing could be undone, so
// nothing is begun.
static bool OpenRollbackLog() {
    app.rollbackLogFile = CreateRollbackLog(app.rollbackLogPath);
    DWORD error = GetLastError();
    RecordHeaderLines(app.rollbackLogFile);
    if (RollbackLogWritten()) return true;
    if (app.rollbackLogFile != INVALID_HANDLE_VALUE) error = ERROR_DISK_FULL;
    app.installWithoutErrors = 0;
    MessageBoxArgs(WorkerPage(), app.windowCaption, kNoRollbackLog, app.rollbackLogPath, SystemErrorText(error),
                   MB_ICONERROR);
    return false;
}

static bool Start(InstallRun& run) {
    ComputeResultPaths(run);
    ExpandVariableValues();
    ClearLogLines();
    RollBackAbandoned();
    MemRelease(app.rollbackLogPath);
    app.rollbackLogPath = TemporaryName();
    run.stubPath = TemporaryName();
    if (!app.rollbackLogPath || !run.stubPath || !OpenRollbackLog()) return false;
    if (app.uninstallSupport) run.upgrade = KeepEarlierLogLines(run.finalLogPath);
    // Named in the rollback log, the image goes with any rollback, also
    // that of a run that died.
    RecordRollbackLine(kFileLine, run.stubPath);
    if (!OpenProgramView(run.view)) return false;
    run.stubWhole = WriteStubCopy(run);
    return true;
}

static bool RunPhases(InstallRun& run) {
    return RemoveObsoleteFiles() && CopyPackageFiles(run.view) && AfterFiles(run.uninstallerPath, run.finalLogPath) &&
           CreateShortcuts() && WriteRegistryEntries() && WriteIniEntries() && WriteFileAssociations() &&
           FinishInstallation();
}

// Moves the stub copy to side and checks that it arrived whole.
static bool StageUninstaller(const InstallRun& run, const char* side) {
    DWORD64 size;
    return run.stubWhole && MoveReplacing(run.stubPath, side) && ReadFileFacts(side, &size, 0) &&
           size == run.view.packageStart;
}

// The uninstaller, its log and the uninstall entry exist together or not at
// all: an entry never points at a missing or cut uninstaller, and an
// uninstaller never lacks its log. Both files are made whole beside their
// places before either replaces anything, so an upgrade that cannot place
// them leaves the earlier uninstaller, log and entry able to remove what the
// earlier version installed. False when they could not be made; the
// installation then counts as one with errors.
static bool PlaceUninstaller(const InstallRun& run) {
    const char* path = run.uninstallerPath;
    // First, as the log names the entry. After a failed upgrade it still
    // points at the earlier uninstaller, in the same place.
    WriteUninstallEntry(path);
    char* uninstallerSide = Join(path, ".qmnew");
    char* logSide = Join(run.finalLogPath, ".qmnew");
    bool staged = uninstallerSide && logSide && WriteFinalLog(logSide) && StageUninstaller(run, uninstallerSide);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA(run.finalLogPath, FILE_ATTRIBUTE_NORMAL);
    // Either order of the two moves leaves a working pair should the second fail.
    bool placed = staged && MoveReplacing(logSide, run.finalLogPath) && MoveReplacing(uninstallerSide, path);
    if (uninstallerSide) DeleteFileA(uninstallerSide);
    if (logSide) DeleteFileA(logSide);
    MemRelease(uninstallerSide);
    MemRelease(logSide);
    if (!placed && !run.upgrade) {
        // Also the values the registry phase wrote under the entry's key (its
        // size, location, quiet removal): without the uninstaller they mislead.
        RemoveUninstallEntry();
        DeleteFileA(path);
        DeleteFileA(run.finalLogPath);
    }
    return placed;
}

static void Complete(const InstallRun& run) {
    if (app.uninstallSupport && !PlaceUninstaller(run)) app.installWithoutErrors = 0;
    DeleteFileA(app.rollbackLogPath);
    DeleteFileA(run.stubPath);
    for (int i = 0; i < ListCount(app.replaceAtReboot); ++i) {
        const char* target = ListGet(app.replaceTargets, i);
        ReplaceAtRestart(ListGet(app.replaceAtReboot, i), target);
        const char* shared = ListGet(app.replaceShared, i);
        if (shared && shared[0] == '1' && !shared[1]) ChangeSharedCount(target, false);
    }
}

static void RollBack(const InstallRun& run) {
    if (run.stubPath) DeleteFileA(run.stubPath);
    for (int i = 0; i < ListCount(app.replaceAtReboot); ++i) DeleteFileA(ListGet(app.replaceAtReboot, i));
    ListClear(app.replaceAtReboot);
    if (app.rollbackLogPath) RunUninstall(true);
}

static void End(InstallRun& run) {
    if (app.rollbackLogFile && app.rollbackLogFile != INVALID_HANDLE_VALUE) CloseHandle(app.rollbackLogFile);
    app.rollbackLogFile = 0;
    if (run.finished) {
        Complete(run);
    } else {
        // A cancel has said so before it stopped the worker.
        if (app.exitCode != EXIT_CANCELLED) SetExitCode(EXIT_FAILED);
        RollBack(run);
    }
    EndObsoleteFiles(run.finished);
    CloseProgramView(run.view);
    ReportWorkerEnd(run.finished);
    MemRelease(run.uninstallerPath);
    MemRelease(run.finalLogPath);
    MemRelease(run.stubPath);
}

// Only the shortcuts need COM on this thread; starting OLE makes a hidden
// window and costs a product without shortcuts more than its files do.
DWORD WINAPI InstallWorkerThread(void* pageWindow) {
    bool ole = ListCount(app.shortcuts) > 0;
    if (ole) OleInitialize(0);
    MSG msg;
    PeekMessageA(&msg, 0, WM_USER, WM_USER, PM_NOREMOVE);
    OpenWorkerView((HWND)pageWindow);
    InstallRun run = {};
    if (Start(run)) run.finished = RunPhases(run);
    End(run);
    CloseWorkerView();
    if (ole) OleUninitialize();
    ReleaseThreadTexts();
    return 0;
}
