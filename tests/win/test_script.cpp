// The shared record and variable cases against the real machine (the user's
// language, installed fonts, DIB sections), and the install path default
// read from the real registry.
#include <windows.h>

#include "cases/script_cases.h"
#include "win/check.h"

static const char kKey[] = "Software\\Quillmount Tests\\Script";

// The default is read from a key the test writes, before and after the
// variable's own definition, and with a leading backslash in the key.
static void RunRegistryDefaultCases(CaseRun& run) {
    HKEY key;
    RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, 0, 0, KEY_ALL_ACCESS, 0, &key, 0);
    RegSetValueExA(key, "Path", 0, REG_SZ, (const BYTE*)"D:\\Acme", 8);
    RegSetValueExA(key, "Empty", 0, REG_SZ, (const BYTE*)"", 1);
    DWORD number = 5;
    RegSetValueExA(key, "Number", 0, REG_DWORD, (const BYTE*)&number, 4);
    RegCloseKey(key);
    struct {
        const char* line;
        bool definedBefore;
        const char* want;
    } cases[] = {
        {"HKCU,Software\\Quillmount Tests\\Script,Path", true, "D:\\Acme"},
        {"hkcu,\\Software\\Quillmount Tests\\Script,Path", false, "D:\\Acme"},
        {"HKLM,Software\\Quillmount Tests\\Script,Path", true, "C:\\Program Files\\Acme"},
        {"HKCU,Software\\Quillmount Tests\\Script,Empty", true, "C:\\Program Files\\Acme"},
        {"HKCU,Software\\Quillmount Tests\\Script,Number", true, "C:\\Program Files\\Acme"},
        {"HKCU,Software\\Quillmount Tests\\Script,Missing", true, "C:\\Program Files\\Acme"},
    };
    int i = 0;
    for (auto& k : cases) {
        WalkInstallPathDefault(k.line, k.definedBefore);
        run.Same(GetVariable("%InstallPath%"), k.want, "registry-default", i++);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
}

// The first image of the shared cases as a real bitmap: 2 × 2 pixels, bits
// copied from the BMP.
static void RunBitmapCases(CaseRun& run) {
    SmallBmp bmp;
    ByteBuffer b = MakeByteBuffer();
    AddImage(b, bmp.bytes, bmp.size, "center");
    WalkFresh(b);
    ImageRecord* image = (ImageRecord*)RecArrayItem(app.images, 0);
    DIBSECTION section = {};
    bool made = image && image->bitmap &&
                GetObjectA(image->bitmap, sizeof section, &section) == sizeof section;
    run.Check(made, "bitmap", 0, "a DIB section was made");
    if (!made) return;
    run.SameNumber(section.dsBm.bmWidth, 2, "bitmap", 1);
    run.SameNumber(section.dsBm.bmBitsPixel, 8, "bitmap", 2);
    const BYTE* bits = (const BYTE*)section.dsBm.bmBits;
    run.SameNumber(bits[0] * 1000 + bits[1] * 100 + bits[4] * 10 + bits[5], 1234, "bitmap", 3);
    DeleteObject(image->bitmap);
}

int main() {
    CaseRun run{PrintFailure, 0};
    run.Check(HeapStart() && BindArrayFunctions(), "setup", 0, "heap and arrays");
    RunSharedScriptCases(run, true);
    RunRegistryDefaultCases(run);
    RunBitmapCases(run);
    ReleaseScriptState();
    return Finish(run, "test_script");
}
