// Root and key texts and the conversion of registry entry lines into value data.
#include "install/registry_text.h"

#include "util/heap.h"
#include "util/text.h"

char* RootKeyText(DWORD root, const char* key) {
    const char* name = NameOfRoot(root);
    char number[11] = "0x";
    if (!name) {
        for (int i = 0; i < 8; ++i) number[2 + i] = "0123456789ABCDEF"[(root >> (28 - 4 * i)) & 15];
        name = number;
    }
    return Join(name, "\\", key);
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pairs of digits, high first; a lone or broken low digit keeps the byte
// with only its high half.
static DWORD ReadHexPairs(const char* text, BYTE* out) {
    DWORD n = 0;
    for (const char* p = text;; p += 2) {
        int high = HexDigit(p[0]);
        if (high < 0) break;
        int low = HexDigit(p[1]);
        out[n++] = (BYTE)(high << 4 | (low < 0 ? 0 : low));
        if (low < 0) break;
    }
    return n;
}

bool ConvertRegistryData(DWORD type, const char* text, BYTE** data, DWORD* size) {
    DWORD length = (DWORD)StrLength(text);
    *data = 0;
    *size = 0;
    switch (type) {
    case 1:
    case 2:
        *data = (BYTE*)StrDuplicate(text ? text : "");
        *size = length + 1;
        break;
    case 3:
        *data = (BYTE*)MemAlloc((length + 1) / 2 + 1);
        if (*data) *size = ReadHexPairs(text ? text : "", *data);
        break;
    case 4: {
        DWORD value = (DWORD)ReadNumber(text);
        *data = (BYTE*)MemAlloc(4);
        if (*data) MemMove(*data, &value, 4);
        *size = 4;
        break;
    }
    case 7:
        *data = (BYTE*)StrDuplicate(text ? text : "", 1);
        if (*data)
            for (DWORD i = 0; i < length; ++i)
                if ((*data)[i] == '|') (*data)[i] = 0;
        *size = length + 2;
        break;
    default:
        return false;
    }
    if (!*data) *size = 0;
    return true;
}

// The root as the entry wrote it, for the log line; a text that would break
// that line (a quoted field may hold commas or quotes) becomes its number.
static char* RootText(const char* field, DWORD root) {
    for (const char* p = field; *p; ++p)
        if (*p == ',' || *p == '"' || *p == '\n' || *p == '\r') {
            char digit[2] = {(char)('0' + (root - REGISTRY_ROOT_BASE) % 10), 0};
            return StrDuplicate(digit);
        }
    return StrDuplicate(field);
}

RegistryEntryCheck ReadRegistryEntry(const char* line, RegistryEntry& entry) {
    entry = RegistryEntry{};
    SplitFields(line, true);
    DWORD number = (DWORD)FieldNumber(0);
    entry.root = number | REGISTRY_ROOT_BASE;
    entry.rootText = RootText(Field(0), entry.root);
    const char* key = Field(1);
    entry.key = StrDuplicate(key[0] == '\\' ? key + 1 : key);
    StripSeparator(entry.key);
    entry.valueName = StrDuplicate(Field(2));
    entry.type = (DWORD)FieldNumber(3);
    if (!entry.type) entry.type = 1;
    if (!ConvertRegistryData(entry.type, Field(4), &entry.data, &entry.size))
        return REGISTRY_ENTRY_SKIPPED;
    // An empty key would put the value on the root itself and a root outside
    // the table is not a key this program can name: neither is written.
    if (!entry.key || !entry.key[0] || !NameOfRoot(entry.root)) return REGISTRY_ENTRY_BAD_KEY;
    return REGISTRY_ENTRY_READY;
}

void ReleaseRegistryEntry(RegistryEntry& entry) {
    MemRelease(entry.rootText);
    MemRelease(entry.key);
    MemRelease(entry.valueName);
    MemRelease(entry.data);
    entry = RegistryEntry{};
}
