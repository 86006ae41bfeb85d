// The two modes of a run and their end-of-run decisions.
#ifndef QM_STARTUP_RUN_MODES_H
#define QM_STARTUP_RUN_MODES_H

void RunSetupMode();
void RunUninstallMode();

#endif
