// Choosing the mode: a file that begins with the installation log's header
// line makes the program an uninstaller.
#ifndef QM_STARTUP_MODE_H
#define QM_STARTUP_MODE_H

#include "install/log_format.h"  // kLogHeaderLine

// The file's first bytes equal the header line, ignoring case; a file that
// cannot be opened is not a log.
bool IsInstallationLog(const char* path);

#endif
