// Starting programs, opening documents and calling library functions for the
// script's run and registration entries.
#ifndef QM_INSTALL_LAUNCH_H
#define QM_INSTALL_LAUNCH_H

#include "util/strlist.h"

// Show modes of a run entry: anything else shows the program normally.
enum { SHOW_MINIMISED = 1, SHOW_MAXIMISED = 2 };

// Starts program with parameters (the program path is always quoted), or opens
// the document named by parameters when program is "open". With wait the call
// returns when the program has ended, keeping the calling thread's windows
// painted. position and list (both may be null) are the caller's loop index
// and the list it walks: a run-once entry that ran is removed from the list.
void LaunchProgram(const char* program, const char* parameters, const char* folder, bool wait,
                   bool once, int showMode, int* position, StringList list);

// Calls an exported function of a library. The four registration entry points
// are called without arguments under OLE; any other function gets 0 to 2
// string arguments. With an error value the result is shown in a box and
// false means the function returned exactly that value; a library or function
// that cannot be found yields true.
bool CallLibraryFunction(const char* library, const char* function, const char* argument1,
                         const char* argument2, bool once, const char* errorValue, int* position,
                         StringList list);

// The run-once rule shared by both: removes the entry at *position from list
// and steps the caller's index back onto the entry that moved into its place.
void RemoveRunOnceEntry(bool once, int* position, StringList list);

#endif
