// Recording the installation log while the installation runs. Every line goes
// into logLines (the final log beside the uninstaller is exactly that list);
// lines recorded with write-now also go at once into the rollback log, which
// must only name what this installation created, so undoing a failed run
// never removes what was there before.
#ifndef QM_INSTALL_INSTALL_LOG_H
#define QM_INSTALL_INSTALL_LOG_H

#include "util/strlist.h"

// The rollback log at path, created anew for writing with read sharing as a
// temporary file; INVALID_HANDLE_VALUE when it cannot be created.
HANDLE CreateRollbackLog(const char* path);

// Records prefix plus the quoted path (prefix alone for a null path) unless
// skipKnownFolders is set and the path is one of the resolved placeholder
// folders, or the same line, ignoring case, was recorded before. True when
// the line is new.
bool RecordLogLine(HANDLE logFile, const char* prefix, const char* path, bool writeNow,
                   bool skipKnownFolders);

// The four header lines: the header, productName, productKeyName and the
// appearance line; the two names are kept even when they repeat a line.
void RecordHeaderLines(HANDLE logFile);
// False when the header lines could not all be written to the rollback
// log: a rollback would then be impossible.
bool RollbackLogWritten();

// Writes prefix plus the quoted path into the rollback log alone: files
// that exist only while the run does (a side file, a temporary file, the
// uninstaller's image) or whose line must precede their content.
void RecordRollbackLine(const char* prefix, const char* path);

// One line of kind (LOG_RUN or LOG_CALL) for every entry of entries, each
// after variable expansion; written now.
void RecordEntryLines(HANDLE logFile, char kind, StringList entries);

// Replaces the file at path with every line of logLines in order, with
// normal attributes. Failures are not reported.
// False when the log could not be written in full (then nothing is left
// under its name).
bool WriteFinalLog(const char* path);

// Empties logLines for a new installation.
void ClearLogLines();

// After the header lines: the action lines of the log at path when an
// earlier installation of this product left it there, so the new log keeps
// them first and records again none of them; none reach the rollback log,
// whose rollback must leave the earlier installation as it was.
// True when such lines were there and kept.
bool KeepEarlierLogLines(const char* path);

#endif
