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

// The options that may follow the silent switch, in any letter case:
// /D=folder, /LOG=file (each with a value) and /NOBOXES.
enum RunOptionKind { RUN_OPTION_FOLDER, RUN_OPTION_LOG, RUN_OPTION_NO_BOXES, RUN_OPTION_UNKNOWN };
// The option token names; *value is set to the text after '=' (pointing into
// token) for the two that carry one.
int RunOptionOf(const char* token, const char** value);
#ifdef _WIN32
// Reads the options from the command line as typed, so a path keeps its
// letter case: opens the log, sets the no-boxes mode, keeps the folder.
// False after an option it refuses has been reported (exit code 1).
bool ReadRunOptions();
#endif

#endif
