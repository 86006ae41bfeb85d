// File associations: keys that removal deletes as whole trees, so each is
// recorded with the ",1" mark.
#include <shlobj.h>

#include "install/install_log.h"
#include "install/log_format.h"
#include "install/registry_entries.h"
#include "state/app_state.h"
#include "system/registry_ops.h"
#include "util/heap.h"
#include "util/text.h"

static bool WriteText(const char* key, const char* name, const char* text, DWORD type = REG_SZ) {
    return WriteRegistryValue(HKEY_CLASSES_ROOT, key, name, type, text, (DWORD)StrLength(text) + 1) == 0;
}

// Records a key of HKEY_CLASSES_ROOT for removal with everything below it.
static void RecordClassesTree(const char* key) {
    char* line = KeyTreeLine(0, key);
    RecordLogLine(app.rollbackLogFile, line, 0, true, false);
    MemRelease(line);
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
