// The host's stand-in for the machine: the language, fonts and registry value
// the tests put into hostMachine, and no bitmaps (there is no GDI).
#include "package/script_system.h"

#include "package/script.h"
#include "util/charcase.h"
#include "util/heap.h"

HostMachine hostMachine = {9, {"Tahoma", "MS Sans Serif"}, 0, 0, 0, 0};

WORD UserLanguageId() { return hostMachine.userLanguage; }

bool IsFontInstalled(const char* face) {
    for (const char* f : hostMachine.fonts)
        if (f && face && CompareText(f, face, false) == 0) return true;
    return false;
}

char* ReadScriptRegistryValue(HKEY root, const char* key, const char* valueName) {
    const HostMachine& m = hostMachine;
    if (!m.registryValue || root != m.registryRoot) return 0;
    if (CompareText(key, m.registryKey, false) || CompareText(valueName, m.registryValueName, false))
        return 0;
    return StrDuplicate(m.registryValue);
}

HBITMAP MakeScriptDib(const BYTE*, const BYTE*, DWORD) { return 0; }
