// The uninstall driver and the restart request.
#ifndef QM_UNINSTALL_UNINSTALL_H
#define QM_UNINSTALL_UNINSTALL_H

// Reads the installation log and undoes it (silent: the rollback log).
void RunUninstall(bool silent);
// True when the system accepted the restart request.
bool RestartSystem(bool force);

#endif
