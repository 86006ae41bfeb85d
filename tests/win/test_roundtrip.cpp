// Round trip: the setup program made by quillpack from
// tests/win/fixtures/roundtrip/project.toml (build/fixtures/roundtrip-setup.exe)
// is read by the real package reader after the real stage 0, its script
// walked and its checksum verified; the application state must then hold
// what the project file says.
#include <windows.h>

#include "cases/case_report.h"
#include "package/format.h"
#include "package/package_reader.h"
#include "package/script.h"
#include "startup/stages.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "util/heap.h"
#include "util/text.h"
#include "win/check.h"

// build\fixtures\roundtrip-setup.exe, found from build\win.
static void FixturePath(char* out, size_t size) {
    // The program's own path is cut at its last backslash twice, which drops the file name and
    // then its folder, so a test run from build\win resolves the fixture under build.
    char self[MAX_PATH];
    GetModuleFileNameA(0, self, sizeof self);
    *strrchr(self, '\\') = 0;
    *strrchr(self, '\\') = 0;
    snprintf(out, size, "%s\\fixtures\\roundtrip-setup.exe", self);
}

// The size of build\quillmount.exe, the program image the fixture was made
// from; 0 when it cannot be read.
static DWORD ProgramSize() {
    // The fixture path is cut twice as well, dropping roundtrip-setup.exe and then fixtures, which
    // leaves build as the folder for the program image.
    char path[MAX_PATH];
    FixturePath(path, sizeof path);
    *strrchr(path, '\\') = 0;
    *strrchr(path, '\\') = 0;
    strcat(path, "\\quillmount.exe");
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    // An unreadable image yields 0, and CheckLayout reports that as its first failure.
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD size = GetFileSize(file, 0);
    CloseHandle(file);
    // INVALID_FILE_SIZE is folded into 0 as well, so the caller sees a single failure value for a
    // missing file or an unreadable size.
    return size == INVALID_FILE_SIZE ? 0 : size;
}

// Reads the 32-bit word stored at byte offset at in the file; the buffer starts zeroed, so a short
// read leaves zero bytes instead of stack contents.
static DWORD WordAt(HANDLE file, DWORD at) {
    BYTE b[4] = {};
    DWORD got = 0;
    SetFilePointer(file, (LONG)at, 0, FILE_BEGIN);
    ReadFile(file, b, 4, &got, 0);
    return LoadWord32(b);
}

static void CheckLayout(CaseRun& run) {
    BYTE header[PROGRAM_HEADER_SIZE] = {};
    DWORD got = 0;
    // The header is read from offset 0 of the fixture itself, after the reader has already used
    // app.selfFile, so the file pointer is rewound first.
    SetFilePointer(app.selfFile, 0, 0, FILE_BEGIN);
    ReadFile(app.selfFile, header, sizeof header, &got, 0);
    ProgramHeader fields;
    ParseProgramHeader(header, fields);
    // The package follows the program image, in both words of the start:
    // the high one is in use once the image reaches 64 KiB.
    DWORD image = ProgramSize();
    run.Check(image != 0, "layout", 0, "program image found");
    // The package must begin right where the program image ends, so its start offset equals the
    // image size in bytes.
    run.SameNumber(fields.packageStart, (long)image, "layout", 4);
    // The high word holds the upper 16 bits of that start: for an image of 70000 bytes it must
    // read 1, and it reads 0 while the image is under 65536 bytes.
    run.SameNumber(LoadWord16(header + HEADER_PACKAGE_START_HIGH), (long)(image >> 16), "layout", 5);
    run.SameNumber(app.packageHeader[0], 12, "layout", 1);
    // packageHeader[1] is used as an offset from the package start; the word stored there must
    // match the script size that the reader recorded.
    run.SameNumber(WordAt(app.selfFile, fields.packageStart + app.packageHeader[1]),
                   (long)app.scriptSize, "layout", 2);
    run.SameNumber(app.packageHeader[2], 30, "layout", 3);  // writer.txt and guide.txt
}

static void CheckProduct(CaseRun& run) {
    run.Same(app.productKeyName, "RoundtripWriter", "product", 0);
    run.Same(app.productName, "Roundtrip Writer", "product", 1);
    run.Same(app.windowCaption, "Roundtrip Writer Setup", "product", 2);
    run.Same(app.textFontFace, "Tahoma", "product", 3);
    run.SameNumber((long)app.textColor, 0x302010, "product", 4);
    run.Same(app.titleFontFace, "MS Sans Serif", "product", 5);  // not installed
    run.SameNumber((long)app.titleColor, 0xC0B0A0, "product", 6);
    run.SameNumber((long)app.colorA, 0x00030201, "product", 7);
    run.SameNumber((long)app.colorB, COLOR_SPEC_BTNFACE, "product", 8);
    run.SameNumber((long)app.colorC, COLOR_SPEC_WINDOW, "product", 9);
    run.SameNumber(app.dialogSetOffset, 20, "product", 10);
    BYTE flags[] = {app.welcomeInHeaderColor, app.backgroundHasCaption, app.groupChoice,
                    app.desktopChoice, app.quickLaunchChoice, app.restartRequired,
                    app.restartChoice, app.uninstallSupport, app.noMakerLink,
                    app.runAfterInstallEnabled, app.openAfterInstallEnabled};
    // The expected values line up one for one with the flags array above, so a flag added to one
    // list must be added at the same position in the other.
    BYTE want[] = {1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 0};
    for (int i = 0; i < 11; ++i) run.SameNumber(flags[i], want[i], "product-flags", i);
    run.SameNumber(app.verifyPackageChecksum, 1, "product", 11);
    run.Same(app.runAfterInstall, "%InstallPath%\\writer.exe", "product", 12);
    run.Same(app.licenseText, "Roundtrip licence: use it kindly.\n", "product", 13);
    // No readme is set in the project, so the text must stay null rather than become an empty
    // string.
    run.Same(app.readmeText, 0, "product", 14);
}

static void CheckPagesAndLanguages(CaseRun& run) {
    // One digit per page, in page order: '1' means the page is enabled, so pages 1, 3 and 4 among
    // others must be off.
    const char shown[] = "101000101011";
    for (int i = 0; i < 12; ++i) {
        run.SameNumber(app.pages[i].enabled, shown[i] - '0', "pages", i);
        // Dialog ids run consecutively from 149, so page 11 uses dialog 160.
        run.SameNumber(app.pages[i].dialogId, 149 + i, "dialogs", i);
    }
    run.SameNumber(ArrayCount(app.languages), 2, "languages", 0);
    // Language ids are stored directly as pointer-sized values in the array, so they are cast back
    // to numbers rather than dereferenced.
    run.SameNumber((long)(size_t)PtrArrayGet(app.languages, 0), 7, "languages", 1);
    run.SameNumber((long)(size_t)PtrArrayGet(app.languages, 1), 9, "languages", 2);
    run.SameNumber(app.currentLanguage, 7, "languages", 3);  // no automatic choice
}

// Both languages carry the complete default tables; the project's own texts
// replace single items.
static void CheckTexts(CaseRun& run) {
    const WORD languages[] = {7, 9};
    int i = 0;
    for (WORD id : languages) {
        // Each language must carry complete tables of 14, 40 and 11 entries, even where the
        // project overrides only a few items.
        run.SameNumber(ListCount(app.messagesA[id]), 14, "text-counts", i++);
        run.SameNumber(ListCount(app.messagesB[id]), 40, "text-counts", i++);
        run.SameNumber(ListCount(app.messagesC[id]), 11, "text-counts", i++);
        for (int n = 0; n < 14; ++n) run.Check(ListGet(app.messagesA[id], n) != 0, "setup-texts", n, "present");
    }
    // MessageText and PageText read from the current language, so it is switched before each group
    // of lookups; the final switch restores language 7, the value CheckPagesAndLanguages found.
    app.currentLanguage = 9;
    run.Same(MessageText(app.messagesA, 2), "Roundtrip path is not valid.", "texts", 0);
    run.Same(PageText(11, 0), "All done", "texts", 1);
    app.currentLanguage = 7;
    run.Same(MessageText(app.messagesC, 1), "Weiter >", "texts", 2);
    // The default German text in the ANSI code page: u-umlaut is 0xFC.
    const char* german = MessageText(app.messagesA, 2);
    // The text may be null, so strstr is only called on a real string and the failure message
    // falls back to a placeholder.
    run.Check(german && strstr(german, "g\xFCltig"), "texts", 3, german ? german : "(none)");
    run.Check(PageText(11, 0) != 0, "texts", 4, "a German finish caption");
}

static void CheckVariables(CaseRun& run) {
    const char* names[] = {"%InstallPath%", "%ShortcutsGroup%", "%UninstallerFileName%",
                           "%ProductName%", "%ProductShortName%", "%DataFolder%"};
    const char* values[] = {"C:\\Roundtrip", "Roundtrip Group", "uninstall.exe",
                            "Roundtrip Writer", "RoundtripWriter", "%InstallPath%\\data"};
    // Names and values are parallel lists: entry i of each belongs to the same variable, in the
    // order given by the project.
    run.SameNumber(ListCount(app.variableNames), 6, "variables", 0);
    for (int i = 0; i < 6; ++i) {
        run.Same(ListGet(app.variableNames, i), names[i], "variable-names", i);
        run.Same(ListGet(app.variableValues, i), values[i], "variable-values", i);
    }
    // The lower-case spelling of %InstallPath% must still expand, so variable names match
    // regardless of case.
    char* expanded = ExpandVariables("%installpath%\\%ProductShortName%.ini");
    run.Same(expanded, "C:\\Roundtrip\\RoundtripWriter.ini", "variables", 1);
    MemRelease(expanded);
}

static void CheckLists(CaseRun& run) {
    run.Same(ListGet(app.shortcuts, 0), "<Desktop>\\Roundtrip.lnk,%InstallPath%\\writer.exe,,,,0,1,0,0",
             "lists", 0);
    // The three kinds are packed into decimal digits, so kinds 0, 1 and 0 give 10.
    run.SameNumber(app.shortcutKinds[0] * 100 + app.shortcutKinds[1] * 10 + app.shortcutKinds[2], 10,
                   "lists", 1);
    int entries = ListCount(app.registryEntries);
    // The uninstall entry's values come first, so the project's own registry line is the last
    // entry, at index 8 of 9.
    run.Same(ListGet(app.registryEntries, entries - 1), "1,Software\\Roundtrip,Data,1,%DataFolder%", "lists", 2);
    run.Same(ListGet(app.iniEntries, 0), "%InstallPath%\\writer.ini,main,lang,en", "lists", 3);
    run.Same(ListGet(app.fileAssociations, 0), ".rtw,Roundtrip.Doc,,Roundtrip document,,,,0", "lists", 4);
    run.Same(ListGet(app.pages[11].runs, 0), "%InstallPath%\\writer.exe,/first,,1,1,0", "lists", 5);
    run.Same(ListGet(app.startupRuns, 0), "open,%InstallPath%\\docs\\guide.txt,,0,1,0", "lists", 6);
    run.Same(ListGet(app.workerRegistrations, 0), "%InstallPath%\\writer.dll,Cleanup,a,b,1,5", "lists", 7);
    run.Same(ListGet(app.textItems, 0),
             "Roundtrip Writer,left,top,10,12,Tahoma,12,0,4,0,0,0x000000,0,0x000000", "lists", 8);
    const char* required[] = {app.RequiredWindows, app.RequiredDirectX, app.RequiredIE,
                              app.RequiredAccess, app.RequiredDotNet};
    // Requirements left unset in the project come back as empty strings, not null.
    const char* want[] = {"2000", "", "", "", "1.1"};
    for (int i = 0; i < 5; ++i) run.Same(required[i], want[i], "requirements", i);
    run.SameNumber(app.AdminRequired, 1, "requirements", 5);
}

// The uninstall entry's values come first, and the splitter gives back the
// values that begin with a double quote.
static void CheckUninstallEntry(CaseRun& run) {
    struct { const char* name; const char* type; const char* data; } want[] = {
        {"InstallLocation", "1", "C:\\Roundtrip"},
        {"DisplayIcon", "1", "C:\\Roundtrip\\uninstall.exe"},
        {"EstimatedSize", "4", 0},
        {"NoModify", "4", "1"},
        {"NoRepair", "4", "1"},
        {"QuietUninstallString", "1", "\"C:\\Roundtrip\\uninstall.exe\" S"},
        {"DisplayVersion", "1", "3.0"},
        {"Publisher", "1", "\"Roundtrip\" Makers, Ltd"},
    };
    // Nine entries are expected: the eight uninstall values below plus the project's single
    // registry line.
    run.SameNumber(ListCount(app.registryEntries), 9, "uninstall-entry", 0);
    int i = 0;
    for (auto& w : want) {
        // Variables are expanded before splitting, so %InstallPath% in the stored line appears as
        // C:\Roundtrip in the fields.
        char* line = ExpandVariables(ListGet(app.registryEntries, i));
        SplitFields(line, true);
        MemRelease(line);
        // Check numbers are spaced by ten per entry: the first entry reports as 10 to 14 and the
        // second as 20 to 24.
        run.Same(Field(0), "2", "uninstall-entry", ++i * 10);
        run.Same(Field(1), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\RoundtripWriter", "uninstall-entry", i * 10 + 1);
        run.Same(Field(2), w.name, "uninstall-entry", i * 10 + 2);
        run.Same(Field(3), w.type, "uninstall-entry", i * 10 + 3);
        // EstimatedSize has no expected data, so only its name and type are compared.
        if (w.data) run.Same(Field(4), w.data, "uninstall-entry", i * 10 + 4);
    }
}

static void CheckBackground(CaseRun& run) {
    run.SameNumber(app.backgroundEnabled, 1, "background", 0);
    run.SameNumber((long)app.gradientFrom, 0x00913D0B, "background", 1);
    run.SameNumber((long)app.gradientTo, 0x00140800, "background", 2);
    run.SameNumber((long)app.accentColor, 0x00C08B2E, "background", 3);
    run.SameNumber(ArrayCount(app.images), 1, "image", 0);
    ImageRecord* image = (ImageRecord*)RecArrayItem(app.images, 0);
    // If the count check above failed there is no record, and returning here avoids reading
    // through a null pointer.
    if (!image) return;
    run.Same(image->placement, "right,bottom,4,6", "image", 1);
    DIBSECTION section = {};
    // GetObjectA fills a whole DIBSECTION only for a DIB section; for a plain bitmap it returns a
    // smaller size, which fails this check.
    bool made = image->bitmap && GetObjectA(image->bitmap, sizeof section, &section) == sizeof section;
    run.Check(made, "image", 2, "a DIB section was made");
    if (!made) return;
    // Width and height are packed into digits, so 220 means a bitmap 2 pixels wide and 2 high.
    run.SameNumber(section.dsBm.bmWidth * 100 + section.dsBm.bmHeight * 10, 220, "image", 3);
    const BYTE* bits = (const BYTE*)section.dsBm.bmBits;
    const BYTE pixels[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0, 0, 0x70, 0x80, 0x90, 0xA0};
    // The bytes are compared straight from the section's memory, so any row padding the DIB
    // carries has to appear in the expected pattern as well.
    run.Check(memcmp(bits, pixels, sizeof pixels) == 0, "image", 4, "pixel bytes");
}

static void CheckComponents(CaseRun& run) {
    run.SameNumber(ArrayCount(app.componentGroups), 1, "components", 0);
    ComponentGroup* group = (ComponentGroup*)RecArrayItem(app.componentGroups, 0);
    // This guard protects against a missing group in the same way CheckBackground guards against a
    // missing image.
    if (!group) return;
    run.SameNumber(group->enabled, 1, "components", 1);
    run.Same(group->name, "Extras", "components", 2);
    run.SameNumber(ListCount(group->conditions), 1, "components", 3);
    run.Same(ListGet(group->conditions, 0), "File,0,%InstallPath%\\extra.txt", "components", 4);
}

int main() {
    CaseRun run{PrintFailure, 0};
    char path[MAX_PATH];
    FixturePath(path, sizeof path);
    // app.selfFile is the shared handle that stage 0, the package reader and CheckLayout all read
    // from, so it has to be open before any of them runs.
    app.selfFile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (app.selfFile == INVALID_HANDLE_VALUE) {
        printf("FAIL missing fixture %s (made by the host build: run make)\n", path);
        return 1;
    }
    // A failed step is recorded and the run goes on, so a failure in stage 0 or in the read will
    // usually also show up in the checks that follow.
    run.Check(RunStage(0), "stage0", 0, "stage 0");
    run.Check(ReadPackage(), "read", 0, "package read");
    // Walking the script is what fills the application state that every Check function below
    // inspects, so it must come before them.
    WalkScript();
    run.Check(VerifyPackageChecksum(), "read", 1, "checksum holds");
    CheckLayout(run);
    CheckProduct(run);
    CheckPagesAndLanguages(run);
    CheckTexts(run);
    CheckVariables(run);
    CheckLists(run);
    CheckUninstallEntry(run);
    CheckBackground(run);
    CheckComponents(run);
    CloseHandle(app.selfFile);
    return Finish(run, "test_roundtrip");
}
