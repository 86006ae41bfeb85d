// The phases of an installation after the file phase, each run only when
// the one before it ended without a stop. False means stop: the
// installation is rolled back.
#ifndef QM_INSTALL_WORKER_PHASES_H
#define QM_INSTALL_WORKER_PHASES_H

// Uninstaller and final-log lines, and the decision about pending
// replacements; cannot stop.
void AfterFiles(const char* uninstallerPath, const char* finalLogPath);
bool CreateShortcuts();
bool WriteRegistryEntries();
bool WriteIniEntries();
bool WriteFileAssociations();
// Sets installDoneEvent, records the run and call entries and writes the
// uninstall entry; false only when cancelled before that.
bool FinishInstallation(const char* uninstallerPath);

#endif
