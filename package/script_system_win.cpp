// The machine's answers to the record interpreter: the user's language, a
// registry text value, installed font families and DIB sections.
#include "package/script_system.h"

#include <string.h>

#include "package/script.h"
#include "util/heap.h"

WORD UserLanguageId() { return (WORD)(GetUserDefaultLangID() & 0xFF); }

char* ReadScriptRegistryValue(HKEY root, const char* key, const char* valueName) {
    if (!root || !key) return 0;
    HKEY opened;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return 0;
    char* text = 0;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(opened, valueName, 0, &type, 0, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && size < 0x100000) {
        // One byte more than the value, so a value stored without its
        // terminating zero still ends.
        text = (char*)MemAlloc(size + 1);
        if (text && RegQueryValueExA(opened, valueName, 0, &type, (BYTE*)text, &size) != ERROR_SUCCESS) {
            MemRelease(text);
            text = 0;
        }
    }
    RegCloseKey(opened);
    return text;
}

static int CALLBACK NoteFamily(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
    *(bool*)found = true;
    return 0;  // one family is enough
}

bool IsFontInstalled(const char* face) {
    if (!face) return false;
    LOGFONTA font = {};
    font.lfCharSet = 0;
    font.lfPitchAndFamily = 0;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    HDC screen = GetDC(0);
    bool found = false;
    EnumFontFamiliesExA(screen, &font, NoteFamily, (LPARAM)&found, 0);
    ReleaseDC(0, screen);
    return found;
}

HBITMAP MakeScriptDib(const BYTE* info, const BYTE* pixels, DWORD count) {
    void* bits = 0;
    HBITMAP bitmap = CreateDIBSection(0, (const BITMAPINFO*)info, DIB_RGB_COLORS, &bits, 0, 0);
    if (!bitmap || !bits) return bitmap;
    DIBSECTION section;
    if (GetObjectA(bitmap, sizeof section, &section) != sizeof section) return bitmap;
    DWORD room = (DWORD)section.dsBm.bmWidthBytes * (DWORD)section.dsBm.bmHeight;
    memcpy(bits, pixels, count < room ? count : room);
    return bitmap;
}
