// The program's only entry: the initialisation stages, the choice between
// setup and uninstall mode, and the shutdown. Every path ends in ExitProcess
// with the run's exit code, the last line of the run's log.
#include "startup/command_line.h"
#include "startup/mode.h"
#include "startup/run_modes.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/run_log.h"

// A silent run shows no page: the rich edit library (the licence and
// readme pages) and the language names (the language page) are bound and
// gathered only for a run with a user interface. Loading the library and
// the code pages the names come in costs a silent run more than it spends
// on a small product's files.
static bool StartUp() {
    if (!RunStage(0)) return false;
    const int ordered[] = {5, 3, 4, 6};
    for (int stage : ordered)
        if (!RunStage(stage)) return false;
    RunStage(7);
    if (SilentSwitchGiven() && !LogPathGiven()) return true;
    if (!LoadRichEditLibrary()) return false;
    RunStage(2);
    return true;
}

static void RunChosenMode() {
    char* logPath = DefaultLogPath();
    bool uninstall = IsInstallationLog(logPath);
    MemRelease(logPath);
    if (uninstall)
        RunUninstallMode();
    else
        RunSetupMode();
}

extern "C" void EntryPoint() {
    // The one initial value that is not a constant.
    app.selfFile = INVALID_HANDLE_VALUE;
    if (StartUp()) {
        // The options after a silent switch are refused before anything
        // changes (the refusal has set its exit code).
        if (!SilentSwitchGiven() || LogPathGiven() || ReadRunOptions()) RunChosenMode();
    } else {
        SetExitCode(EXIT_CANNOT_RUN);
    }
    DWORD code = app.exitCode;
    Shutdown();
    RunLogNumber("End of the run, exit code %lu", (LONG)code);
    ExitProcess(code);
}
