// The initialisation stages: each stores its results in the application state
// and reports a failure with one error box captioned "Quillmount".
#include "startup/stages.h"

#include "state/app_state.h"

#include <commctrl.h>

#include "startup/command_line.h"
#include "system/access.h"
#include "system/folders.h"
#include "system/prerequisites.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"
#include "util/thread_texts.h"

static const char kCaption[] = "Quillmount";

// Returns false so a stage can end with return Fail(...).
static bool Fail(const char* text, const char* argument = 0) {
    MessageBoxArgs(0, kCaption, text, argument, MB_ICONERROR);
    return false;
}

static bool BindLibraries() {
    if (!LoadSecurityFunctions()) return Fail("Error loading %s library.", "advapi32.dll");
    if (!BindArrayFunctions()) return Fail("Error loading %s library.", "commctl32.dll");
    if (!LoadShellFolderFunctions()) return Fail("Error loading %s library.", "shell32.dll");
    return true;
}

bool LoadRichEditLibrary() {
    // Bound once; a later call reuses the handle and shows no second box.
    if (!app.richEditLibrary) app.richEditLibrary = LoadLibraryA("RichEd32.Dll");
    return app.richEditLibrary ? true : Fail("Error loading %s library.", "riched32.dll");
}

static bool Stage0() {
    InitCommonControls();
    if (!HeapStart()) {
        // Without the heap there are no per-thread buffers: format on the stack.
        char text[512] = "";
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0,
                       GetLastError(), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text,
                       sizeof text, 0);
        return Fail(text);
    }
    app.instance = GetModuleHandleA(0);
    if (!app.instance) return Fail("Error retrieving the module handle.");
    if (!BindLibraries()) return false;
    // Each event is made only if the one before it exists, so the single check of proceedEvent
    // covers all three. All are manual-reset; proceedEvent starts signalled.
    app.uninstallDoneEvent = CreateEventA(0, TRUE, FALSE, 0);
    if (app.uninstallDoneEvent) app.installDoneEvent = CreateEventA(0, TRUE, FALSE, 0);
    if (app.installDoneEvent) app.proceedEvent = CreateEventA(0, TRUE, TRUE, 0);
    if (!app.proceedEvent) return Fail("Error creating an event handle.");
    CurrentThreadTexts();  // the main thread's field list
    app.languages = PtrArrayCreate(10);
    if (!app.languages) return Fail("Error creating DPA.");
    OpenImpersonationToken();
    CreateOwnedLists();
    app.FolderBuffer = (char*)MemAlloc(FOLDER_BUFFER_SIZE + 1);
    BuildResolvedFolders();
    app.exitPage = -1;
    MeasureSystem();
    return true;
}

// Stage 1: the drawing objects of the wizard and the uninstaller dialog.

static BYTE GradientPart(COLORREF from, COLORREF to, int shift, int i, int steps) {
    int a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    // Linear interpolation of the byte at shift (0 red, 8 green, 16 blue). For example, 0 to 255
    // in 5 steps gives 127 at i = 2. One step divides by 1 rather than 0.
    return (BYTE)(a + (b - a) * i / (steps > 1 ? steps - 1 : 1));
}

static void BuildPalette() {
    // A negative step count is treated as no gradient.
    int steps = app.gradientSteps > 0 ? app.gradientSteps : 0;
    // Layout: 20 entries this function leaves unset, the gradient at 20 onward, then the accent
    // colour and the button face, so steps + 22 entries in all.
    int entries = steps + 22;
    LOGPALETTE* data =
        (LOGPALETTE*)MemAlloc(sizeof(LOGPALETTE) + (size_t)entries * sizeof(PALETTEENTRY));
    if (!data) return;
    data->palVersion = 0x300;
    data->palNumEntries = (WORD)entries;
    PALETTEENTRY* e = data->palPalEntry;
    for (int i = 0; i < steps; ++i) {
        e[20 + i].peRed = GradientPart(app.gradientFrom, app.gradientTo, 0, i, steps);
        e[20 + i].peGreen = GradientPart(app.gradientFrom, app.gradientTo, 8, i, steps);
        e[20 + i].peBlue = GradientPart(app.gradientFrom, app.gradientTo, 16, i, steps);
    }
    COLORREF extra[2] = {app.accentColor, GetSysColor(COLOR_BTNFACE)};
    for (int k = 0; k < 2; ++k) {
        e[20 + steps + k].peRed = GetRValue(extra[k]);
        e[20 + steps + k].peGreen = GetGValue(extra[k]);
        e[20 + steps + k].peBlue = GetBValue(extra[k]);
    }
    app.paletteData = data;
    app.palette = CreatePalette(data);
}

static HFONT MakeFont(const char* face, int height, int weight) {
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&font);
}

static bool Stage1() {
    HDC screen = GetDC(0);
    app.screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(0, screen);
    // Scaled from 96 dpi: at 120 dpi these become 175 and 112.
    app.dpiScaled140 = app.screenDpi * 140 / 96;
    app.dpiScaled90 = app.screenDpi * 90 / 96;
    BuildPalette();
    // Points to pixels, made negative to ask for character height: 8 pt at 96 dpi gives MulDiv(8,
    // 96, 72) = 11, so -11.
    app.textFont = MakeFont(app.textFontFace, -MulDiv(8, app.screenDpi, 72), FW_NORMAL);
    int titlePoints = app.dialogSetOffset ? 10 : 12;
    app.titleFont = MakeFont(app.titleFontFace, -MulDiv(titlePoints, app.screenDpi, 72), FW_BOLD);
    app.brushC = CreateSolidBrush(ResolveColorSpec(app.colorC));
    app.brushA = CreateSolidBrush(ResolveColorSpec(app.colorA));
    app.brushB = CreateSolidBrush(ResolveColorSpec(app.colorB));
    // The accent entry BuildPalette put after the gradient.
    app.accentBrush = CreateSolidBrush(PALETTEINDEX(app.gradientSteps + 20));
    app.accentPen = CreatePen(PS_SOLID, 0, PALETTEINDEX(app.gradientSteps + 20));
    return true;
}

// Stage 2: English language names by primary language id.
static bool Stage2() {
    char* name = ScratchText();
    if (!name) return false;
    // Each id is tried as a locale; an id with no English language name is skipped. The name is
    // cut at the blank FindChar returns.
    for (int id = 1; id < LANGUAGE_SLOTS; ++id) {
        name[0] = 0;
        if (!GetLocaleInfoA((LCID)id, LOCALE_SENGLANGUAGE, name, SCRATCH_TEXT_SIZE)) continue;
        char* blank = FindChar(name, ' ', -1, true);
        if (blank) *blank = 0;
        ListSet(app.languageNames, id, lstrcmpiA(name, "Fyro") == 0 ? "Macedonian" : name);
    }
    return true;
}

static bool Stage3() {
    // Room for the longest path the wide file functions accept. The result is kept as an
    // exact-size copy.
    char* path = (char*)MemAlloc(32767);
    if (!path || !GetModuleFileNameA(0, path, 32767)) {
        MemRelease(path);
        return Fail("Error retrieving the installer module path.");
    }
    app.modulePath = StrDuplicate(path);
    MemRelease(path);
    app.moduleBaseName = BaseName(app.modulePath);
    return true;
}

static bool Stage4() {
    app.moduleDir = FolderPart(app.modulePath);
    return true;
}

static bool Stage5() {
    // The first call gives the size needed, terminator included; if the second call fails it
    // returns 0.
    DWORD size = GetTempPathA(0, 0);
    char* path = size ? (char*)MemAlloc(size + 1) : 0;
    if (!path || !GetTempPathA(size + 1, path)) {
        MemRelease(path);
        return Fail("Error getting temporary path.");
    }
    // The trailing separator is removed, so later joins add their own.
    StripSeparator(path);
    app.tempDir = path;
    return true;
}

static bool Stage6() {
    app.selfFile = CreateFileA(app.modulePath, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, 0);
    // Kept open for the run's reading of its package; Shutdown closes it.
    if (app.selfFile == INVALID_HANDLE_VALUE) return Fail("Error opening itself.");
    return true;
}

static bool Stage7() {
    ReadCommandLine(GetCommandLineA());
    return true;
}

bool RunStage(int n) {
    switch (n) {
        case 0: return Stage0();
        case 1: return Stage1();
        case 2: return Stage2();
        case 3: return Stage3();
        case 4: return Stage4();
        case 5: return Stage5();
        case 6: return Stage6();
        case 7: return Stage7();
    }
    // A stage number outside 0 to 7 fails without a box.
    return false;
}
