// The product's requirements compared with the measurements: the requirement
// rows of each component kind and the comparison itself, which only reads the
// application state and so is shared with the host.
#ifndef QM_SYSTEM_REQUIREMENTS_H
#define QM_SYSTEM_REQUIREMENTS_H

#include "util/platform.h"

// PrerequisiteResult values.
enum {
    PREREQUISITES_MET = 0,
    NEEDS_ADMINISTRATOR = 1,
    NEEDS_NT = 2,
    NEEDS_WINDOWS = 3,
    NEEDS_IE = 4,
    NEEDS_DIRECTX = 5,
    NEEDS_ACCESS = 6,
    NEEDS_DOTNET = 7,
};

// Component kinds: the slots of RequirementDisplayNames.
enum { KIND_WINDOWS, KIND_IE, KIND_DIRECTX, KIND_ACCESS, KIND_DOTNET, KIND_COUNT };

struct RequirementRow {
    const char* requirement;  // as the setup script names it
    LONG minimum;             // least measured value that meets it
};

// Room for the longest display name ("Internet Explorer 5.01 SP1") and more.
enum { REQUIREMENT_NAME_SIZE = 40 };

// The display name of the row that the requirement names and the measured
// value does not reach, or null (an empty or unknown requirement never fails).
// A built name stays until the next call for the same kind.
const char* FailingRequirement(int kind, const char* requirement, LONG measured);

// Clears the display-name slots and compares the Required* settings with the
// measurements of the application state, stopping at the first failure.
LONG ComparePrerequisites(bool isNT);

// The display name shown for a result of 3 to 7, or null.
const char* FailedComponentName(LONG result);

#endif
