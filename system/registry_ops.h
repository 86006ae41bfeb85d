// Registry operations shared by the system inspection, the installation engine
// and the uninstaller. Each yields a Win32 error code (0 on success) unless
// its comment says otherwise.
#ifndef QM_SYSTEM_REGISTRY_OPS_H
#define QM_SYSTEM_REGISTRY_OPS_H

#include "util/platform.h"

#ifdef _WIN32
// The value's data in a new zero-filled block (caller releases), or null when
// the key or value is missing, the value is empty or the read fails. The
// block always holds one terminator beyond the data, so a string value that
// was stored without one still ends. type and size (the data's byte count)
// may be null.
char* ReadRegistryValue(HKEY root, const char* key, const char* name, DWORD* type,
                        DWORD* size = 0);
// Creates missing keys silently; yields the create error, else the set result.
LONG WriteRegistryValue(HKEY root, const char* key, const char* name, DWORD type,
                        const void* data, DWORD size);
// Deletes the value; with removeEmptiedKey the key goes too once it has
// neither values nor subkeys. Yields the open error, else the delete result
// (or the key query's result when the key is asked about).
LONG DeleteRegistryValue(HKEY root, const char* key, const char* name, bool removeEmptiedKey);
// Deletes the key (leading backslashes skipped) when it has neither values
// nor subkeys, or with evenIfNotEmpty with everything below it; a non-empty
// key without the flag stays and yields 0. An empty key names the root
// itself and yields ERROR_BADKEY.
LONG DeleteRegistryKey(HKEY root, const char* key, bool evenIfNotEmpty);
#endif

#endif
