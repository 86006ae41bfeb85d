// The host's progress bar: a plain record (see progress.h).
#include "package/progress.h"

DWORD ProgressPosition(HWND bar) { return ((HostProgressBar*)bar)->position; }

void SetProgressPosition(HWND bar, DWORD position) {
    HostProgressBar* b = (HostProgressBar*)bar;
    b->position = position;
    ++b->moves;
}
