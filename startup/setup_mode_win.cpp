// Setup mode: read the package, walk the script, check the requirements, then
// run the wizard or the silent installation and decide the end of the run.
#include "install/components.h"
#include "install/launch.h"
#include "install/worker.h"
#include "package/package_reader.h"
#include "package/script.h"
#include "state/app_state.h"
#include "startup/command_line.h"
#include "state/message_tables.h"
#include "startup/run_modes.h"
#include "startup/stages.h"
#include "system/prerequisites.h"
#include "uninstall/uninstall.h"
#include "ui/wizard.h"
#include "util/heap.h"
#include "util/messages.h"

enum { FINISH_PAGE = 11 };

static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

static const char* SetupMessage(int n) { return MessageOrEmpty(app.messagesA, n); }

static int RestartQuestion() {
    return app.pendingReplacements && ListCount(app.replaceAtReboot) ? 5 : 1;
}

static void Restart(UINT styleBase, HWND owner) {
    if (!RestartSystem(false))
        MessageBoxArgs(owner, app.windowCaption, MessageOrEmpty(app.messagesB, 29), 0,
                       styleBase | MB_ICONERROR);
}

static void LaunchAfterInstall(BYTE enabled, const char* command) {
    if (!enabled) return;
    char* expanded = ExpandVariables(command);
    LaunchProgram("open", expanded, GetVariable("%InstallPath%"), false, false, 0, 0, 0);
    MemRelease(expanded);
}

// The restart decision after the wizard; true when a restart is due.
static bool DecideWizardRestart(UINT styleBase) {
    bool finishShown = app.pages[FINISH_PAGE].enabled;
    if (finishShown && !app.restartChoice) {
        MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(10), app.productKeyName,
                       styleBase);
        return false;
    }
    if (finishShown) return true;
    if (!app.restartChoice) return false;
    return MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(RestartQuestion()), 0,
                          styleBase | MB_YESNO | MB_ICONQUESTION) == IDYES;
}

static void RunWizard() {
    RunStage(1);
    app.ownerWindow = app.backgroundEnabled ? CreateBackgroundWindow() : 0;
    if (!app.ownerWindow) app.ownerWindow = GetDesktopWindow();
    app.frameDialog = CreateDialogParamA(app.instance, MAKEINTRESOURCEA(142 + app.dialogSetOffset),
                                         app.ownerWindow, FrameDialogProc, 0);
    if (app.frameDialog) {
        MSG msg;
        while (GetMessageA(&msg, 0, 0, 0) > 0)
            if (!IsDialogMessageA(app.frameDialog, &msg)) DispatchMessageA(&msg);
    } else {
        // Without its frame the wizard cannot run; say so instead of waiting.
        MessageBoxArgs(0, app.windowCaption, MessageOrEmpty(app.messagesB, 0), 0, MB_ICONERROR);
    }
    if (app.exitPage != -1)
        for (int page = app.exitPage == 12 ? 11 : app.exitPage; page <= 11; ++page)
            RunPageActions(page);
    UINT styleBase = app.backgroundEnabled ? 0 : MB_SYSTEMMODAL;
    bool restart = false;
    if (Signalled(app.installDoneEvent)) {
        if (!app.installWithoutErrors && !app.pages[FINISH_PAGE].enabled)
            MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(9), 0,
                           styleBase | MB_ICONEXCLAMATION);
        if (app.restartRequired) {
            restart = DecideWizardRestart(styleBase);
        } else {
            LaunchAfterInstall(app.runAfterInstallEnabled, app.runAfterInstall);
            LaunchAfterInstall(app.openAfterInstallEnabled, app.openAfterInstall);
        }
    }
    if (app.backgroundEnabled) DestroyWindow(app.ownerWindow);
    if (restart) Restart(styleBase, 0);
}

static void RunSilently() {
    app.ownerWindow = GetDesktopWindow();
    for (int page = 0; page <= 9; ++page) RunPageActions(page);
    // The installing page would have decided the components; without it the
    // silent run decides them the same way.
    EvaluateComponentConditions();
    app.workerThread = CreateThread(0, 0, InstallWorkerThread, 0, 0, &app.workerThreadId);
    if (app.workerThread) WaitForSingleObject(app.workerThread, INFINITE);
    RunPageActions(10);
    RunPageActions(11);
    if (!Signalled(app.installDoneEvent)) return;
    if (!app.installWithoutErrors)
        MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(9), 0,
                       MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
    if (!app.restartChoice) return;
    if (MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(RestartQuestion()), 0,
                       MB_SYSTEMMODAL | MB_YESNO | MB_ICONQUESTION) == IDYES)
        Restart(MB_SYSTEMMODAL, 0);
}

void RunSetupMode() {
    if (SilentSwitchGiven()) app.silentMode = 1;
    if (!ReadPackage()) return;
    WalkScript();
    if (app.verifyPackageChecksum && !VerifyPackageChecksum()) return;
    app.PrerequisiteResult = CheckPrerequisites();
    if (app.PrerequisiteResult == 0) RunActionLists(app.startupRuns, app.startupRegistrations);
    if (app.silentMode)
        RunSilently();
    else
        RunWizard();
}
