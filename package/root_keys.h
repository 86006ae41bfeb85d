// Registry roots as script and log lines write them: a small number n that
// means the predefined key REGISTRY_ROOT_BASE + n, or a short name.
#ifndef QM_PACKAGE_ROOT_KEYS_H
#define QM_PACKAGE_ROOT_KEYS_H

#include "util/platform.h"

// The table knows n = 0 (HKCR) to 6 (HKDD).
enum : DWORD { REGISTRY_ROOT_BASE = 0x80000000u, REGISTRY_ROOT_COUNT = 7 };
enum : DWORD { ROOT_NUMBER_CLASSES = 0, ROOT_NUMBER_CURRENT_USER = 1, ROOT_NUMBER_LOCAL_MACHINE = 2 };

// The root named HKCR, HKCU, HKLM, HKU, HKPD, HKCC or HKDD (any letter case),
// as its handle value; 0 when no name matches.
DWORD RootByName(const char* name);
// The short name of a root handle value; null for a root outside the table.
const char* NameOfRoot(DWORD root);

#endif
