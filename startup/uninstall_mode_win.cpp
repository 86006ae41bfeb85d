// Uninstall mode: hand over to the uninstall driver, then schedule what could
// not be deleted and offer the restart, or report the removal.
#include "install/restart_files.h"
#include "startup/run_modes.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "uninstall/uninstall.h"
#include "util/messages.h"

static const char kRestartQuestion[] =
    "To complete the deinstallation your computer must be restarted. \nSome files are in use "
    "and can be deleted during system reboot only. \n\nRestart the system now?";
static const char kRemovedNotice[] = "%s has been succesfully removed from your computer.";

void RunUninstallMode() {
    // The uninstaller must not hold its own file open while it runs.
    if (app.selfFile != INVALID_HANDLE_VALUE) CloseHandle(app.selfFile);
    app.selfFile = INVALID_HANDLE_VALUE;
    RunUninstall(false);
    if (WaitForSingleObject(app.uninstallDoneEvent, 0) != WAIT_OBJECT_0) return;
    const char* caption = PageText(PAGE_UNINSTALL, PAGE_TEXT_CAPTION);
    if (ListCount(app.deleteAtReboot)) {
        for (int i = 0; i < ListCount(app.deleteAtReboot); ++i)
            ReplaceAtRestart(ListGet(app.deleteAtReboot, i), 0);
        if (MessageBoxArgs(0, caption, kRestartQuestion, 0, MB_YESNO | MB_ICONQUESTION) == IDYES &&
            !RestartSystem(false))
            MessageBoxArgs(0, app.windowCaption, MessageOrEmpty(app.messagesB, ERROR_RESTART_FAILED), 0,
                           MB_ICONERROR);
        return;
    }
    if (!ListCount(app.leftovers)) {
        const char* product = PageText(PAGE_UNINSTALL, UNINSTALL_TEXT_PRODUCT);
        MessageBoxArgs(0, caption, kRemovedNotice, product ? product : "", MB_OK);
    }
}
