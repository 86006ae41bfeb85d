// Access and the .NET Framework: found through what their setups recorded in
// the registry (the program's path, the installed releases).
#include "system/registry_ops.h"
#include "system/prerequisites.h"
#include "util/heap.h"

const char kAccessPathKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\MSACCESS.EXE";

LONG GetAccessVersionCode() {
    DWORD type = 0;
    char* path = ReadRegistryValue(HKEY_LOCAL_MACHINE, kAccessPathKey, 0, &type);
    DWORD high = 0, low = 0;
    bool found = path && (type == REG_SZ || type == REG_EXPAND_SZ) &&
                 GetFileVersion(path, &high, &low, false);
    MemRelease(path);
    return found ? AccessCodeFromFileVersion(high, low) : 0;
}

static bool HasRegistryValue(const char* key, const char* name) {
    char* value = ReadRegistryValue(HKEY_LOCAL_MACHINE, key, name, 0);
    MemRelease(value);
    return value != 0;
}

static bool ReadRegistryDword(const char* key, const char* name, DWORD* number) {
    DWORD type = 0, size = 0;
    char* value = ReadRegistryValue(HKEY_LOCAL_MACHINE, key, name, &type, &size);
    bool read = value && type == REG_DWORD && size == sizeof(DWORD);
    if (read) *number = *(DWORD*)value;
    MemRelease(value);
    return read;
}

// 1.0 records its service pack in the version of its installed component;
// the tablet and media-center editions keep their own component.
static LONG DotNet10Release() {
    if (!HasRegistryValue("Software\\Microsoft\\.NETFramework\\Policy\\v1.0", "3705")) return 0;
    bool edition = GetSystemMetrics(86) || GetSystemMetrics(87);
    const char* component =
        edition ? "Software\\Microsoft\\Active Setup\\Installed Components\\{FDC11A6F-17D1-48f9-9EA3-9051954BAA24}"
                : "Software\\Microsoft\\Active Setup\\Installed Components\\{78705f0d-e8db-4b2d-8193-982bdda15ecd}";
    DWORD type = 0;
    char* version = ReadRegistryValue(HKEY_LOCAL_MACHINE, component, "Version", &type);
    LONG code = DotNet10Code(version && type == REG_SZ ? version : 0);
    MemRelease(version);
    return code;
}

static LONG NdpRelease(const char* key, LONG baseCode) {
    DWORD install = 0, servicePack = 0;
    if (!ReadRegistryDword(key, "Install", &install)) return 0;
    ReadRegistryDword(key, "SP", &servicePack);
    return DotNetReleaseCode(baseCode, install, servicePack);
}

// Releases install side by side, so the newest one present is the measure:
// a machine with 1.0 and 2.0 runs what needs 2.0.
LONG GetDotNetVersionCode() {
    LONG releases[3] = {
        DotNet10Release(),
        NdpRelease("Software\\Microsoft\\NET Framework Setup\\NDP\\v1.1.4322", DOTNET_11),
        NdpRelease("Software\\Microsoft\\NET Framework Setup\\NDP\\v2.0.50727", DOTNET_20),
    };
    LONG newest = DOTNET_NONE;
    for (LONG code : releases)
        if (code > newest) newest = code;
    return newest;
}
