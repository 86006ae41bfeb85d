// The phases of an installation after the file phase, each run only when
// the one before it ended without a stop. False means stop: the
// installation is rolled back.
#ifndef QM_INSTALL_WORKER_PHASES_H
#define QM_INSTALL_WORKER_PHASES_H

// The uninstaller's folder (made when no file group made it), the
// uninstaller and final-log lines, and the decision about pending
// replacements; stops only when the user chose to stop at that folder.
bool AfterFiles(const char* uninstallerPath, const char* finalLogPath);
bool CreateShortcuts();
bool WriteRegistryEntries();
bool WriteIniEntries();
bool WriteFileAssociations();
// Sets installDoneEvent and records the run and call entries; false only
// when cancelled before that. The uninstall entry follows the uninstaller
// at the end of the run.
bool FinishInstallation();

#endif
