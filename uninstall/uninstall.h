// The uninstall driver and the restart request.
#ifndef QM_UNINSTALL_UNINSTALL_H
#define QM_UNINSTALL_UNINSTALL_H

// Reads the installation log and undoes it: silent, the rollback log without
// a window; otherwise logPath (start-up's choice) with the uninstaller's
// question, temporary copy and dialog.
void RunUninstall(bool silent, const char* logPath = 0);
// The installed uninstaller's removal without a person: no question, no
// temporary copy, no dialog; the uninstaller's own file and folders go by
// its self-removal script after the process has ended.
void RemoveSilently(const char* logPath);
// Rolls back, silently, every installation of this product (productKeyName)
// whose setup program died before it could finish or roll back, found by
// the rollback logs it left in the temporary folder.
void RollBackAbandoned();
// The whole file in one zero-filled block one byte longer than the file;
// null when it cannot be read.
char* ReadWholeFile(const char* path);
// True when the system accepted the restart request (or the shutdown
// program could be started).
bool RestartSystem(bool force);
// Writes and starts the hidden script that deletes this program once it has
// ended, and then itself.
void RemoveSelf();

#endif
