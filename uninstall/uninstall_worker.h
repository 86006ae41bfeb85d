// The uninstall worker and what the driver shares with it.
#ifndef QM_UNINSTALL_UNINSTALL_WORKER_H
#define QM_UNINSTALL_UNINSTALL_WORKER_H

#include "util/platform.h"

// Thread procedure: undoes the action lines in logActions from the last to
// the first. window is the uninstall dialog, or null for a rollback, which
// shows nothing and asks only about shared files. Yields 1 when there were
// no action lines.
DWORD WINAPI UninstallWorkerThread(void* window);

// Reads the installation log at path into logText: the header, the product
// names and the appearance fields into the application state, every complete
// action line into logActions. False for a file that is no log.
bool ReadInstallationLog(const char* path, bool adoptHeader = true);

// The uninstaller's own dialog run (asking, the temporary copy and the
// dialog), for the installed uninstaller and its temporary copy.
void RunInteractiveUninstall(const char* logPath);

#endif
