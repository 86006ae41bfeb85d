// Stand-ins for the installation engine that is still being built. The worker
// ends at once without signalling completion, so no run ever reports an
// installation that did not happen.
#include "install/worker.h"

DWORD WINAPI InstallWorkerThread(void*) { return 0; }
