// Stand-in for the system restart until it is built: a restart is reported
// as failed, so start-up asks the user to restart by hand.
#include "uninstall/uninstall.h"

bool RestartSystem(bool) { return false; }
