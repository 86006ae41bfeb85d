// Registry entries of the setup script: keys created level by level with
// each new level recorded, then the value, recorded for removal; and the
// uninstall entry, recorded as a whole tree.
#include "install/registry_entries.h"

#include "install/install_log.h"
#include "install/log_format.h"
#include "install/registry_text.h"
#include "package/script.h"
#include "state/app_state.h"
#include "system/registry_ops.h"
#include "util/heap.h"
#include "util/text.h"

// The root number is used as the predefined key's handle value.
static HKEY RootKey(DWORD root) { return (HKEY)(ULONG_PTR)root; }

LONG OpenRegistryKeyLogged(HKEY root, char* key, REGSAM access, HKEY* handle) {
    StripSeparator(key);
    // The e line stores the handle value less REGISTRY_ROOT_BASE, the same number
    // WriteUninstallEntry passes to KeyTreeLine.
    char* prefix = KeyLinePrefix((DWORD)(ULONG_PTR)root - REGISTRY_ROOT_BASE);
    char* walk = key[0] == '\\' ? key + 1 : key;
    HKEY level;
    DWORD disposition;
    // Each backslash is set to zero in turn so walk names one level. For A\B\C, this loop creates
    // A and A\B, and the call after the loop creates A\B\C; stripping the separator first avoids
    // an empty last level.
    for (char* p = walk; *p; ++p) {
        if (*p != '\\') continue;
        *p = 0;
        // Intermediate levels are opened only to learn whether they were new and are closed at
        // once; their failures are left to the final call to report.
        if (!RegCreateKeyExA(root, walk, 0, (char*)"", REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE, 0,
                             &level, &disposition)) {
            RegCloseKey(level);
            // Only levels this call created are recorded, parents before children, so removal
            // leaves keys that already existed.
            if (disposition == REG_CREATED_NEW_KEY)
                RecordLogLine(app.rollbackLogFile, prefix, walk, true, false);
        }
        *p = '\\';
    }
    LONG result = RegCreateKeyExA(root, walk, 0, (char*)"", REG_OPTION_NON_VOLATILE, access, 0,
                                  handle, &disposition);
    // The full key is recorded whenever it opened; true is passed only when this call created it.
    if (!result)
        RecordLogLine(app.rollbackLogFile, prefix, walk, disposition == REG_CREATED_NEW_KEY, false);
    MemRelease(prefix);
    return result;
}

// Both texts are new copies that ReleaseRegistryWriteResult frees.
static RegistryWriteResult Failure(RegistryWriteOutcome outcome, LONG error, const RegistryEntry& entry) {
    RegistryWriteResult result = {outcome, error, RootKeyText(entry.root, entry.key),
                                  StrDuplicate(entry.valueName)};
    return result;
}

// The value itself, once its key is open; recorded for removal, and written
// now only when it did not exist before.
static LONG SetEntryValue(HKEY key, const RegistryEntry& entry) {
    // Existence is tested before the write, so the record can tell a new value from one that was
    // overwritten.
    bool existed = RegQueryValueExA(key, entry.valueName, 0, 0, 0, 0) == ERROR_SUCCESS;
    LONG error = RegSetValueExA(key, entry.valueName, 0, entry.type, entry.data, entry.size);
    if (error) return error;
    char* prefix = ValueLinePrefix(entry.rootText, entry.key, entry.valueName);
    // A null path gives the prefix alone as the line.
    RecordLogLine(app.rollbackLogFile, prefix, 0, !existed, false);
    MemRelease(prefix);
    return 0;
}

RegistryWriteResult WriteRegistryEntry(const char* entryText) {
    char* expanded = ExpandVariables(entryText);
    RegistryEntry entry;
    RegistryEntryCheck check = ReadRegistryEntry(expanded, entry);
    MemRelease(expanded);
    RegistryWriteResult result = {REGISTRY_WRITTEN, 0, 0, 0};
    // Any other check result leaves REGISTRY_WRITTEN with nothing written.
    if (check == REGISTRY_ENTRY_BAD_KEY) result = Failure(REGISTRY_KEY_FAILED, ERROR_BADKEY, entry);
    if (check == REGISTRY_ENTRY_READY) {
        HKEY key;
        // OpenRegistryKeyLogged changes entry.key in place and removes its trailing separator.
        LONG error = OpenRegistryKeyLogged(RootKey(entry.root), entry.key,
                                           KEY_QUERY_VALUE | KEY_SET_VALUE, &key);
        if (error) {
            result = Failure(REGISTRY_KEY_FAILED, error, entry);
        } else {
            error = SetEntryValue(key, entry);
            if (error) result = Failure(REGISTRY_VALUE_FAILED, error, entry);
            // The key is closed whether or not the value was set.
            RegCloseKey(key);
        }
    }
    // The entry is released on every path, after Failure has made its copies.
    ReleaseRegistryEntry(entry);
    return result;
}

void ReleaseRegistryWriteResult(RegistryWriteResult& result) {
    MemRelease(result.keyText);
    MemRelease(result.valueName);
    // The pointers are cleared so the result no longer refers to freed text.
    result.keyText = result.valueName = 0;
}

// The trailing backslash lets Join append the product key name directly.
static const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A product installed for the current user alone lists itself under that
// user's key, which needs no administrator rights.
static DWORD EntryRoot() { return app.perUser ? ROOT_NUMBER_CURRENT_USER : ROOT_NUMBER_LOCAL_MACHINE; }

void RemoveUninstallEntry() {
    char* key = Join(kUninstallKey, app.productKeyName ? app.productKeyName : "");
    // An empty key name would name the Uninstall key itself, so nothing is deleted then.
    if (key && app.productKeyName && app.productKeyName[0])
        RegDeleteKeyA(RootKey(REGISTRY_ROOT_BASE + EntryRoot()), key);
    MemRelease(key);
}

void WriteUninstallEntry(const char* uninstallerPath) {
    if (!app.uninstallSupport || !app.productKeyName || !app.productKeyName[0]) return;
    char* key = Join(kUninstallKey, app.productKeyName);
    if (!key) return;
    HKEY root = RootKey(REGISTRY_ROOT_BASE + EntryRoot());
    const char* name = app.productName ? app.productName : "";
    const char* path = uninstallerPath ? uninstallerPath : "";
    // The sizes count the terminating zero that REG_SZ data carries.
    WriteRegistryValue(root, key, "DisplayName", REG_SZ, name, (DWORD)StrLength(name) + 1);
    WriteRegistryValue(root, key, "UninstallString", REG_SZ, path, (DWORD)StrLength(path) + 1);
    // The ",1" line asks removal for the whole key, and it is recorded even if the value writes
    // failed.
    char* line = KeyTreeLine(EntryRoot(), key);
    RecordLogLine(app.rollbackLogFile, line, 0, true, false);
    MemRelease(line);
    MemRelease(key);
}
