// The installation log as files on disk: the rollback log holds the header
// and only the lines written now, the final log every recorded line, byte for
// byte; known folders and lines differing only in letter case are recorded
// once or not at all. The shared text cases run here against the system's own
// case rules.
#include <windows.h>

#include "cases/install_text_cases.h"
#include "install/install_log.h"
#include "install/log_format.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/thread_texts.h"
#include "win/check.h"
#include "win/scratch.h"

static void PrepareState() {
    StringList* lists[] = {&app.logLines, &app.ResolvedFolders, &app.variableNames,
                           &app.variableValues, &app.workerRuns, &app.workerRegistrations};
    for (StringList* l : lists) ListCreate(*l, LIST_GROWTH);
    ListAppend(app.ResolvedFolders, "C:\\Program Files");
    ListAppend(app.ResolvedFolders, "C:\\windows");
    app.productName = (char*)"Quill Demo";
    app.productKeyName = (char*)"Quill Demo";  // equal names: both lines stay
    app.dialogSetOffset = 20;
    app.titleColor = 0xFF;
}

// What the recorder is asked, in order, and which lines that gives.
struct Recording {
    const char* prefix;
    const char* path;
    bool writeNow;
    bool skipKnown;
    const char* line;  // the line recorded, null for none
};

static const Recording kRecordings[] = {
    {"a", "c:\\PROGRAM FILES", true, true, 0},  // a known folder, any case
    {"a", "C:\\Program Files\\Quill", true, true, "a,\"C:\\Program Files\\Quill\"\n"},
    {"a", "C:\\Windows", true, false, "a,\"C:\\Windows\"\n"},  // no skip asked
    {"b", "C:\\Program Files\\Quill\\old.txt", false, false, "b,\"C:\\Program Files\\Quill\\old.txt\"\n"},
    {"b", "C:\\Program Files\\Quill\\new.txt", true, false, "b,\"C:\\Program Files\\Quill\\new.txt\"\n"},
    {"B", "c:\\program files\\quill\\NEW.TXT", true, false, 0},  // a duplicate by case
    {"a", "C:\\Program Files\\Quill", true, true, 0},
    {"g", "C:\\windows\\system32\\qmshared.dll", true, false, "g,\"C:\\windows\\system32\\qmshared.dll\"\n"},
    {"h", "C:\\users\\Public\\Desktop\\Quill.lnk", false, false, "h,\"C:\\users\\Public\\Desktop\\Quill.lnk\"\n"},
    {"e,1", "Software\\Quill", true, false, "e,1,\"Software\\Quill\"\n"},
    {"c,1,\"Software\\Quill\",\"Size\"", 0, false, false, "c,1,\"Software\\Quill\",\"Size\"\n"},
    {"e,0,\".qdoc\",1", 0, true, false, "e,0,\".qdoc\",1\n"},
};

static const char kHeader[] =
    "=== Quillmount log file ===\n"
    "Quill Demo\n"
    "Quill Demo\n"
    "1,0xC88C00,0x0,0x1000000,0x0,MS Sans Serif,0xFF,MS Sans Serif,0x0\n";

static const char kDeferred[] =
    "d,\"C:\\Program Files\\Quill\\cleanup.exe\",/quiet,,1,0,0\n"
    "f,C:\\Program Files\\Quill\\qm.dll,DllUnregisterServer,,,1,\n";

static void CheckRecording(CaseRun& run, const char* folder) {
    char rollbackPath[MAX_PATH], finalPath[MAX_PATH];
    snprintf(rollbackPath, sizeof rollbackPath, "%s\\QMT1.tmp", folder);
    snprintf(finalPath, sizeof finalPath, "%s\\uninstall.log", folder);
    HANDLE file = CreateRollbackLog(rollbackPath);
    run.Check(file != INVALID_HANDLE_VALUE, "rollback", 0, "created");

    RecordHeaderLines(file);
    static char wantRollback[4096], wantFinal[4096];
    snprintf(wantRollback, sizeof wantRollback, "%s", kHeader);
    snprintf(wantFinal, sizeof wantFinal, "%s", kHeader);
    for (const Recording& r : kRecordings) {
        RecordLogLine(file, r.prefix, r.path, r.writeNow, r.skipKnown);
        if (!r.line) continue;
        strcat(wantFinal, r.line);
        if (r.writeNow) strcat(wantRollback, r.line);
    }
    ListAppend(app.workerRuns, "\"C:\\Program Files\\Quill\\cleanup.exe\",/quiet,,1,0,0");
    ListAppend(app.workerRuns, "\"c:\\program files\\quill\\CLEANUP.EXE\",/QUIET,,1,0,0");  // same by case
    ListAppend(app.workerRegistrations, "C:\\Program Files\\Quill\\qm.dll,DllUnregisterServer,,,1,");
    RecordEntryLines(file, LOG_RUN, app.workerRuns);
    RecordEntryLines(file, LOG_CALL, app.workerRegistrations);
    strcat(wantRollback, kDeferred);
    strcat(wantFinal, kDeferred);
    CloseHandle(file);

    static char got[8192];
    ReadWholeFile(rollbackPath, got, sizeof got);
    run.Same(got, wantRollback, "rollback", 2);

    // A read-only log of an earlier installation is replaced.
    HANDLE old = CreateFileA(finalPath, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD written;
    WriteFile(old, "stale\nlines\nthat are longer than nothing\n", 40, &written, 0);
    CloseHandle(old);
    SetFileAttributesA(finalPath, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    WriteFinalLog(finalPath);
    ReadWholeFile(finalPath, got, sizeof got);
    run.Same(got, wantFinal, "final", 0);
    DWORD attributes = GetFileAttributesA(finalPath);
    run.Check(attributes != INVALID_FILE_ATTRIBUTES &&
                  !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)),
              "final", 1, "normal attributes");
    run.SameNumber(ListCount(app.logLines), CountLines(finalPath), "final", 2);

    ClearLogLines();
    run.SameNumber(ListCount(app.logLines), 0, "clear", 0);
    RecordLogLine(INVALID_HANDLE_VALUE, "b", "C:\\Program Files\\Quill\\new.txt", true, false);
    run.SameNumber(ListCount(app.logLines), 1, "clear", 1);
}

int main() {
    CaseRun run{PrintFailure, 0};
    run.Check(HeapStart() && BindArrayFunctions(), "setup", 0, "heap and arrays");
    RunAllInstallTextCases(run);
    PrepareState();
    char folder[MAX_PATH];
    MakeScratchFolder("test_install_log", folder, sizeof folder);
    CheckRecording(run, folder);
    RemoveTree(folder);
    ReleaseThreadTexts();
    ReleaseArrayFunctions();
    HeapFinish();
    return Finish(run, "test_install_log");
}
