// Starting programs and calling library functions for the script.
#ifndef QM_INSTALL_LAUNCH_H
#define QM_INSTALL_LAUNCH_H

#include "util/strlist.h"

// position and list (both may be null) let a run-once entry remove itself
// from the list the caller is walking.
void LaunchProgram(const char* program, const char* parameters, const char* folder, bool wait,
                   bool once, int showMode, int* position, StringList list);

#endif
