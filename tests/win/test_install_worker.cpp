// The install worker with an installing page, as the wizard runs it: a setup
// program made here (program image, file table, package) is the worker's
// own file; the page's progress bar, phase caption and path line are real
// controls, and the frame receives the worker's end notification. Then the
// same run cancelled by the quit message at its first checkpoint.
#include <windows.h>
#include <commctrl.h>

#include "cases/package_maker.h"
#include "install/worker.h"
#include "package/file_table.h"
#include "package/script.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "ui/resource.h"
#include "win/check.h"
#include "win/scratch.h"

// Adapts PrintFailure to the failure callback that CaseRun holds.
static void Fail(const char* group, int index, const char* detail) { PrintFailure(group, index, detail); }

static char scratch[MAX_PATH];
// Used with sizeof minus 1 throughout, so the terminating null is never packed or compared.
static const char kContent[] = "installed by the worker\n";
static const char kProduct[] = "QmWorkerPageTest";

// Counters that FrameProc raises: a completed run is seen as one Next command, a rolled-back run
// as one failure message.
struct FrameRecord {
    int next;     // WM_COMMAND with the Next button's id
    int rolledBack;
};
static FrameRecord frame;

// Only counts the messages; everything is still handed to DefWindowProcA.
static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_NEXT) ++frame.next;
    if (message == WM_QM_WORKER_FAILED) ++frame.rolledBack;
    return DefWindowProcA(window, message, wParam, lParam);
}

// One group for %InstallPath% with a folder and a compressed file in it.
static Bytes FileTable() {
    static BYTE data[sizeof kContent];
    memcpy(data, kContent, sizeof kContent - 1);
    // The deflated bytes follow the file entry head directly, and their length is stored in
    // storedLength.
    Bytes packed = DeflateToSyncFlush(data, sizeof kContent - 1);
    FileGroup group = {};
    group.overwriteMode = OVERWRITE_ALWAYS;
    group.versionMode = VERSION_MODE_IGNORE;
    group.component = "";
    group.destination = "%InstallPath%";
    // The table is laid out as the group head, then the folder entry, then the file entry, then
    // the packed data, each appended at the current end.
    Bytes table(FileGroupHeadSize(group));
    WriteFileGroupHead(table.data(), group);
    FileEntry folder = {};
    folder.name = "sub";
    folder.flags = 0;
    size_t at = table.size();
    table.resize(at + FileEntryHeadSize(folder));
    WriteFileEntryHead(&table[at], folder);
    FileEntry file = {};
    file.name = "file.txt";
    // Depth 1 places the file inside the preceding depth-0 folder "sub", which is why the
    // completed run looks for sub\file.txt.
    file.depth = 1;
    file.flags = ENTRY_IS_FILE | ENTRY_COMPRESSED;
    file.attributes = FILE_ATTRIBUTE_ARCHIVE;
    // A fixed last-write time, given as the low and high halves of a FILETIME.
    file.written = {0xD53E8000, 0x01C5C5D6};
    file.size = sizeof kContent - 1;
    file.storedLength = (DWORD)packed.size();
    at = table.size();
    table.resize(at + FileEntryHeadSize(file));
    WriteFileEntryHead(&table[at], file);
    table.insert(table.end(), packed.begin(), packed.end());
    // The group end is given as a package offset: the header size plus the table length, matching
    // packageHeader[1] below.
    PatchFileGroupEnd(table.data(), PACKAGE_HEADER_SIZE + (DWORD)table.size());
    return table;
}

static DWORD programSize;

static bool WriteSetup(const char* path) {
    SetupParts parts;
    parts.program = FakeProgram(3000);
    // Kept so the completed run can check that the uninstaller copied into the install folder is
    // exactly the program image.
    programSize = (DWORD)parts.program.size();
    parts.fileTable = FileTable();
    parts.script = {0xFF, 0xFF, 0xFF, 0xFF};
    Bytes setup = MakeSetup(parts);
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD n = 0;
    bool ok = f != INVALID_HANDLE_VALUE && WriteFile(f, setup.data(), (DWORD)setup.size(), &n, 0);
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    // Tells the worker where the file table lies in the package: it starts after the header and
    // ends after the table's bytes.
    app.packageHeader[0] = PACKAGE_HEADER_SIZE;
    app.packageHeader[1] = PACKAGE_HEADER_SIZE + (DWORD)parts.fileTable.size();
    // Success requires the file to open and every byte of the setup to be written.
    return ok && n == setup.size();
}

struct Page {
    HWND frame, page, bar, caption, path;
};

static Page MakePage() {
    WNDCLASSA c = {};
    c.lpfnWndProc = FrameProc;
    c.hInstance = GetModuleHandleA(0);
    c.lpszClassName = "QmTestFrame";
    RegisterClassA(&c);
    Page p;
    // The page is a child of this frame, so notifications sent to the page's parent reach
    // FrameProc.
    p.frame = CreateWindowExA(0, "QmTestFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 500, 300, 0, 0, c.hInstance, 0);
    p.page = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 280, p.frame, 0, c.hInstance, 0);
    // The control ids are how the worker finds the progress bar, caption and path line under the
    // page handle it receives.
    p.bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, 300, 16, p.page, (HMENU)IDC_PROGRESS,
                            c.hInstance, 0);
    p.caption = CreateWindowExA(0, "STATIC", "caption", WS_CHILD | WS_VISIBLE, 10, 40, 300, 16, p.page,
                                (HMENU)IDC_PHASE_CAPTION, c.hInstance, 0);
    p.path = CreateWindowExA(0, "STATIC", "path", WS_CHILD | WS_VISIBLE, 10, 70, 120, 16, p.page, (HMENU)IDC_CURRENT_ITEM,
                             c.hInstance, 0);
    return p;
}

// Runs the worker for the page, serving the page's messages meanwhile (the
// worker sends to controls this thread owns); cancel posts the quit message
// while the worker waits at its first checkpoint.
static void RunWorker(const Page& p, bool cancel) {
    // With the event reset, the worker waits at its first checkpoint until the quit message has
    // been queued.
    if (cancel) ResetEvent(app.proceedEvent);
    DWORD id;
    HANDLE thread = CreateThread(0, 0, InstallWorkerThread, p.page, 0, &id);
    if (cancel) {
        while (!PostThreadMessageA(id, WM_QUIT, 0, 0)) Sleep(10);
        SetEvent(app.proceedEvent);
    }
    MSG m;
    // Pumps messages until the thread ends, because the worker's SendMessage calls to these
    // controls block until this thread serves them; afterwards any messages still posted are
    // dispatched so the frame counters are complete before the checks.
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    CloseHandle(thread);
}

// Zero timeout: reports the event's current state without waiting.
static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

static void Text(HWND control, char* out) { GetWindowTextA(control, out, MAX_PATH); }

static void CheckCompleted(CaseRun& run, const Page& p) {
    char folder[MAX_PATH], file[MAX_PATH], text[MAX_PATH], uninstaller[MAX_PATH], log[MAX_PATH];
    snprintf(folder, sizeof folder, "%s\\inst", scratch);
    SetVariable("%InstallPath%", folder);
    RunWorker(p, false);
    // Read after RunWorker has drained messages, so the Next command has already been counted.
    run.SameNumber(frame.next, 1, "completed", 0);
    run.SameNumber(frame.rolledBack, 0, "completed", 1);
    run.Check(Signalled(app.installDoneEvent), "completed", 2, "done event set");
    run.SameNumber((long)SendMessageA(p.bar, PBM_GETPOS, 0, 0), 100, "completed", 3);
    Text(p.caption, text);
    run.Same(text, "Finishing the installation", "completed", 4);
    Text(p.path, text);
    // The path line is expected to be empty once the run has finished.
    run.Same(text, "", "completed", 5);
    snprintf(file, sizeof file, "%s\\sub\\file.txt", folder);
    static char content[256];
    run.Check(ReadWholeFile(file, content, sizeof content), "completed", 6, "file installed");
    run.Same(content, kContent, "completed", 7);
    snprintf(uninstaller, sizeof uninstaller, "%s\\uninstall.exe", folder);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(uninstaller, GetFileExInfoStandard, &data);
    // The uninstaller's size must equal the program image alone, without the file table or the
    // script.
    run.SameNumber((long)data.nFileSizeLow, (long)programSize, "completed", 8);
    snprintf(log, sizeof log, "%s\\uninstall.log", folder);
    run.Same(FileLine(log, 0, text, sizeof text), "=== Quillmount log file ===", "completed", 9);
    run.Check(GetFileAttributesA(app.rollbackLogPath) == INVALID_FILE_ATTRIBUTES, "completed", 10,
              "rollback log deleted");
    char key[200];
    snprintf(key, sizeof key, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s", kProduct);
    // Removes the uninstall entry that the completed run registered under kProduct.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
}

static void CheckCancelled(CaseRun& run, const Page& p) {
    char folder[MAX_PATH];
    snprintf(folder, sizeof folder, "%s\\cancelled", scratch);
    SetVariable("%InstallPath%", folder);
    // The completed run left the done event set; it is reset so the cancelled run's result can be
    // seen.
    ResetEvent(app.installDoneEvent);
    frame = FrameRecord{};
    RunWorker(p, true);
    run.SameNumber(frame.next, 0, "cancelled", 0);
    run.SameNumber(frame.rolledBack, 1, "cancelled", 1);
    run.Check(!Signalled(app.installDoneEvent), "cancelled", 2, "done event not set");
    // The cancelled install folder must not exist at all after the rollback.
    run.Check(GetFileAttributesA(folder) == INVALID_FILE_ATTRIBUTES, "cancelled", 3, "nothing installed");
    run.Check(GetFileAttributesA(app.rollbackLogPath) == INVALID_FILE_ATTRIBUTES, "cancelled", 4,
              "rollback log deleted");
}

int main() {
    CaseRun run = {Fail, 0};
    // Set before the stages run, so that they do not see an open setup file yet.
    app.selfFile = INVALID_HANDLE_VALUE;
    if (!RunStage(0) || !RunStage(5)) return 1;
    MakeScratchFolder("qm-install-worker", scratch, sizeof scratch);
    char setup[MAX_PATH];
    snprintf(setup, sizeof setup, "%s\\setup.exe", scratch);
    run.Check(WriteSetup(setup), "setup", 0, "setup program written");
    // The worker reads its package from this handle, which is why it is opened before any run and
    // shared for reading.
    app.selfFile = CreateFileA(setup, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    SetVariable("%UninstallerFileName%", "uninstall.exe");
    app.uninstallSupport = 1;
    app.productName = (char*)kProduct;
    app.productKeyName = (char*)kProduct;
    // Supplies the caption text that the completed run expects the phase caption to show at the
    // end.
    ListSet(app.pages[10].texts[9], 13, "Finishing the installation");
    Page p = MakePage();
    CheckCompleted(run, p);
    CheckCancelled(run, p);
    CloseHandle(app.selfFile);
    // Clears the pointers to kProduct before the scratch folder is removed and the test ends.
    app.productName = app.productKeyName = 0;
    RemoveTree(scratch);
    return Finish(run, "test_install_worker");
}
