// The text forms of registry things: a root and key as messages show them,
// and a registry entry line of the setup script turned into what is
// written (root, key, value name, type and data bytes).
#ifndef QM_INSTALL_REGISTRY_TEXT_H
#define QM_INSTALL_REGISTRY_TEXT_H

#include "package/root_keys.h"
#include "util/platform.h"

// For messages: the root's name, a backslash and the key. A root outside the
// table is shown as its handle value in hexadecimal. A new string.
char* RootKeyText(DWORD root, const char* key);

// The data bytes of a value of type (1, 2, 3, 4 or 7) from its text: strings
// with their terminator, pairs of hexadecimal digits, a number, or texts
// separated by '|'. False for any other type; *data is then null.
bool ConvertRegistryData(DWORD type, const char* text, BYTE** data, DWORD* size);

enum RegistryEntryCheck {
    REGISTRY_ENTRY_READY,    // everything below is filled
    REGISTRY_ENTRY_SKIPPED,  // a type that cannot be written: nothing happens
    REGISTRY_ENTRY_BAD_KEY,  // an empty key path or a root outside the table
};

// A registry entry as it is written. Strings and data are owned.
struct RegistryEntry {
    DWORD root;       // handle value
    char* rootText;   // field 0 as the entry wrote it, for the log line
    char* key;        // without one leading backslash and one trailing separator
    char* valueName;  // "" for the key's default value
    DWORD type;
    BYTE* data;
    DWORD size;
};

// Reads an expanded entry line (root, key, value name, type, data; quotes
// honoured) into entry. Whatever the result, ReleaseRegistryEntry frees it.
RegistryEntryCheck ReadRegistryEntry(const char* line, RegistryEntry& entry);
void ReleaseRegistryEntry(RegistryEntry& entry);

#endif
