// The install worker thread.
#ifndef QM_INSTALL_WORKER_H
#define QM_INSTALL_WORKER_H

#include "util/platform.h"

DWORD WINAPI InstallWorkerThread(void* unused);

#endif
