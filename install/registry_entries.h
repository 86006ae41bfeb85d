// The registry writers of an installation: the setup script's registry
// entries, file associations and the uninstall entry. Each records in the
// installation log (app.rollbackLogFile and logLines) what removal must undo;
// the questions on failure are the install worker's.
#ifndef QM_INSTALL_REGISTRY_ENTRIES_H
#define QM_INSTALL_REGISTRY_ENTRIES_H

#include "util/platform.h"

// Creates or opens key (one trailing separator is removed in place, one
// leading backslash skipped) level by level; every level it creates is
// recorded as an e line and written now, the full key is always recorded but
// written now only when created. Yields the last RegCreateKeyExA result; on
// success *handle is open with access.
LONG OpenRegistryKeyLogged(HKEY root, char* key, REGSAM access, HKEY* handle);

enum RegistryWriteOutcome {
    REGISTRY_WRITTEN,       // also an entry of a type that is never written
    REGISTRY_KEY_FAILED,    // the key could not be opened or created
    REGISTRY_VALUE_FAILED,  // the value could not be set
};

struct RegistryWriteResult {
    RegistryWriteOutcome outcome;
    LONG error;        // the system error of a failure
    char* keyText;     // failures: the root's name, a backslash and the key
    char* valueName;   // failures: the entry's value name
};

// Writes one entry of registryEntries (variables are expanded here). An empty
// key path or a root outside HKCR..HKDD is a key failure with ERROR_BADKEY,
// and nothing is written.
RegistryWriteResult WriteRegistryEntry(const char* entry);
void ReleaseRegistryWriteResult(RegistryWriteResult& result);

// Writes one file association under HKEY_CLASSES_ROOT (perUser: under
// HKEY_CURRENT_USER\Software\Classes): the extension's class
// and content type, then the class's description, info tip, open command and
// icon when given. False on the first failure; an empty extension or class
// name writes nothing and is a failure.
bool WriteFileAssociation(const char* extension, const char* className, const char* contentType,
                          const char* description, const char* infoTip, const char* command,
                          const char* iconFile, LONG iconIndex);

// With uninstallSupport: the product's key under the system's Uninstall key
// (of HKEY_LOCAL_MACHINE, or of HKEY_CURRENT_USER for a perUser product)
// with "DisplayName" and "UninstallString" (uninstallerPath as it is), and
// its e line for removal of the whole key. Nothing is written without a
// productKeyName, which would name the Uninstall key itself.
void WriteUninstallEntry(const char* uninstallerPath);
// Deletes the uninstall entry again (its values; the key has no subkeys).
void RemoveUninstallEntry();

#endif
