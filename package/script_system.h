// What the record interpreter asks of the machine it runs on: the user's
// language, the registry, installed fonts and bitmaps. On Windows these are
// the system's answers; the host has none of these services, so there the
// tests describe the machine in hostMachine.
#ifndef QM_PACKAGE_SCRIPT_SYSTEM_H
#define QM_PACKAGE_SCRIPT_SYSTEM_H

#include "util/platform.h"

// The primary language id of the user's default language.
WORD UserLanguageId();
// A new string with the text value of the key below root (opened for
// reading only), or null when the key or a text value is missing.
char* ReadScriptRegistryValue(HKEY root, const char* key, const char* valueName);
// A DIB section made from a BITMAPINFO with the first `count` pixel bytes
// copied in (never more than the section holds); null when it cannot be made.
HBITMAP MakeScriptDib(const BYTE* info, const BYTE* pixels, DWORD count);

#ifndef _WIN32
struct HostMachine {
    WORD userLanguage;
    const char* fonts[8];  // installed faces; the rest null
    HKEY registryRoot;     // the one registry value there is
    const char* registryKey;
    const char* registryValueName;
    const char* registryValue;
};
extern HostMachine hostMachine;
#endif

#endif
