// Registry reads and writes on behalf of every subsystem. Key names may carry
// one leading backslash, as script and log lines write them.
#include "system/registry_ops.h"

#include "util/heap.h"

// Only one backslash is skipped, so "\\\\Key" still starts with a separator.
static const char* SkipLeadingSeparator(const char* key) {
    return key && *key == '\\' ? key + 1 : key;
}

char* ReadRegistryValue(HKEY root, const char* key, const char* name, DWORD* type,
                        DWORD* size) {
    HKEY handle;
    if (RegOpenKeyExA(root, SkipLeadingSeparator(key), 0, KEY_QUERY_VALUE, &handle)) return 0;
    DWORD length = 0;
    char* data = 0;
    // The first query asks only for the size. A missing or zero-length value leaves data null.
    if (!RegQueryValueExA(handle, name, 0, type, 0, &length) && length) {
        DWORD filled = length;
        // The extra byte stays zero, because the header promises a zero-filled block, and it
        // becomes the terminator.
        data = (char*)MemAlloc((size_t)length + 1);
        if (data && RegQueryValueExA(handle, name, 0, type, (BYTE*)data, &filled)) {
            MemRelease(data);
            data = 0;
        }
        // If the value shrank between the two queries, the smaller count is reported. If it grew,
        // the second query fails and null is returned.
        if (data && size) *size = filled < length ? filled : length;
    }
    RegCloseKey(handle);
    return data;
}

LONG WriteRegistryValue(HKEY root, const char* key, const char* name, DWORD type,
                        const void* data, DWORD size) {
    HKEY handle;
    // The key is opened if it exists and created otherwise, with an empty class string.
    LONG result = RegCreateKeyExA(root, SkipLeadingSeparator(key), 0, (char*)"", 0,
                                  KEY_SET_VALUE, 0, &handle, 0);
    if (result) return result;
    result = RegSetValueExA(handle, name, 0, type, (const BYTE*)data, size);
    RegCloseKey(handle);
    return result;
}
