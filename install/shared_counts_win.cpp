// Shared-file counts under HKEY_LOCAL_MACHINE's SharedDLLs key.
#include "install/shared_counts.h"

#include "system/registry_ops.h"
#include "util/heap.h"

static const char kSharedKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// Only the bytes the value has count: a shorter value is a smaller number
// rather than a read past its data.
static DWORD ReadSharedCount(const char* path) {
    DWORD size = 0;
    char* data = ReadRegistryValue(HKEY_LOCAL_MACHINE, kSharedKey, path, 0, &size);
    DWORD count = 0;
    if (data) MemMove(&count, data, size < 4 ? size : 4);
    MemRelease(data);
    return count;
}

DWORD ChangeSharedCount(const char* path, bool decrement) {
    DWORD count = ReadSharedCount(path);
    if (!decrement)
        ++count;
    else if (count)
        --count;
    if (decrement && !count)
        DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedKey, path, false);
    else
        WriteRegistryValue(HKEY_LOCAL_MACHINE, kSharedKey, path, REG_DWORD, &count, 4);
    return count;
}
