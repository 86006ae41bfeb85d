// Stand-ins for the parts of the uninstaller that are still being built: the
// interactive uninstaller says so rather than pretend, and a restart is
// reported as failed.
#include "state/app_state.h"
#include "uninstall/uninstall.h"
#include "uninstall/uninstall_worker.h"
#include "util/messages.h"

void RunInteractiveUninstall() {
    MessageBoxArgs(0, "Quillmount", "The uninstaller is not part of this build.", 0, MB_ICONERROR);
}

bool RestartSystem(bool) { return false; }
