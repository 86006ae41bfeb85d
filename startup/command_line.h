// The command line: upper-cased, split at spaces with double-quote grouping
// into at most ten tokens; the first argument is a log path or the silent
// switch.
#ifndef QM_STARTUP_COMMAND_LINE_H
#define QM_STARTUP_COMMAND_LINE_H

#include "util/platform.h"

// Splits line in place into at most `slots` tokens; tokens beyond are dropped.
int TokeniseCommandLine(char* line, char** argv, int slots);
// Stage 7: copies and upper-cases the system's command line into the state.
void ReadCommandLine(const char* systemCommandLine);
// The installation log the mode test looks at (a new string).
char* DefaultLogPath();
// The first argument names a log: eight characters or more ending in ".log".
bool LogPathGiven();
// The first argument begins with S.
bool SilentSwitchGiven();

#endif
