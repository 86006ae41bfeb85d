// The two things the decompressor does with a progress bar: read where it
// stands and move it. On the host there are no windows; a progress bar there
// is a HostProgressBar record that counts what was done to it.
#ifndef QM_PACKAGE_PROGRESS_H
#define QM_PACKAGE_PROGRESS_H

#include "util/platform.h"

DWORD ProgressPosition(HWND bar);
void SetProgressPosition(HWND bar, DWORD position);

#ifndef _WIN32
struct HostProgressBar {
    DWORD position;
    int moves;  // SetProgressPosition calls
};
#endif

#endif
