// File associations: keys that removal deletes as whole trees, so each is
// recorded with the ",1" mark. A product for the current user alone writes
// them into the user's own classes, HKEY_CURRENT_USER\Software\Classes,
// which Windows merges into HKEY_CLASSES_ROOT for that user.
#include <shlobj.h>

#include "install/install_log.h"
#include "install/log_format.h"
#include "install/registry_entries.h"
#include "package/root_keys.h"
#include "state/app_state.h"
#include "system/registry_ops.h"
#include "util/heap.h"
#include "util/text.h"

static DWORD ClassesRoot() { return app.perUser ? ROOT_NUMBER_CURRENT_USER : ROOT_NUMBER_CLASSES; }

// The key below ClassesRoot() (caller releases).
static char* ClassesKey(const char* key) { return Join(app.perUser ? "Software\\Classes\\" : "", key); }

static bool WriteText(const char* key, const char* name, const char* text, DWORD type = REG_SZ) {
    char* full = ClassesKey(key);
    bool written = full && WriteRegistryValue((HKEY)(ULONG_PTR)(REGISTRY_ROOT_BASE + ClassesRoot()), full, name,
                                              type, text, (DWORD)StrLength(text) + 1) == 0;
    MemRelease(full);
    return written;
}

// Records a class key for removal with everything below it.
static void RecordClassesTree(const char* key) {
    char* full = ClassesKey(key);
    char* line = KeyTreeLine(ClassesRoot(), full);
    RecordLogLine(app.rollbackLogFile, line, 0, true, false);
    MemRelease(line);
    MemRelease(full);
}

static bool WriteUnderClass(const char* className, const char* subkey, const char* text) {
    char* key = Combine(className, subkey);
    bool written = key && WriteText(key, "", text);
    MemRelease(key);
    return written;
}

static bool WriteClassIcon(const char* className, const char* iconFile, LONG iconIndex) {
    char index[16];
    wsprintfA(index, "%i", iconIndex);
    char* icon = Join(iconFile, ",", index);
    bool written = icon && WriteUnderClass(className, "DefaultIcon", icon);
    MemRelease(icon);
    return written;
}

bool WriteFileAssociation(const char* extension, const char* className, const char* contentType,
                          const char* description, const char* infoTip, const char* command,
                          const char* iconFile, LONG iconIndex) {
    // Either name empty would write on HKEY_CLASSES_ROOT itself and record the
    // whole root for removal.
    if (!extension || !extension[0] || !className || !className[0]) return false;
    if (!WriteText(extension, "", className)) return false;
    RecordClassesTree(extension);
    if (!WriteText(extension, "Content Type", contentType ? contentType : "")) return false;
    if (description && description[0] && !WriteText(className, "", description)) return false;
    if (infoTip && infoTip[0] && !WriteText(className, "InfoTip", infoTip, REG_EXPAND_SZ)) return false;
    if (command && command[0] && !WriteUnderClass(className, "shell\\open\\command", command))
        return false;
    if (iconFile && iconFile[0] && !WriteClassIcon(className, iconFile, iconIndex)) return false;
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, 0, 0);
    RecordClassesTree(className);
    return true;
}
