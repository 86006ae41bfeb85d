// Deleting registry values and key trees, for removal and for the shared
// counts. Removal reads keys from a log file, so an empty key (the root
// itself) is refused rather than emptied.
#include "system/registry_ops.h"

#include "util/heap.h"
#include "util/text.h"

static const char* SkipSeparator(const char* key) { return key && *key == '\\' ? key + 1 : key; }

static const char* SkipEverySeparator(const char* key) {
    while (key && *key == '\\') ++key;
    return key;
}

LONG DeleteRegistryValue(HKEY root, const char* key, const char* name, bool removeEmptiedKey) {
    key = SkipSeparator(key);
    if (!key || !*key) return ERROR_BADKEY;
    HKEY handle;
    LONG result = RegOpenKeyExA(root, key, 0, DELETE | KEY_QUERY_VALUE | KEY_SET_VALUE, &handle);
    if (result) return result;
    result = RegDeleteValueA(handle, name);
    if (!removeEmptiedKey) {
        RegCloseKey(handle);
        return result;
    }
    DWORD subkeys = 0, values = 0;
    result = RegQueryInfoKeyA(handle, 0, 0, 0, &subkeys, 0, 0, &values, 0, 0, 0, 0);
    RegCloseKey(handle);
    if (result || subkeys || values) return result;
    return RegDeleteKeyA(root, key);
}

// Deletes every subkey of an open key, always the first one, since the
// indexes move down as subkeys go.
static void DeleteSubkeys(HKEY root, const char* key, HKEY handle, DWORD subkeys, DWORD longest) {
    char* name = (char*)MemAlloc(longest + 1);
    if (!name) return;
    for (DWORD i = 0; i < subkeys; ++i) {
        DWORD length = longest + 1;
        if (RegEnumKeyExA(handle, 0, name, &length, 0, 0, 0, 0)) break;
        char* path = Join(key, "\\", name);
        if (!path) break;
        DeleteRegistryKey(root, path, true);
        MemRelease(path);
    }
    MemRelease(name);
}

LONG DeleteRegistryKey(HKEY root, const char* key, bool evenIfNotEmpty) {
    key = SkipEverySeparator(key);
    if (!key || !*key) return ERROR_BADKEY;
    HKEY handle;
    LONG result = RegOpenKeyExA(root, key, 0, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, &handle);
    if (result) return result;
    DWORD subkeys = 0, longest = 0, values = 0;
    result = RegQueryInfoKeyA(handle, 0, 0, 0, &subkeys, &longest, 0, &values, 0, 0, 0, 0);
    if (result || ((subkeys || values) && !evenIfNotEmpty)) {
        RegCloseKey(handle);
        return result;
    }
    if (subkeys) DeleteSubkeys(root, key, handle, subkeys, longest);
    result = RegDeleteKeyA(root, key);
    RegCloseKey(handle);
    return result;
}
