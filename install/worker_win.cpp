// The install worker thread: the start (variables, logs, the mapped program
// and the uninstaller's image), the phases in their fixed order, and the end
// that either completes the installation or rolls it back.
#include "install/worker.h"

#include "install/file_copy.h"
#include "install/install_log.h"
#include "install/restart_files.h"
#include "install/shared_counts.h"
#include "install/variable_passes.h"
#include "install/worker_phases.h"
#include "install/worker_view.h"
#include "package/format.h"
#include "package/script.h"
#include "state/app_state.h"
#include "uninstall/uninstall.h"
#include "util/heap.h"
#include "util/text.h"
#include "util/thread_texts.h"

#include <ole2.h>

struct InstallRun {
    char* uninstallerPath;
    char* finalLogPath;
    char* stubPath;
    MappedProgram program;
    bool finished;
};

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

static bool MapProgram(MappedProgram& program) {
    program = MappedProgram{};
    DWORD high = 0;
    DWORD size = GetFileSize(app.selfFile, &high);
    if (size == INVALID_FILE_SIZE || high || size < 64) return false;
    HANDLE mapping = CreateFileMappingA(app.selfFile, 0, PAGE_READONLY, 0, 0, 0);
    if (!mapping) return false;
    program.view = (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    CloseHandle(mapping);
    if (!program.view) return false;
    program.size = size;
    ProgramHeader header;
    ParseProgramHeader(program.view, header);
    program.packageStart = header.packageStart;
    if (program.packageStart > size) program.packageStart = size;
    return true;
}

// The uninstaller is this program without its package.
static void WriteStubCopy(const InstallRun& run) {
    HANDLE stub = CreateFileA(run.stubPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                              FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY, 0);
    if (stub == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(stub, run.program.view, run.program.packageStart, &written, 0);
    CloseHandle(stub);
}

static bool Start(InstallRun& run) {
    ComputeResultPaths(run);
    ExpandVariableValues();
    ClearLogLines();
    MemRelease(app.rollbackLogPath);
    app.rollbackLogPath = TemporaryName();
    run.stubPath = TemporaryName();
    if (!app.rollbackLogPath || !run.stubPath) return false;
    app.rollbackLogFile = CreateRollbackLog(app.rollbackLogPath);
    RecordHeaderLines(app.rollbackLogFile);
    if (!MapProgram(run.program)) return false;
    WriteStubCopy(run);
    return true;
}

static bool RunPhases(InstallRun& run) {
    if (!CopyPackageFiles(run.program)) return false;
    AfterFiles(run.uninstallerPath, run.finalLogPath);
    return CreateShortcuts() && WriteRegistryEntries() && WriteIniEntries() && WriteFileAssociations() &&
           FinishInstallation(run.uninstallerPath);
}

static void Complete(const InstallRun& run) {
    if (app.uninstallSupport) {
        WriteFinalLog(run.finalLogPath);
        DeleteFileA(app.rollbackLogPath);
        SetFileAttributesA(run.uninstallerPath, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(run.uninstallerPath);
        MoveFileA(run.stubPath, run.uninstallerPath);
    } else {
        DeleteFileA(app.rollbackLogPath);
    }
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
    if (run.program.view) UnmapViewOfFile(run.program.view);
    if (run.finished) {
        Complete(run);
    } else {
        // A cancel has said so before it stopped the worker.
        if (app.exitCode != EXIT_CANCELLED) SetExitCode(EXIT_FAILED);
        RollBack(run);
    }
    ReportWorkerEnd(run.finished);
    MemRelease(run.uninstallerPath);
    MemRelease(run.finalLogPath);
    MemRelease(run.stubPath);
}

DWORD WINAPI InstallWorkerThread(void* pageWindow) {
    OleInitialize(0);
    MSG msg;
    PeekMessageA(&msg, 0, WM_USER, WM_USER, PM_NOREMOVE);
    OpenWorkerView((HWND)pageWindow);
    InstallRun run = {};
    if (Start(run)) run.finished = RunPhases(run);
    End(run);
    CloseWorkerView();
    OleUninitialize();
    ReleaseThreadTexts();
    return 0;
}
