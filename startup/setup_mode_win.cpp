// Setup mode: read the package, walk the script, check the requirements, then
// run the wizard or the silent installation and decide the end of the run.
#include "install/components.h"
#include "install/launch.h"
#include "install/page_actions.h"
#include "install/product_lock.h"
#include "install/worker.h"
#include "package/package_reader.h"
#include "package/script.h"
#include "startup/command_line.h"
#include "startup/run_modes.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/prerequisites.h"
#include "ui/page_sequence.h"
#include "ui/dialog_bundle.h"
#include "ui/wizard.h"
#include "uninstall/uninstall.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/run_log.h"

static bool Signalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

static const char* SetupMessage(int n) { return MessageOrEmpty(app.messagesA, n); }

static int RestartQuestion() {
    return app.pendingReplacements && ListCount(app.replaceAtReboot) ? SETUP_RESTART_FOR_REPLACEMENTS
                                                                     : SETUP_RESTART_NOW;
}

// True when the system took the restart request.
static bool Restart(UINT styleBase, HWND owner) {
    if (RestartSystem(false)) return true;
    MessageBoxArgs(owner, app.windowCaption, MessageOrEmpty(app.messagesB, ERROR_RESTART_FAILED), 0,
                   styleBase | MB_ICONERROR);
    return false;
}

// A completed installation ends with 0, with 2 after errors the user chose
// to skip, with 3010 while replaced files wait for a restart that was not
// made. A cancel or a failure has set its own code already.
static void SetInstallExitCode(bool restarted) {
    if (app.exitCode != EXIT_DONE || !Signalled(app.installDoneEvent)) return;
    if (!app.installWithoutErrors)
        SetExitCode(EXIT_FAILED);
    else if (ListCount(app.replaceAtReboot) && !restarted)
        SetExitCode(EXIT_RESTART_NEEDED);
}

static void LaunchAfterInstall(BYTE enabled, const char* command) {
    if (!enabled) return;
    char* expanded = ExpandVariables(command);
    LaunchProgram("open", expanded, GetVariable("%InstallPath%"), false, false, 0, 0, 0);
    MemRelease(expanded);
}

// The restart decision after the wizard; true when a restart is due.
static bool DecideWizardRestart(UINT styleBase) {
    bool finishShown = app.pages[PAGE_FINISH].enabled;
    if (finishShown && !app.restartChoice) {
        MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(SETUP_RESTART_BEFORE_USE), app.productKeyName,
                       styleBase);
        return false;
    }
    if (finishShown) return true;
    if (!app.restartChoice) return false;
    return MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(RestartQuestion()), 0,
                          styleBase | MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A machine that fails the requirements hears of it when the language page
// is left; without a language page the wizard says so before its first page.
static bool RequirementsReportedAtStart() {
    if (app.pages[PAGE_LANGUAGE].enabled || app.PrerequisiteResult == 0) return false;
    ReportPrerequisiteFailure(app.PrerequisiteResult);
    SetExitCode(EXIT_REQUIREMENTS);
    return true;
}

static void RunWizardLoop() {
    app.frameDialog = CreateBundledDialog(FRAME_DIALOG + app.dialogSetOffset, app.ownerWindow,
                                          FrameDialogProc, 0);
    if (!app.frameDialog) {
        // Without its frame the wizard cannot run; say so instead of waiting.
        MessageBoxArgs(0, app.windowCaption, MessageOrEmpty(app.messagesB, ERROR_DIALOG_NOT_CREATED), 0,
                       MB_ICONERROR);
        SetExitCode(EXIT_CANNOT_RUN);
        return;
    }
    MSG msg;
    while (GetMessageA(&msg, 0, 0, 0) > 0)
        if (!IsDialogMessageA(app.frameDialog, &msg)) DispatchMessageA(&msg);
    int first, last;
    if (PagesAfterWizard(app.exitPage, &first, &last))
        for (int page = first; page <= last; ++page) RunPageActions(page);
}

static void RunWizard() {
    if (RequirementsReportedAtStart()) return;
    RunStage(1);
    app.ownerWindow = app.backgroundEnabled ? CreateBackgroundWindow() : 0;
    // A background that could not be made is treated as none at all.
    if (!app.ownerWindow) app.backgroundEnabled = 0;
    if (!app.ownerWindow) app.ownerWindow = GetDesktopWindow();
    RunWizardLoop();
    UINT styleBase = app.backgroundEnabled ? 0 : MB_SYSTEMMODAL;
    bool restart = false;
    if (Signalled(app.installDoneEvent)) {
        if (!app.installWithoutErrors && !app.pages[PAGE_FINISH].enabled)
            MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(SETUP_FINISHED_WITH_ERRORS), 0,
                           styleBase | MB_ICONEXCLAMATION);
        if (app.restartRequired) {
            restart = DecideWizardRestart(styleBase);
        } else {
            LaunchAfterInstall(app.runAfterInstallEnabled, app.runAfterInstall);
            LaunchAfterInstall(app.openAfterInstallEnabled, app.openAfterInstall);
        }
    }
    if (app.backgroundEnabled) DestroyWindow(app.ownerWindow);
    SetInstallExitCode(restart && Restart(styleBase, 0));
}

static void RunSilently() {
    app.ownerWindow = GetDesktopWindow();
    // A machine the product refuses gets the wizard's message and nothing else.
    if (app.PrerequisiteResult) {
        ReportPrerequisiteFailure(app.PrerequisiteResult);
        SetExitCode(EXIT_REQUIREMENTS);
        return;
    }
    RunLog("Installing into ", GetVariable("%InstallPath%"));
    for (int page = PAGE_LANGUAGE; page <= PAGE_READY; ++page) RunPageActions(page);
    // The installing page would have decided the components; without it the
    // silent run decides them the same way.
    EvaluateComponentConditions();
    app.workerThread = CreateThread(0, 0, InstallWorkerThread, 0, 0, &app.workerThreadId);
    if (app.workerThread)
        WaitForSingleObject(app.workerThread, INFINITE);
    else
        SetExitCode(EXIT_CANNOT_RUN);
    RunPageActions(PAGE_INSTALLING);
    RunPageActions(PAGE_FINISH);
    bool done = Signalled(app.installDoneEvent);
    RunLog(!done ? "Installation stopped; what it had done is rolled back"
                 : app.installWithoutErrors ? "Installation completed" : "Installation completed with errors");
    if (!done) return;
    if (!app.installWithoutErrors)
        MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(SETUP_FINISHED_WITH_ERRORS), 0,
                       MB_SYSTEMMODAL | MB_ICONEXCLAMATION);
    bool restarted = app.restartChoice &&
                     MessageBoxArgs(app.ownerWindow, app.windowCaption, SetupMessage(RestartQuestion()), 0,
                                    MB_SYSTEMMODAL | MB_YESNO | MB_ICONQUESTION) == IDYES &&
                     Restart(MB_SYSTEMMODAL, 0);
    SetInstallExitCode(restarted);
}

static void LogMeasurements() {
    char text[200];
    wsprintfA(text, "Measured: Windows %ld, Internet Explorer %ld, DirectX %ld, Access %ld, .NET %ld, administrator %d",
              app.WindowsVersionCode, app.IEVersionCode, app.DirectXVersion, app.AccessVersionCode,
              app.DotNetVersionCode, app.IsAdministrator);
    RunLog(text);
    RunLogNumber(app.PrerequisiteResult ? "Requirements not met (%ld)" : "Requirements met", app.PrerequisiteResult);
}

void RunSetupMode() {
    if (SilentSwitchGiven()) app.silentMode = 1;
    if (!ReadPackage()) return SetExitCode(EXIT_CANNOT_RUN);
    WalkScript();
    // The folder of /D= replaces the script's before anything expands it.
    if (app.installFolderOption) SetVariable("%InstallPath%", app.installFolderOption);
    if (app.verifyPackageChecksum && !VerifyPackageChecksum()) return SetExitCode(EXIT_CANNOT_RUN);
    if (!PackageFilesAreSound()) {
        MessageBoxArgs(0, "Quillmount", "The setup file is damaged!", 0, MB_ICONERROR);
        return SetExitCode(EXIT_CANNOT_RUN);
    }
    if (!LockProduct(app.windowCaption)) return SetExitCode(EXIT_CANNOT_RUN);
    app.PrerequisiteResult = CheckPrerequisites();
    LogMeasurements();
    if (app.PrerequisiteResult == 0) RunActionLists(app.startupRuns, app.startupRegistrations);
    if (app.silentMode)
        RunSilently();
    else
        RunWizard();
}
