// Measurements of the machine and the comparison with the product's
// requirements.
#ifndef QM_SYSTEM_PREREQUISITES_H
#define QM_SYSTEM_PREREQUISITES_H

#include "util/platform.h"

LONG GetWindowsVersionCode();
bool IsWindowsNT();
bool IsWindows95();
LONG GetIEVersionCode();
LONG GetDirectXVersion();
LONG GetAccessVersionCode();
LONG GetDotNetVersionCode();

// 0 when every requirement is met.
LONG CheckPrerequisites();
void ReportPrerequisiteFailure(LONG result);

#endif
