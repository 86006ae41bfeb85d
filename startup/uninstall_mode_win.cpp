// Uninstall mode: hand over to the uninstall driver, then schedule what could
// not be deleted and offer the restart, or report the removal. A silent
// removal asks and reports nothing; its exit code tells the caller.
#include "install/restart_files.h"
#include "startup/command_line.h"
#include "startup/run_modes.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "uninstall/uninstall.h"
#include "uninstall/uninstall_view.h"
#include "util/heap.h"
#include "util/messages.h"

static const char kRestartQuestion[] =
    "To complete the deinstallation your computer must be restarted. \nSome files are in use "
    "and can be deleted during system reboot only. \n\nRestart the system now?";
static const char kRemovedNotice[] = "%s has been succesfully removed from your computer.";
// The uninstaller reads no setup script, so its message tables are empty;
// a refused restart must still tell the user what to do.
static const char kRestartFailed[] = "The computer could not be restarted. Please restart it yourself.";

static void ReportRestartFailure(const char* caption) {
    const char* text = MessageText(app.messagesB, ERROR_RESTART_FAILED);
    MessageBoxArgs(0, caption, text && *text ? text : kRestartFailed, 0, MB_ICONERROR);
}

// The uninstall dialog looks like the installation's wizard: stage 1 runs
// once the log has restored the appearance.
void CreateUninstallLook() { RunStage(1); }

void RunUninstallMode() {
    // The uninstaller must not hold its own file open while it runs.
    if (app.selfFile != INVALID_HANDLE_VALUE) CloseHandle(app.selfFile);
    app.selfFile = INVALID_HANDLE_VALUE;
    char* logPath = DefaultLogPath();
    // The temporary copy's log argument may begin with a drive S.
    bool silent = SilentSwitchGiven() && !LogPathGiven();
    if (silent)
        RemoveSilently(logPath);
    else
        RunUninstall(false, logPath);
    MemRelease(logPath);
    if (WaitForSingleObject(app.uninstallDoneEvent, 0) != WAIT_OBJECT_0) {
        if (silent) SetExitCode(EXIT_CANNOT_RUN);
        return;
    }
    const char* caption = PageText(PAGE_UNINSTALL, PAGE_TEXT_CAPTION);
    if (ListCount(app.deleteAtReboot)) {
        for (int i = 0; i < ListCount(app.deleteAtReboot); ++i)
            ReplaceAtRestart(ListGet(app.deleteAtReboot, i), 0);
        SetExitCode(EXIT_RESTART_NEEDED);
        if (silent || MessageBoxArgs(0, caption, kRestartQuestion, 0, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        if (RestartSystem(false))
            SetExitCode(EXIT_DONE);
        else
            ReportRestartFailure(caption);
        return;
    }
    if (!silent && !ListCount(app.leftovers)) {
        const char* product = PageText(PAGE_UNINSTALL, UNINSTALL_TEXT_PRODUCT);
        MessageBoxArgs(0, caption, kRemovedNotice, product ? product : "", MB_OK);
    }
}
