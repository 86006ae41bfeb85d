// The shared helper and start-up cases against the Windows implementations
// (private heap, common-controls arrays, the system's case folding), plus what
// only exists on Windows: folders on disk, the mode test, error texts.
#include <windows.h>

#include "cases/startup_cases.h"
#include "cases/util_cases.h"
#include "startup/mode.h"
#include "util/disk.h"
#include "util/charcase.h"
#include "util/messages.h"
#include "util/run_log.h"
#include "win/check.h"
#include "win/scratch.h"

static void WriteFile(const char* path, const char* text) {
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD n;
    ::WriteFile(f, text, lstrlenA(text), &n, 0);
    CloseHandle(f);
}

static void RunDiskCases(CaseRun& run, const char* root) {
    char folder[MAX_PATH], file[MAX_PATH], sub[MAX_PATH];
    wsprintfA(folder, "%s\\only-files", root);
    wsprintfA(file, "%s\\only-files\\a.txt", root);
    wsprintfA(sub, "%s\\with-folder\\sub", root);
    CreateDirectoryA(folder, 0);
    WriteFile(file, "x");
    run.Check(FolderIsEmpty(folder, false), "folder-is-empty", 0, "files only: no subfolders");
    run.Check(!FolderIsEmpty(folder, true), "folder-is-empty", 1, "files only: has entries");
    char withFolder[MAX_PATH];
    wsprintfA(withFolder, "%s\\with-folder\\", root);
    CreateDirectoryA(withFolder, 0);
    CreateDirectoryA(sub, 0);
    run.Check(!FolderIsEmpty(withFolder, false), "folder-is-empty", 2, "has a subfolder");
    run.Check(FolderIsEmpty(sub, true), "folder-is-empty", 3, "empty folder");
    run.Check(FolderIsEmpty("C:\\no\\such\\folder", true), "folder-is-empty", 4, "missing");

    const char* present[] = {"C:", "C:\\", "c:\\.", "C:\\windows\\", file};
    int i = 0;
    for (const char* p : present) run.Check(PathExists(p), "path-exists", i++, p);
    run.Check(!PathExists("C:\\no\\such\\thing"), "path-exists", i, "missing path");
    DWORD error = GetLastError();
    run.Check(error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND, "path-exists", i + 1,
              "the search's error survives");
}

static void RunModeCases(CaseRun& run, const char* root) {
    struct { const char* name; const char* content; bool log; } cases[] = {
        {"exact.log", "=== Quillmount log file ===\r\nMore\r\n", true},
        {"case.log", "=== QUILLMOUNT LOG FILE ===\r\n", true},
        {"bare.log", "=== Quillmount log file ===", true},
        {"short.log", "=== Quillmount log", false},
        {"other.log", "=== Quillmount log fila ===\r\n", false},
        {"empty.log", "", false},
    };
    int i = 0;
    char path[MAX_PATH];
    for (auto& c : cases) {
        wsprintfA(path, "%s\\%s", root, c.name);
        WriteFile(path, c.content);
        run.Check(IsInstallationLog(path) == c.log, "mode-test", i++, c.name);
    }
    wsprintfA(path, "%s\\missing.log", root);
    run.Check(!IsInstallationLog(path), "mode-test", i, "missing file is not a log");
}

// The run's log: lines appended after what the file held, line breaks
// inside a line made blanks, action lines in words; without boxes every
// style of box gets its safe answer, and question and answer are logged.
static void RunLogCases(CaseRun& run, const char* root) {
    char path[MAX_PATH];
    wsprintfA(path, "%s\\run log.txt", root);
    WriteFile(path, "earlier\r\n");
    run.Check(OpenRunLog(path), "run-log", 0, "the log opens");
    RunLog("a\r\nb", 0, " c\n");
    RunLogNumber("code %lu", 3010);
    RunLogAction("", "b,\"C:\\x\"\n");
    RunLogAction("Undoing ", "e,2,\"K\",1\n");
    RunLogAction("", "=== Quillmount log file ===\n");
    SetNoBoxes();
    struct { UINT style; int answer; } boxes[] = {
        {MB_YESNO | MB_ICONERROR, IDNO}, {MB_OKCANCEL | MB_ICONERROR, IDCANCEL},
        {MB_OK | MB_ICONEXCLAMATION, IDOK}, {MB_YESNOCANCEL, IDNO}, {MB_RETRYCANCEL, IDCANCEL}};
    int i = 0;
    for (auto& b : boxes) run.SameNumber(MessageBoxArgs(0, "Caption", "Go on with %s?", "x", b.style), b.answer, "no-boxes", i++);
    char text[2048] = {};
    run.Check(ReadWholeFile(path, text, sizeof text), "run-log", 1, "the log reads back");
    run.Same(text,
             "earlier\r\na  b c\r\ncode 3010\r\nfile: \"C:\\x\"\r\nUndoing registry key: 2,\"K\",1\r\n"
             "Question: Go on with x?\r\nAnswered without a box: No\r\n"
             "Question: Go on with x?\r\nAnswered without a box: Cancel\r\n"
             "Message: Go on with x?\r\nAnswered without a box: OK\r\n"
             "Question: Go on with x?\r\nAnswered without a box: No\r\n"
             "Question: Go on with x?\r\nAnswered without a box: Cancel\r\n",
             "run-log", 2);
}

// The folding of a single character answers as the system's does for every
// byte of the code page, the ASCII ones it folds itself included.
static void RunFoldingCases(CaseRun& run) {
    for (int c = 1; c < 256; ++c) {
        char system[2] = {(char)c, 0};
        CharUpperA(system);
        run.SameNumber((BYTE)UpperChar((char)c), (BYTE)system[0], "upper-char", c);
    }
}

int main() {
    CaseRun run{PrintFailure, 0};
    run.Check(HeapStart(), "heap", 0, "private heap created");
    run.Check(BindArrayFunctions(), "arrays", 0, "all 21 entry points bound");
    run.Check(BindArrayFunctions(), "arrays", 1, "binding twice succeeds at once");
    RunAllUtilCases(run);
    RunFoldingCases(run);
    RunCommandLineCases(run);
    RunOptionCases(run);
    RunLogPathCases(run);

    char root[MAX_PATH];
    GetTempPathA(MAX_PATH, root);
    lstrcatA(root, "qm-util-test");
    CreateDirectoryA(root, 0);
    RunDiskCases(run, root);
    RunModeCases(run, root);

    const char* text = SystemErrorText(ERROR_FILE_NOT_FOUND);
    run.Check(text && text[0], "system-error-text", 0, "the system has a text for error 2");
    run.Same(SystemErrorText(0x2FFFFFFF), "", "system-error-text", 1);
    // Last: the no-boxes mode stays on for the rest of the process.
    RunLogCases(run, root);

    ReleaseArrayFunctions();
    HeapFinish();
    return Finish(run, "test_util");
}
