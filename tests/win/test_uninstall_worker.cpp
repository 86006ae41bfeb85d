// The uninstall worker without a window, as the rollback of an installation
// runs it: a real log read by the driver's reader, then every kind of action
// line undone from the last to the first against real files, registry keys,
// a probe program and a test library; the reader's refusals; and the same
// worker in a silent removal.
#include <windows.h>

#include "install/shared_counts.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "uninstall/uninstall_worker.h"
#include "win/check.h"
#include "win/scratch.h"

static void Fail(const char* group, int index, const char* detail) { PrintFailure(group, index, detail); }

// This is the root for every path the cases build. main fills it before any case runs.
static char scratch[MAX_PATH];
// The cases create Sub, Full and Values below this key.
static const char kKey[] = "Software\\QmUninstallWorkerTest";

static void Path(char* out, const char* name) { snprintf(out, MAX_PATH, "%s\\%s", scratch, name); }

// The single byte keeps the file from being empty.
static void MakeFile(const char* path) {
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD n;
    WriteFile(f, "x", 1, &n, 0);
    CloseHandle(f);
}

static bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

static void WriteText(const char* path, const char* text) {
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD n;
    WriteFile(f, text, lstrlenA(text), &n, 0);
    CloseHandle(f);
}

static void SetValue(const char* key, const char* name) {
    HKEY k;
    RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, 0, 0, KEY_ALL_ACCESS, 0, &k, 0);
    // The size of 2 stores "v" together with its terminator.
    RegSetValueExA(k, name, 0, REG_SZ, (const BYTE*)"v", 2);
    RegCloseKey(k);
}

static bool KeyExists(const char* key) {
    HKEY k;
    // Any error from opening the key, not just a missing key, counts as absent.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k)) return false;
    RegCloseKey(k);
    return true;
}

static bool ValueExists(const char* key, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &k)) return false;
    bool found = RegQueryValueExA(k, name, 0, 0, 0, 0) == 0;
    RegCloseKey(k);
    return found;
}

// The worker runs on its own thread, as it does in the program. Its exit code is returned, and 99
// remains only if the code cannot be read.
static DWORD RunWorker() {
    DWORD id, result = 99;
    HANDLE thread = CreateThread(0, 0, UninstallWorkerThread, 0, 0, &id);
    WaitForSingleObject(thread, INFINITE);
    GetExitCodeThread(thread, &result);
    CloseHandle(thread);
    return result;
}

static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// The header has four lines: the marker, the product name, the key name and the appearance line.
// The refusals below show that a log without the appearance line is not read.
static const char kHeader[] =
    "=== Quillmount log file ===\nAcme Tools\nAcmeTools\n0,0xC88C00,0x2000000,0x1000000,0x0,Tahoma,0x0,Tahoma,0x0\n";

static void CheckEveryKind(CaseRun& run) {
    char emptyFolder[MAX_PATH], usedFolder[MAX_PATH], foreign[MAX_PATH], file[MAX_PATH], kept[MAX_PATH],
        shortcut[MAX_PATH], held[MAX_PATH], shared[MAX_PATH], probe[MAX_PATH], probeLog[MAX_PATH],
        library[MAX_PATH], callLog[MAX_PATH], log[MAX_PATH];
    Path(emptyFolder, "empty");
    Path(usedFolder, "used");
    Path(foreign, "used\\foreign.txt");
    Path(file, "used\\file.txt");
    Path(kept, "kept.txt");
    Path(shortcut, "acme.lnk");
    Path(held, "held.dll");
    Path(shared, "shared.dll");
    Path(probeLog, "probe.log");
    Path(callLog, "call.log");
    Path(log, "install.log");
    ToolPath("probe.exe", probe, sizeof probe);
    ToolPath("calltarget.dll", library, sizeof library);
    SetEnvironmentVariableA("QM_PROBE_LOG", probeLog);
    SetEnvironmentVariableA("QM_CALL_LOG", callLog);
    CreateDirectoryA(emptyFolder, 0);
    CreateDirectoryA(usedFolder, 0);
    MakeFile(foreign);
    MakeFile(file);
    MakeFile(kept);
    MakeFile(shortcut);
    MakeFile(held);
    MakeFile(shared);
    // Being read-only must not stop the worker from deleting the file.
    SetFileAttributesA(file, FILE_ATTRIBUTE_READONLY);
    // Because kept is listed as awaiting replacement, the worker leaves it even though a b line
    // names it.
    ListAppend(app.replaceTargets, kept);
    // Another product counts the shared file too: it stays, unasked.
    ChangeSharedCount(shared, false);
    // Each false call raises the count: 0 becomes 1, then 2. The worker's g line lowers it to 1,
    // so the file still counts for someone and stays.
    ChangeSharedCount(shared, false);
    char sub[128], full[128], values[128];
    snprintf(sub, sizeof sub, "%s\\Sub", kKey);
    snprintf(full, sizeof full, "%s\\Full", kKey);
    snprintf(values, sizeof values, "%s\\Values", kKey);
    SetValue(sub, "Name");
    SetValue(full, "A");
    SetValue(values, "Other");

    static char text[8192];
    int n = snprintf(text, sizeof text, "%s", kHeader);
    // Undo runs from the last line to the first. The f and d lines therefore run first, and the
    // files inside "used" are gone before the a lines reach the folders. The Sub values go before
    // the e line for Sub, and both happen before the e line for the root key.
    n += snprintf(text + n, sizeof text - n,
                  "a,\"%s\"\na,\"%s\"\nb,\"%s\"\nb,\"%s\"\nh,\"%s\"\nb,\"%s\"\ng,\"%s\"\n"
                  "e,1,\"%s\"\ne,1,\"%s\"\nc,1,\"%s\",\"Name\"\nc,1,\"%s\",\"Missing\"\n"
                  "e,1,\"%s\",1\ne,1,\"%s\"\n\nz,ignored\n"
                  "d,\"%s\",undo me,\"%s\",,1,0\nf,\"%s\",TwoArguments,one,two,1,\n"
                  "b,\"%s\"",
                  emptyFolder, usedFolder, file, kept, shortcut, held, shared, kKey, sub, sub, sub, full,
                  values, probe, scratch, library, kept);
    WriteText(log, text);

    // The appearance line's fields load the offset and colour checked below.
    run.Check(ReadInstallationLog(log), "read", 0, "a good log is read");
    run.Same(app.productName, "Acme Tools", "read", 1);
    run.Same(app.productKeyName, "AcmeTools", "read", 2);
    run.SameNumber(app.dialogSetOffset, 0, "read", 3);
    run.SameNumber((long)app.colorB, 0, "read", 4);
    // The last line has no line feed: it is no action.
    run.SameNumber(ListCount(app.logActions), 17, "read", 5);

    // Share mode 0 keeps the file open without sharing, so the worker cannot delete it while this
    // handle lives.
    HANDLE holding = CreateFileA(held, GENERIC_READ, 0, 0, OPEN_EXISTING, 0, 0);
    DWORD started = GetTickCount();
    run.SameNumber((long)RunWorker(), 0, "worker", 0);
    DWORD took = GetTickCount() - started;
    CloseHandle(holding);
    run.Check(Signalled(app.uninstallDoneEvent), "worker", 1, "done event set");

    run.Check(!Exists(emptyFolder), "folders", 0, "empty folder removed");
    run.Check(Exists(usedFolder), "folders", 1, "folder with a foreign file kept");
    // foreign.txt is named by no log line, so the folder survives and is reported as a leftover.
    run.Check(ListCount(app.leftovers) == 1 && !lstrcmpiA(ListGet(app.leftovers, 0), usedFolder), "folders", 2,
              "leftover listed");
    run.Check(!Exists(file), "files", 0, "read-only file deleted");
    run.Check(Exists(kept), "files", 1, "file awaiting its replacement kept");
    run.Check(!Exists(shortcut), "files", 2, "shortcut deleted");
    run.Check(Exists(held) && ListCount(app.deleteAtReboot) == 1 &&
                  !lstrcmpiA(ListGet(app.deleteAtReboot, 0), held),
              "files", 3, "held file left for the restart");
    // The elapsed time shows that the worker retried the held file for at least two seconds before
    // queuing it for the restart.
    run.Check(took >= 2000, "files", 4, "held file tried for two seconds");
    // The false call raises the count from 1 to 2, and the two true calls below take it back to 0
    // for the later cases.
    run.Check(Exists(shared) && ChangeSharedCount(shared, false) == 2, "shared", 0,
              "count decremented, file kept");
    ChangeSharedCount(shared, true);
    ChangeSharedCount(shared, true);
    run.Check(!ValueExists(sub, "Name"), "registry", 0, "value deleted");
    run.Check(!KeyExists(sub), "registry", 1, "emptied key deleted");
    // The trailing 1 on Full's e line removed the key with its value. The e line for Values has
    // none, so that key keeps its value.
    run.Check(!KeyExists(full), "registry", 2, "key tree deleted");
    run.Check(ValueExists(values, "Other"), "registry", 3, "key with values kept");
    char line[512];
    // The probe writes each start to QM_PROBE_LOG. One line that contains the d line's parameter
    // shows a single start.
    run.Check(CountLines(probeLog) == 1 && strstr(FileLine(probeLog, 0, line, sizeof line), "undo me"), "run", 0,
              "program started with its parameters");
    // The test library writes each call to QM_CALL_LOG.
    run.Same(FileLine(callLog, 0, line, sizeof line), "TwoArguments(one,two)", "call", 0);

    // RegDeleteKeyA removes only keys without subkeys, so Values has to go before the root key.
    RegDeleteKeyA(HKEY_CURRENT_USER, values);
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
    ListClear(app.replaceTargets);
    ListClear(app.leftovers);
    ListClear(app.deleteAtReboot);
}

static void CheckRefusals(CaseRun& run) {
    char log[MAX_PATH];
    Path(log, "refused.log");
    static const char* const kTexts[] = {
        "=== QUILLMOUNT log file ===\nA\nB\n0\nb,\"x\"\n",  // header in other letters
        "=== Quillmount log file ===\nA\nB\n",             // no appearance line
        "=== Quillmount log file ===",                     // header without line feed
    };
    for (int i = 0; i < 3; ++i) {
        WriteText(log, kTexts[i]);
        // Here the marker must match letter for letter and be followed by a line feed and the
        // appearance line.
        run.Check(!ReadInstallationLog(log), "refused", i, "not read as a log");
    }
    Path(log, "missing.log");
    run.Check(!ReadInstallationLog(log), "refused", 3, "a missing file is no log");

    // Header lines alone: nothing to do, and not done either.
    Path(log, "empty.log");
    WriteText(log, kHeader);
    // The event is cleared first so that the check below sees only this run.
    ResetEvent(app.uninstallDoneEvent);
    run.Check(ReadInstallationLog(log), "no-actions", 0, "read");
    // With no action lines the worker returns 1 instead of 0 and leaves the done event clear.
    run.SameNumber((long)RunWorker(), 1, "no-actions", 1);
    run.Check(!Signalled(app.uninstallDoneEvent), "no-actions", 2, "done event not set");
}

// The installed uninstaller removing its product silently: the shared file
// whose count reaches zero stays unasked (a question would block this test),
// the running uninstaller's own file and the folders above it are left for
// its self-removal script, everything else goes.
static void CheckSilentRemoval(CaseRun& run) {
    char product[MAX_PATH], bin[MAX_PATH], tool[MAX_PATH], own[MAX_PATH], shared[MAX_PATH], log[MAX_PATH];
    Path(product, "Silent Product");
    Path(bin, "Silent Product\\bin");
    Path(tool, "Silent Product\\bin\\tool.txt");
    Path(own, "Silent Product\\bin\\uninstall.exe");
    Path(shared, "silent-shared.dll");
    Path(log, "silent.log");
    CreateDirectoryA(product, 0);
    CreateDirectoryA(bin, 0);
    MakeFile(tool);
    MakeFile(own);
    MakeFile(shared);
    // One increment makes the count 1. The worker's g line brings it to 0, and in a silent removal
    // the file stays without a question.
    ChangeSharedCount(shared, false);
    static char text[4096];
    snprintf(text, sizeof text, "%sa,\"%s\"\na,\"%s\"\nb,\"%s\"\nb,\"%s\"\ng,\"%s\"\n", kHeader, product, bin,
             tool, own, shared);
    WriteText(log, text);
    // modulePath points at the local buffer only during this run. It is restored before the
    // function returns and the buffer goes out of scope.
    char* modulePath = app.modulePath;
    app.modulePath = own;
    // Silent mode is on only for this run, so the other cases are not affected.
    app.removingSilently = 1;
    ResetEvent(app.uninstallDoneEvent);
    run.Check(ReadInstallationLog(log), "silent", 0, "read");
    run.SameNumber((long)RunWorker(), 0, "silent", 1);
    app.removingSilently = 0;
    app.modulePath = modulePath;
    run.Check(Signalled(app.uninstallDoneEvent), "silent", 2, "done event set");
    run.Check(!Exists(tool), "silent", 3, "product file deleted");
    // The uninstaller's own file is neither deleted nor queued for the restart; its self-removal
    // script deletes it later.
    run.Check(Exists(own) && !ListCount(app.deleteAtReboot), "silent", 4, "own file left, not for the restart");
    // bin comes before Silent Product, deepest first, which is the order the self-removal script
    // removes folders in.
    run.Check(ListCount(app.ownFolders) == 2 && !lstrcmpiA(ListGet(app.ownFolders, 0), bin) &&
                  !lstrcmpiA(ListGet(app.ownFolders, 1), product) && !ListCount(app.leftovers),
              "silent", 5, "own folders for the script, deepest first, no leftovers");
    // The count reached 0, so this increment makes it 1. The true call below returns it to 0.
    run.Check(Exists(shared) && ChangeSharedCount(shared, false) == 1, "silent", 6,
              "unused shared file kept, its count gone");
    ChangeSharedCount(shared, true);
    ListClear(app.ownFolders);
}

int main() {
    CaseRun run = {Fail, 0};
    app.selfFile = INVALID_HANDLE_VALUE;
    // Only stages 0 and 5 run. If either fails the test exits with 1 before the scratch folder is
    // made.
    if (!RunStage(0) || !RunStage(5)) return 1;
    MakeScratchFolder("qm-uninstall-worker", scratch, sizeof scratch);
    CheckEveryKind(run);
    CheckRefusals(run);
    CheckSilentRemoval(run);
    RemoveTree(scratch);
    return Finish(run, "test_uninstall_worker");
}
