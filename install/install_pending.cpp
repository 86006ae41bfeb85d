// Stand-ins for the installation engine that is still being built. The worker
// ends at once without signalling completion, so no run ever reports an
// installation that did not happen; nothing is scheduled.
#include "install/restart_files.h"
#include "install/worker.h"

DWORD WINAPI InstallWorkerThread(void*) { return 0; }
void ReplaceAtRestart(const char*, const char*) {}
