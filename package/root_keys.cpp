// Registry roots by their short names, as script lines and messages write
// them: the one table of names.
#include "package/root_keys.h"

#include "package/script.h"
#include "util/charcase.h"

static const char* const kRootNames[] = {"HKCR", "HKCU", "HKLM", "HKU", "HKPD", "HKCC", "HKDD", ""};

DWORD RootByName(const char* name) {
    for (DWORD n = 0; kRootNames[n][0]; ++n)
        if (CompareText(name, kRootNames[n], false) == 0) return REGISTRY_ROOT_BASE + n;
    return 0;
}

const char* NameOfRoot(DWORD root) {
    DWORD n = root - REGISTRY_ROOT_BASE;
    return n < REGISTRY_ROOT_COUNT ? kRootNames[n] : 0;
}

HKEY RootKeyFromName(const char* name) { return (HKEY)(size_t)RootByName(name); }
