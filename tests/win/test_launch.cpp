// Starting programs and opening documents as the script's run entries do,
// with a probe program of ours that records how it was started: show modes,
// quoting, working folders, waiting (with this thread's windows repainted
// meanwhile) and not waiting, the shell's "open", failures, and the run lists
// of a page with their defaults and the run-once rule.
#include <windows.h>

#include "install/launch.h"
#include "install/page_actions.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "util/text.h"
#include "win/check.h"
#include "win/scratch.h"

static void Fail(const char* group, int index, const char* detail) {
    PrintFailure(group, index, detail);
}

static char scratch[MAX_PATH], probe[MAX_PATH], probeLog[MAX_PATH];

// The fields of the probe's last line: command line, folder, flags, show, gate.
struct ProbeLine {
    char text[4096];
    const char* field[5];
};

static bool LastLine(ProbeLine& line) {
    int n = CountLines(probeLog);
    FileLine(probeLog, n - 1, line.text, sizeof line.text);
    char* p = line.text;
    for (int i = 0; i < 5; ++i) {
        line.field[i] = p ? p : "";
        if (p) p = strchr(p, '\t');
        if (p) *p++ = 0;
    }
    return n > 0;
}

static void SetGate(const char* name, char* path, size_t size) {
    snprintf(path, size, "%s\\%s", scratch, name);
    SetEnvironmentVariableA("QM_PROBE_GATE", path);
}

static void OpenGate(const char* path) {
    CloseHandle(CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0));
}

static void CheckShowModes(CaseRun& run) {
    static const struct { int mode; unsigned show; } kModes[] = {
        {0, SW_SHOW}, {SHOW_MINIMISED, SW_SHOWMINNOACTIVE}, {SHOW_MAXIMISED, SW_SHOWMAXIMIZED},
        {5, SW_SHOW}, {-1, SW_SHOW}};
    for (int i = 0; i < (int)(sizeof kModes / sizeof kModes[0]); ++i) {
        int before = CountLines(probeLog);
        LaunchProgram(probe, "show", 0, true, false, kModes[i].mode, 0, 0);
        ProbeLine line;
        run.Check(LastLine(line) && CountLines(probeLog) == before + 1, "show", i, "ran once");
        run.Same(line.field[2], "41", "show-flags", i);
        char want[8];
        snprintf(want, sizeof want, "%u", kModes[i].show);
        run.Same(line.field[3], want, "show", i);
    }
}

// The program path is always quoted; the parameters go on as written.
static void CheckQuotingAndFolders(CaseRun& run) {
    char spaced[MAX_PATH], copy[MAX_PATH], work[MAX_PATH], want[MAX_PATH * 2], here[MAX_PATH];
    snprintf(spaced, sizeof spaced, "%s\\with space", scratch);
    CreateDirectoryA(spaced, 0);
    snprintf(copy, sizeof copy, "%s\\probe copy.exe", spaced);
    CopyFileA(probe, copy, FALSE);
    snprintf(work, sizeof work, "%s\\", spaced);
    LaunchProgram(copy, "a \"b c\"  d", work, true, false, 0, 0, 0);
    ProbeLine line;
    LastLine(line);
    snprintf(want, sizeof want, "\"%s\" a \"b c\"  d", copy);
    run.Same(line.field[0], want, "quoting", 0);
    run.Same(line.field[1], spaced, "folder", 0);

    // No folder (empty, or only a separator): the caller's current folder.
    GetCurrentDirectoryA(sizeof here, here);
    LaunchProgram(copy, "", "", true, false, 0, 0, 0);
    LastLine(line);
    snprintf(want, sizeof want, "\"%s\" ", copy);
    run.Same(line.field[0], want, "quoting", 1);
    run.Same(line.field[1], here, "folder", 1);
}

static bool painted;

static LRESULT CALLBACK PaintProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    if (!painted) {
        char gate[MAX_PATH];
        GetEnvironmentVariableA("QM_PROBE_GATE", gate, sizeof gate);
        OpenGate(gate);
        painted = true;
    }
    return 0;
}

// The probe only ends once this thread's window was painted: a wait that did
// not serve paint requests would leave it at its gate until it gives up.
static void CheckWaitPaints(CaseRun& run) {
    WNDCLASSA cls = {};
    cls.lpfnWndProc = PaintProc;
    cls.hInstance = GetModuleHandleA(0);
    cls.lpszClassName = "QmPaintProbe";
    RegisterClassA(&cls);
    HWND window = CreateWindowA("QmPaintProbe", "paint", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                200, 100, 0, 0, cls.hInstance, 0);
    run.Check(window != 0, "wait", 0, "window created");
    char gate[MAX_PATH];
    SetGate("paint.gate", gate, sizeof gate);
    int before = CountLines(probeLog);
    LaunchProgram(probe, "wait", scratch, true, false, 0, 0, 0);
    ProbeLine line;
    run.Check(CountLines(probeLog) == before + 1 && LastLine(line), "wait", 1,
              "the program had ended when the call returned");
    run.Same(line.field[4], "released", "wait", 2);
    run.Check(painted, "wait", 3, "window painted during the wait");
    DestroyWindow(window);
}

// Without waiting the call returns while the program still stands at its gate.
static void CheckNoWait(CaseRun& run) {
    static const char* const kPrograms[] = {0, "OPEN"};
    for (int i = 0; i < 2; ++i) {
        char gate[MAX_PATH], name[32];
        snprintf(name, sizeof name, "nowait%d.gate", i);
        SetGate(name, gate, sizeof gate);
        int before = CountLines(probeLog);
        // "open" never waits, whatever the wait flag says.
        if (kPrograms[i])
            LaunchProgram(kPrograms[i], probe, scratch, true, false, 0, 0, 0);
        else
            LaunchProgram(probe, "nowait", scratch, false, false, 0, 0, 0);
        run.SameNumber(CountLines(probeLog), before, "no-wait", i);
        OpenGate(gate);
        run.Check(AwaitLines(probeLog, before + 1), "no-wait", i, "the program ran");
        ProbeLine line;
        LastLine(line);
        run.Same(line.field[4], "released", "no-wait-gate", i);
    }
    SetEnvironmentVariableA("QM_PROBE_GATE", 0);
}

// A document is opened with the command its type names: here the probe,
// registered for a file type of this test only.
static void CheckOpenDocument(CaseRun& run) {
    char command[MAX_PATH * 2], document[MAX_PATH], want[MAX_PATH * 2];
    snprintf(command, sizeof command, "\"%s\" \"%%1\"", probe);
    RegSetValueA(HKEY_CLASSES_ROOT, ".qmprobedoc", REG_SZ, "QmProbe.Document", 0);
    RegSetValueA(HKEY_CLASSES_ROOT, "QmProbe.Document\\shell\\open\\command", REG_SZ, command, 0);
    snprintf(document, sizeof document, "%s\\read me.qmprobedoc", scratch);
    OpenGate(document);
    StringList list = 0;
    ListCreate(list, 5);
    ListAppend(list, "the open entry");
    ListAppend(list, "the next entry");
    int position = 0;
    int before = CountLines(probeLog);
    LaunchProgram("open", document, scratch, false, true, 0, &position, list);
    run.Check(AwaitLines(probeLog, before + 1), "open", 0, "the document's program ran");
    ProbeLine line;
    LastLine(line);
    snprintf(want, sizeof want, "\"%s\" \"%s\"", probe, document);
    run.Same(line.field[0], want, "open", 1);
    run.SameNumber(position, -1, "open-once", 0);
    run.Same(ListGet(list, 0), "the next entry", "open-once", 1);
    ListDestroy(list);
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "QmProbe.Document\\shell\\open\\command");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "QmProbe.Document\\shell\\open");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "QmProbe.Document\\shell");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "QmProbe.Document");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ".qmprobedoc");
}

// A program that cannot be started stays in its list, even when run once.
static void CheckStartFailure(CaseRun& run) {
    char missing[MAX_PATH];
    snprintf(missing, sizeof missing, "%s\\missing.exe", scratch);
    StringList list = 0;
    ListCreate(list, 5);
    ListAppend(list, "entry");
    int position = 0;
    int before = CountLines(probeLog);
    LaunchProgram(missing, "", "", true, true, 0, &position, list);
    run.SameNumber(position, 0, "start-failure", 0);
    run.SameNumber(ListCount(list), 1, "start-failure", 1);
    run.SameNumber(CountLines(probeLog), before, "start-failure", 2);
    ListDestroy(list);
}

// Stored run entries: program, parameters, folder, wait, once, show. Entries
// that run once leave the list; the loop goes on with the entry that moved up.
static void CheckRunList(CaseRun& run) {
    char entry[3][MAX_PATH * 2];
    snprintf(entry[0], sizeof entry[0], "%s,first,,1,1,0", probe);
    snprintf(entry[1], sizeof entry[1], "\"%s\",\"second, quoted\",\"%s\\\",,0,2", probe, scratch);
    snprintf(entry[2], sizeof entry[2], "%s,third", probe);
    StringList runs = 0, none = 0;
    ListCreate(runs, 5);
    ListCreate(none, 5);
    for (const char* e : entry) ListAppend(runs, e);
    int before = CountLines(probeLog);
    RunActionLists(runs, none);
    char want[MAX_PATH * 2], got[4096];
    static const char* const kParameters[] = {"first", "second, quoted", "third"};
    for (int i = 0; i < 3; ++i) {
        snprintf(want, sizeof want, "\"%s\" %s\t", probe, kParameters[i]);
        FileLine(probeLog, before + i, got, sizeof got);
        run.Check(strncmp(got, want, strlen(want)) == 0, "run-list", i, got);
    }
    ProbeLine line;
    FileLine(probeLog, before + 1, line.text, sizeof line.text);
    run.Check(strstr(line.text, scratch) && strstr(line.text, "\t41\t3\t"), "run-list", 3,
              "second entry: folder and maximised");
    FileLine(probeLog, before + 2, line.text, sizeof line.text);
    run.Check(strstr(line.text, "\t41\t5\tnone") != 0, "run-list", 4, "defaults: shown normally");
    run.SameNumber(ListCount(runs), 1, "run-once", 0);
    run.Same(ListGet(runs, 0), entry[1], "run-once", 1);

    // Leaving the page again runs only what is left.
    before = CountLines(probeLog);
    ListAppend(app.pages[3].runs, entry[1]);
    RunPageActions(3);
    run.SameNumber(CountLines(probeLog), before + 1, "run-again", 0);
    run.SameNumber(ListCount(app.pages[3].runs), 1, "run-again", 1);
    ListDestroy(runs);
    ListDestroy(none);
}

int main() {
    CaseRun run = {Fail, 0};
    app.selfFile = INVALID_HANDLE_VALUE;
    if (!RunStage(0)) return 1;
    MakeScratchFolder("qm-launch", scratch, sizeof scratch);
    ToolPath("probe.exe", probe, sizeof probe);
    snprintf(probeLog, sizeof probeLog, "%s\\probe.log", scratch);
    SetEnvironmentVariableA("QM_PROBE_LOG", probeLog);
    SetEnvironmentVariableA("QM_PROBE_GATE", 0);

    CheckShowModes(run);
    CheckQuotingAndFolders(run);
    CheckWaitPaints(run);
    CheckNoWait(run);
    CheckOpenDocument(run);
    CheckStartFailure(run);
    CheckRunList(run);

    RemoveTree(scratch);
    return Finish(run, "test_launch");
}
