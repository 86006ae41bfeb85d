// Stand-in for the interactive uninstaller until its dialog is built: it
// says so rather than pretend.
#include "uninstall/uninstall_worker.h"
#include "util/messages.h"

void RunInteractiveUninstall() {
    MessageBoxArgs(0, "Quillmount", "The uninstaller is not part of this build.", 0, MB_ICONERROR);
}
