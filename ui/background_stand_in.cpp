// Stand-in for the background window until it is built: there is none.
#include "ui/wizard.h"

HWND CreateBackgroundWindow() { return 0; }
