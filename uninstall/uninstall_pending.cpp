// Stand-ins for the uninstaller that is still being built: it says so rather
// than pretend, and a restart is reported as failed.
#include "startup/app_state.h"
#include "uninstall/uninstall.h"
#include "util/messages.h"

void RunUninstall(bool silent) {
    if (!silent)
        MessageBoxArgs(0, "Quillmount", "The uninstaller is not part of this build.", 0,
                       MB_ICONERROR);
}

bool RestartSystem(bool) { return false; }
