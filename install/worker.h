// The install worker thread: one installation from the first file to the
// uninstall entry, or its rollback.
#ifndef QM_INSTALL_WORKER_H
#define QM_INSTALL_WORKER_H

#include "util/platform.h"

// Thread procedure. pageWindow is the installing page (its progress bar,
// phase caption and path line are kept up to date, and its parent hears of
// the end), or null for a silent installation. installDoneEvent is set only
// when every phase ran; otherwise everything is undone before the thread
// ends. Yields 0.
DWORD WINAPI InstallWorkerThread(void* pageWindow);

// Whether the package's file table can be read to its end and names only
// files and folders that can exist; a package that fails is damaged.
bool PackageFilesAreSound();

#endif
