// Library functions called as the script's registration entries call them,
// against a library of ours that records every call: 0 to 2 string
// arguments, a function that pops its own arguments, the four registration
// entry points under OLE (their names compared exactly), missing libraries
// and functions, and the registration lists of a page with the run-once rule.
//
// The entries that name an error value show a box; those run from the
// end-to-end test, which answers the box with the robot, through two modes
// of this program (each prints what the call left behind):
//   test_library_calls call FUNCTION ARGUMENT1 ARGUMENT2 ERRORVALUE
//       calls the function of the test library directly ("-" = empty)
//   test_library_calls page ENTRY
//       runs one stored registration entry ("%LIB%" = the test library)
#include <windows.h>
#include <objbase.h>

#include "install/launch.h"
#include "install/page_actions.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/text.h"
#include "win/check.h"
#include "win/scratch.h"

static void Fail(const char* group, int index, const char* detail) {
    PrintFailure(group, index, detail);
}

static char library[MAX_PATH], callLog[MAX_PATH];

struct CallCase {
    const char* function;
    const char* argument1;
    const char* argument2;
    const char* recorded;  // the library's line, or null: nothing was called
};

static const CallCase kCalls[] = {
    {"NoArguments", "", "", "NoArguments()"},
    {"ReturnNumber", "17", "", "ReturnNumber(17)"},
    {"TwoArguments", "a b", "c,d", "TwoArguments(a b,c,d)"},
    {"PopsArguments", "x", "y", "PopsArguments(x,y)"},
    {"DllRegisterServer", "ignored", "", "DllRegisterServer ole"},
    {"DllUnregisterServer", "", "", "DllUnregisterServer ole"},
    {"TLBRegister", "", "", "TLBRegister ole"},
    {"TLBUnregister", "", "", "TLBUnregister ole"},
    {"dllregisterserver", "", "", "dllregisterserver no-ole"},
    {"NoSuchFunction", "", "", 0},
};

static void CheckCalls(CaseRun& run) {
    for (int i = 0; i < (int)(sizeof kCalls / sizeof kCalls[0]); ++i) {
        const CallCase& c = kCalls[i];
        int before = CountLines(callLog);
        bool result = CallLibraryFunction(library, c.function, c.argument1, c.argument2, false, "",
                                          0, 0);
        run.Check(result, "result", i, "a call without error value yields true");
        run.SameNumber(CountLines(callLog), before + (c.recorded ? 1 : 0), "called", i);
        char line[512];
        if (c.recorded) run.Same(FileLine(callLog, before, line, sizeof line), c.recorded, "line", i);
    }
    char missing[MAX_PATH];
    lstrcpyA(missing, library);
    lstrcpyA(missing + lstrlenA(missing) - 4, "-missing.dll");
    run.Check(CallLibraryFunction(missing, "NoArguments", "", "", false, "7", 0, 0), "missing", 0,
              "a library that cannot be loaded yields true, no box");

    // OLE was taken for the registration calls only and released afterwards.
    HRESULT hr = CoInitializeEx(0, COINIT_APARTMENTTHREADED);
    run.SameNumber(hr, S_OK, "ole-released", 0);
    if (SUCCEEDED(hr)) CoUninitialize();
}

// Stored registration entries: library, function, argument 1, argument 2,
// once, error value. A function that is not found is not "run", so it stays.
static void CheckRegistrationList(CaseRun& run) {
    static const char* const kEntries[] = {"%s,NoArguments,,,1", "\"%s\",TwoArguments,p,\"q r\",0",
                                           "%s,NoSuchFunction,,,1", "%s,ReturnNumber,5"};
    for (const char* format : kEntries) {
        char entry[MAX_PATH * 2];
        snprintf(entry, sizeof entry, format, library);
        ListAppend(app.pages[6].registrations, entry);
    }
    int before = CountLines(callLog);
    RunPageActions(6);
    static const char* const kRecorded[] = {"NoArguments()", "TwoArguments(p,q r)",
                                            "ReturnNumber(5)"};
    char line[512];
    for (int i = 0; i < 3; ++i)
        run.Same(FileLine(callLog, before + i, line, sizeof line), kRecorded[i], "list", i);
    run.SameNumber(CountLines(callLog), before + 3, "list", 3);
    StringList left = app.pages[6].registrations;
    run.SameNumber(ListCount(left), 2, "list-once", 0);
    run.Check(FindPattern(ListGet(left, 0), "TwoArguments", -1, true) &&
                  FindPattern(ListGet(left, 1), "NoSuchFunction", -1, true),
              "list-once", 1, "the entry not run once and the missing function stay");

    before = CountLines(callLog);
    RunPageActions(6);
    run.SameNumber(CountLines(callLog), before + 1, "list-again", 0);
}

// Runs before registrations: both logs go to one file to show the order.
static void CheckRunsBeforeRegistrations(CaseRun& run) {
    char probe[MAX_PATH], entry[MAX_PATH * 2];
    ToolPath("probe.exe", probe, sizeof probe);
    SetEnvironmentVariableA("QM_PROBE_LOG", callLog);
    StringList runs = 0, registrations = 0;
    ListCreate(runs, 5);
    ListCreate(registrations, 5);
    snprintf(entry, sizeof entry, "%s,NoArguments", library);
    ListAppend(registrations, entry);
    snprintf(entry, sizeof entry, "%s,probe-ran", probe);
    ListAppend(runs, entry);
    int before = CountLines(callLog);
    RunActionLists(runs, registrations);
    char line[512];
    FileLine(callLog, before, line, sizeof line);
    run.Check(strstr(line, "probe-ran") != 0, "order", 0, line);
    run.Same(FileLine(callLog, before + 1, line, sizeof line), "NoArguments()", "order", 1);
    ListDestroy(runs);
    ListDestroy(registrations);
}

static const char* Argument(const char* text) { return lstrcmpA(text, "-") ? text : ""; }

// The modes the end-to-end test drives; the box stays open until answered.
static int RunMode(int argc, char** argv) {
    if (!lstrcmpA(argv[1], "call") && argc == 6) {
        bool result = CallLibraryFunction(library, argv[2], Argument(argv[3]), Argument(argv[4]),
                                          false, Argument(argv[5]), 0, 0);
        printf("result %d\n", result ? 1 : 0);
        return 0;
    }
    if (!lstrcmpA(argv[1], "page") && argc == 3) {
        char* entry = ReplaceAll(argv[2], "%LIB%", library, true);
        ListAppend(app.pages[0].registrations, entry);
        MemRelease(entry);
        RunPageActions(0);
        printf("left %d\n", ListCount(app.pages[0].registrations));
        return 0;
    }
    printf("usage: test_library_calls [call FUNCTION ARG1 ARG2 ERRORVALUE | page ENTRY]\n");
    return 2;
}

int main(int argc, char** argv) {
    app.selfFile = INVALID_HANDLE_VALUE;
    if (!RunStage(0)) return 1;
    ToolPath("calltarget.dll", library, sizeof library);
    if (argc > 1) return RunMode(argc, argv);

    CaseRun run = {Fail, 0};
    char scratch[MAX_PATH];
    MakeScratchFolder("qm-calls", scratch, sizeof scratch);
    snprintf(callLog, sizeof callLog, "%s\\calls.log", scratch);
    SetEnvironmentVariableA("QM_CALL_LOG", callLog);
    CheckCalls(run);
    CheckRegistrationList(run);
    CheckRunsBeforeRegistrations(run);
    RemoveTree(scratch);
    return Finish(run, "test_library_calls");
}
