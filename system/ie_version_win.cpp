// The Internet Explorer version: the newest setups record a dotted version
// text, older ones a build number, the oldest only a version index; the first
// source present decides.
#include "system/registry_ops.h"
#include "system/prerequisites.h"
#include "util/heap.h"
#include "util/text.h"

static const char kBrowserKey[] = "Software\\Microsoft\\Windows\\Internet Explorer";

// A number stored either as a DWORD or as text.
static bool ReadRegistryNumber(const char* key, const char* name, LONG* number) {
    DWORD type = 0, size = 0;
    char* value = ReadRegistryValue(HKEY_LOCAL_MACHINE, key, name, &type, &size);
    if (!value) return false;
    bool read = true;
    if (type == REG_DWORD && size == sizeof(DWORD))
        *number = *(LONG*)value;
    else if (type == REG_SZ || type == REG_EXPAND_SZ)
        *number = ReadNumber(value);
    else
        read = false;
    MemRelease(value);
    return read;
}

static LONG IEFineCode() {
    DWORD type = 0;
    char* version = ReadRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Internet Explorer",
                                      "Version", &type);
    if (version && type == REG_SZ) {
        LONG fine = IEFineCodeFromVersionText(version);
        MemRelease(version);
        return fine;
    }
    MemRelease(version);
    LONG number = 0;
    if (ReadRegistryNumber(kBrowserKey, "Build", &number)) return IEFineCodeFromBuild(number);
    if (ReadRegistryNumber(kBrowserKey, "IVer", &number)) return IEFineCodeFromIVer(number);
    return 0;
}

LONG GetIEVersionCode() { return IEPublicCode(IEFineCode()); }
