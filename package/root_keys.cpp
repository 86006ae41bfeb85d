// Registry roots by their short names, as script lines and messages write them.
#include "package/script.h"

#include "util/charcase.h"

HKEY RootKeyFromName(const char* name) {
    static const char* const kNames[] = {"HKCR", "HKCU", "HKLM", "HKU", "HKPD", "HKCC", "HKDD"};
    if (!name) return 0;
    // Root number n is the predefined key 0x80000000 + n.
    for (DWORD n = 0; n < sizeof kNames / sizeof *kNames; ++n)
        if (CompareText(name, kNames[n], false) == 0) return (HKEY)(size_t)(0x80000000u | n);
    return 0;
}
