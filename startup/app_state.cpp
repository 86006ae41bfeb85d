// The one application-state record.
#include "startup/app_state.h"

constinit AppState app;
