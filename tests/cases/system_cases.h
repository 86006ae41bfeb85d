// Cases of the version rules, the requirement rows and the placeholder table,
// shared by the host tests and the Windows-side tests.
#ifndef QM_TESTS_SYSTEM_CASES_H
#define QM_TESTS_SYSTEM_CASES_H

#include "cases/case_report.h"
#include "state/app_state.h"
#include "system/placeholders.h"
#include "system/requirements.h"
#include "system/version_rules.h"
#include "util/heap.h"
#include "util/strlist.h"

inline void RunWindowsCodeCases(CaseRun& run) {
    // Each row gives platform id, major and minor version, service-pack text and the expected
    // code. On platform 1: 4.0 gives 1 and only a " C" text raises it to 2; 4.10 gives 4, or 5
    // with " A "; 4.90 gives 6; other versions give 0. A null text reads as empty. On platform 2:
    // 3.51 and 4.0 give 3, 5.0 to 5.2 give 7 to 9, and later versions give 10.
    struct { DWORD platform, major, minor; const char* servicePack; long code; } cases[] = {
        {1, 4, 0, "", 1},          {1, 4, 0, " C", 2},       {1, 4, 0, " B", 1},
        {1, 4, 10, "", 4},         {1, 4, 10, " A ", 5},     {1, 4, 90, " ", 6},
        {1, 4, 3, "", 0},          {1, 5, 0, "", 0},         {1, 4, 0, 0, 1},
        {2, 3, 51, "", 3},         {2, 3, 50, "", 0},        {2, 4, 0, "Service Pack 6a", 3},
        {2, 5, 0, "", 7},          {2, 5, 1, "", 8},         {2, 5, 2, "", 9},
        // Later NT systems: a later 5.x minor, Vista and 7, 8, 10 and 11.
        {2, 5, 3, "", 10},         {2, 6, 0, "", 10},        {2, 6, 1, "Service Pack 1", 10},
        {2, 6, 2, "", 10},         {2, 10, 0, "", 10},       {2, 2, 0, "", 0},
        {0, 3, 10, "", 0},
    };
    int i = 0;
    for (auto& c : cases)
        run.SameNumber(WindowsCodeFromVersion(c.platform, c.major, c.minor, c.servicePack), c.code,
                       "windows-code", i++);
}

inline void RunIECases(CaseRun& run) {
    // Each version text yields a fine code and, through IEPublicCode, a public code. An empty text
    // gives the same 36 as "6.0".
    struct { const char* version; long fine, code; } versions[] = {
        {"6.00.2600.0000", 38, 18},  {"6.00.2800.1106", 39, 19}, {"6.00.2479.0006", 37, 18},
        {"6.0.2000", 36, 18},        {"6.0", 36, 18},            {"9.11.9600.18376", 42, 19},
        {"5.00.2918.0", 14, 10},     {"5.00.2919.6307", 19, 11}, {"5.00.3105.0106", 24, 12},
        {"5.00.3315.1000", 26, 13},  {"5.00.3700.1000", 28, 14}, {"5.50.4134.0600", 29, 15},
        {"5.50.4522.1800", 34, 16},  {"5.50.4807.2300", 35, 17}, {"4.71.1712.6", 10, 6},
        {"4.72.2106.8", 11, 7},      {"4.72.3110.8", 12, 8},     {"4.72.3612.1713", 13, 9},
        {"4.70.1155", 4, 3},         {"4.70.1215", 6, 4},        {"4.70.1300", 7, 5},
        {"", 36, 18},
    };
    int i = 0;
    for (auto& c : versions) {
        long fine = IEFineCodeFromVersionText(c.version);
        run.SameNumber(fine, c.fine, "ie-version-text", i);
        run.SameNumber(IEPublicCode(fine), c.code, "ie-public-code", i++);
    }
    // Builds 1300 and up give 7, 1299 and 1215 give 6, 1158 gives 5, 1155 gives 4, and 1154 and 0
    // give 2.
    struct { long build, fine; } builds[] = {{1300, 7}, {1299, 6}, {1215, 6}, {1158, 5}, {1155, 4}, {1154, 2}, {0, 2}};
    i = 0;
    for (auto& c : builds) run.SameNumber(IEFineCodeFromBuild(c.build), c.fine, "ie-build", i++);
    // 101 is the only iver here that gives 3; 102 and 103 give 2, while 100 and 0 give 1.
    struct { long iver, fine; } ivers[] = {{103, 2}, {102, 2}, {101, 3}, {100, 1}, {0, 1}};
    i = 0;
    for (auto& c : ivers) run.SameNumber(IEFineCodeFromIVer(c.iver), c.fine, "ie-iver", i++);
    // The fine-to-public mapping at the edges of its ranges.
    struct { long fine, code; } publics[] = {{0, 0},   {1, 1},   {3, 2},   {5, 3},   {10, 6},
                                             {18, 10}, {19, 11}, {23, 11}, {27, 13}, {33, 15},
                                             {38, 18}, {42, 19}, {43, 20}, {44, 0},  {-1, 0}};
    // Fine codes 0 to 43 map upward in steps (18 to 10, 19 and 23 to 11, 43 to 20). 44 and -1 fall
    // outside and give 0.
    i = 0;
    for (auto& c : publics) run.SameNumber(IEPublicCode(c.fine), c.code, "ie-fine-to-public", i++);
}

inline void RunComponentCases(CaseRun& run) {
    // DirectX 8.1 needs the text to begin with 4.08.01, with or without a build after it; 4.08.0,
    // other versions and null do not match.
    struct { const char* text; bool is81; } directx[] = {
        {"4.08.01.0881", true}, {"4.08.01", true}, {"4.08.00.0400", false},
        {"4.08.0", false},      {"4.09.00.0904", false}, {0, false}};
    int i = 0;
    for (auto& c : directx)
        run.Check(DirectXVersionTextIs81(c.text) == c.is81, "directx-8.1", i++, c.text ? c.text : "(null)");
    // Each row pairs a file version's high and low words with an Access code. A neighbouring build
    // such as 3513, or an unlisted high word, gives 0.
    struct { DWORD high, low; long code; } access[] = {
        {0x80000, 3512, 1}, {0x80000, 4122, 2}, {0x80000, 5903, 3}, {0x80000, 2719, 4},
        {0x80000, 3822, 5}, {0x80000, 4506, 6}, {0xA0000, 0xA430001, 7},
        {0x80000, 3513, 0}, {0xB0000, 0, 0},    {0, 0, 0}};
    i = 0;
    for (auto& c : access) run.SameNumber(AccessCodeFromFileVersion(c.high, c.low), c.code, "access-code", i++);
    // Only a fourth field of 1, 2 or 3 lifts the .NET 1.0 code to 2, 3 or 4. Any other or missing
    // field, and null, give 1.
    struct { const char* version; long code; } dotnet10[] = {
        {"1,0,3705,1", 2}, {"1,0,3705,2", 3}, {"1,0,3705,3", 4}, {"1,0,3705,0", 1},
        {"1,0,3705,4", 1}, {"1,0,3705", 1},   {"no comma", 1},   {0, 1}};
    i = 0;
    for (auto& c : dotnet10) run.SameNumber(DotNet10Code(c.version), c.code, "dotnet-1.0", i++);
    // A release code needs an install value of exactly 1. For 2.0, service packs 1 and 2 give the
    // same 8.
    struct { long base; DWORD install, servicePack; long code; } releases[] = {
        {DOTNET_11, 1, 0, 5}, {DOTNET_11, 1, 1, 6}, {DOTNET_20, 1, 0, 7},
        {DOTNET_20, 1, 1, 8}, {DOTNET_20, 1, 2, 8}, {DOTNET_20, 0, 1, 0}, {DOTNET_11, 2, 0, 0}};
    i = 0;
    for (auto& c : releases)
        run.SameNumber(DotNetReleaseCode(c.base, c.install, c.servicePack), c.code, "dotnet-release", i++);
}

// A case sets the required texts (null means no requirement), the administrator byte, the measured
// codes, isNT and isAdministrator. It then gives the expected result and failing display name.
struct RequirementCase {
    const char* windows;
    const char* ie;
    const char* directx;
    const char* access;
    const char* dotnet;
    BYTE admin;
    long windowsCode, ieCode, directxVersion, accessCode, dotnetCode;
    bool isNT, isAdministrator;
    long result;
    const char* name;
};

inline void RunRequirementCases(CaseRun& run) {
    // Results seen here: 0 passes, 1 lacks administrator rights, 2 is an NT requirement on a
    // non-NT system, and 3 to 7 are the Windows, IE, DirectX, Access and .NET rows. Only 3 to 7
    // carry a name. Missing administrator rights fail only where isNT is true.
    const RequirementCase cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, false, 0, 0},
        {"NT", 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, false, false, 2, 0},
        {"nt", 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, true, true, 0, 0},
        {"XP", 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, true, true, 3, "Microsoft Windows XP"},
        {"xp", 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, true, true, 0, 0},
        {"2003", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, 3, "Microsoft Windows 2003 Server"},
        {"95OSR2", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, false, false, 3, "Microsoft Windows 95 OSR2"},
        {"98SE", 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, false, false, 0, 0},
        {"7.0", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, true, true, 0, 0},
        {"", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, true, false, 1, 0},
        // The Windows row is checked before the administrator rights.
        {"XP", 0, 0, 0, 0, 1, 7, 0, 0, 0, 0, true, false, 3, "Microsoft Windows XP"},
        {0, 0, 0, 0, 0, 1, 4, 0, 0, 0, 0, false, false, 0, 0},
        {0, "5.01", 0, 0, 0, 0, 8, 10, 0, 0, 0, true, true, 4, "Internet Explorer 5.01"},
        {0, "5.01", 0, 0, 0, 0, 8, 11, 0, 0, 0, true, true, 0, 0},
        {0, "6.0sp1", 0, 0, 0, 0, 8, 18, 0, 0, 0, true, true, 4, "Internet Explorer 6.0 SP1"},
        {0, 0, "8.1", 0, 0, 0, 8, 0, 0x800, 0, 0, true, true, 5, "DirectX 8.1"},
        {0, 0, "8.1", 0, 0, 0, 8, 0, 0x801, 0, 0, true, true, 0, 0},
        {0, 0, 0, "97SR1", 0, 0, 8, 0, 0, 1, 0, true, true, 6, "Microsoft Access 97 SR1"},
        {0, 0, 0, "XP", 0, 0, 8, 0, 0, 7, 0, true, true, 0, 0},
        {0, 0, 0, 0, "2.0", 0, 8, 0, 0, 0, 4, true, true, 7, ".NET Framework 2.0"},
        {0, 0, 0, 0, "2.0SP1", 0, 8, 0, 0, 0, 8, true, true, 0, 0},
        // The first failing kind decides.
        {0, "6.0", "9.0", 0, 0, 0, 8, 0, 0, 0, 0, true, true, 4, "Internet Explorer 6.0"},
    };
    int i = 0;
    for (const RequirementCase& c : cases) {
        app.RequiredWindows = (char*)c.windows;
        app.RequiredIE = (char*)c.ie;
        app.RequiredDirectX = (char*)c.directx;
        app.RequiredAccess = (char*)c.access;
        app.RequiredDotNet = (char*)c.dotnet;
        app.AdminRequired = c.admin;
        app.WindowsVersionCode = c.windowsCode;
        app.IEVersionCode = c.ieCode;
        app.DirectXVersion = c.directxVersion;
        app.AccessVersionCode = c.accessCode;
        app.DotNetVersionCode = c.dotnetCode;
        app.IsAdministrator = c.isAdministrator;
        // A stale name in the .NET slot must be cleared. The slot count below allows a filled slot
        // only when a name is expected.
        app.RequirementDisplayNames[KIND_DOTNET] = "left from before";
        long result = ComparePrerequisites(c.isNT);
        run.SameNumber(result, c.result, "requirements", i);
        run.Same(FailedComponentName(result), c.name, "requirement-name", i);
        int filled = 0;
        for (const char* slot : app.RequirementDisplayNames) filled += slot != 0;
        run.SameNumber(filled, c.name ? 1 : 0, "requirement-slots", i++);
    }
    // Display names as the prerequisite message shows them, from every table.
    struct { int kind; const char* requirement; const char* name; } names[] = {
        {KIND_WINDOWS, "nt4", "Microsoft Windows NT4"},  {KIND_WINDOWS, "ME", "Microsoft Windows ME"},
        {KIND_IE, "3.02", "Internet Explorer 3.02"},     {KIND_IE, "4.01sp2", "Internet Explorer 4.01 SP2"},
        {KIND_IE, "5.5SP1", "Internet Explorer 5.5 SP1"}, {KIND_DIRECTX, "9.0", "DirectX 9.0"},
        {KIND_ACCESS, "2000SR2", "Microsoft Access 2000 SR2"}, {KIND_ACCESS, "XP", "Microsoft Access XP"},
        {KIND_DOTNET, "1.0SP3", ".NET Framework 1.0 SP3"}, {KIND_DOTNET, "1.1", ".NET Framework 1.1"},
    };
    i = 0;
    // Lower-case sp and upper-case SP in the requirement both come out as " SP" after the version.
    for (auto& c : names) run.Same(FailingRequirement(c.kind, c.requirement, -1), c.name, "requirement-display", i++);
    // The required texts pointed at the case table's literals. They and the administrator byte are
    // cleared so later cases start without requirements.
    app.RequiredWindows = app.RequiredIE = app.RequiredDirectX = app.RequiredAccess = app.RequiredDotNet = 0;
    app.AdminRequired = 0;
}

inline void RunPlaceholderTableCases(CaseRun& run) {
    // The table has PLACEHOLDER_COUNT entries followed by one whose text is null.
    run.Check(kPlaceholders[PLACEHOLDER_COUNT].text == 0, "placeholder-table", 0, "closing entry");
    run.Same(kPlaceholders[0].text, "<AppData>", "placeholder-table", 1);
    run.Same(kPlaceholders[PLACE_TEMP].text, "<Temp>", "placeholder-table", 2);
    run.Same(kPlaceholders[34].text, "<Video>", "placeholder-table", 3);
    run.Same(kPlaceholders[PLACE_LOCAL_APP_DATA].text, "<LocalAppData>", "placeholder-table", 4);
    run.SameNumber(kPlaceholders[PLACE_LOCAL_APP_DATA].folder, 28, "placeholder-table", 5);
    // Arguments 0 to 35 map to their own position. Anything above, and negatives, map to 23, the
    // <Temp> position, as its expansion to F23 below shows.
    struct { int argument, position; } positions[] = {{0, 0}, {34, 34}, {35, 35}, {36, 23}, {70, 23}, {1000, 23}, {-1, 23}};
    int i = 0;
    for (auto& c : positions)
        run.SameNumber(PlaceholderPosition(c.argument), c.position, "placeholder-position", i++);
    // Shell folder per Windows code: 95, NT 4, 98 SE, ME, 2000, a later NT.
    const long codes[6] = {1, 3, 5, 6, 7, 10};
    // Rows give a position and the folder expected for each code above. The first five common
    // folders differ between codes 1 and 5 and the rest. Common documents changes from code 6 on.
    // Position 9, common templates and Windows are the same on every code.
    struct { int position; int folders[6]; } rules[] = {
        {PLACE_COMMON_DESKTOP, {16, 25, 16, 25, 25, 25}},
        {PLACE_COMMON_FAVORITES, {6, 31, 6, 31, 31, 31}},
        {PLACE_COMMON_PROGRAMS, {2, 23, 2, 23, 23, 23}},
        {PLACE_COMMON_START_MENU, {11, 22, 11, 22, 22, 22}},
        {PLACE_COMMON_STARTUP, {7, 24, 7, 24, 24, 24}},
        {PLACE_COMMON_DOCUMENTS, {5, 5, 5, 46, 46, 46}},
        {9, {16, 16, 16, 16, 16, 16}},
        {PLACE_COMMON_TEMPLATES, {45, 45, 45, 45, 45, 45}},
        {PLACE_WINDOWS, {255, 255, 255, 255, 255, 255}},
    };
    i = 0;
    for (auto& c : rules)
        for (int k = 0; k < 6; ++k)
            run.SameNumber(ShellFolderFor(c.position, codes[k]), c.folders[k], "shell-folder-for", i++);
}

inline void RunExpansionCases(CaseRun& run) {
    // The resolved folders are saved here and restored at the end, so the list built below never
    // outlives the case.
    StringList saved = app.ResolvedFolders;
    app.ResolvedFolders = 0;
    // With no resolved list, the text comes back unchanged.
    char* untouched = ExpandFolderPlaceholders("<ProgramFiles>\\Acme");
    run.Same(untouched, "<ProgramFiles>\\Acme", "expand", 0);  // nothing resolved yet
    MemRelease(untouched);
    // Resolved folder k reads C:\Fk, so each expected path names the position used. Names match in
    // any case and may repeat; unknown and unclosed ones stay.
    ListCreate(app.ResolvedFolders, 5);
    char folder[32];
    for (int i = 0; i < PLACEHOLDER_COUNT; ++i) {
        snprintf(folder, sizeof folder, "C:\\F%d", i);
        ListAppend(app.ResolvedFolders, folder);
    }
    struct { const char* path; const char* want; } cases[] = {
        {"<programfiles>\\Acme", "C:\\F16\\Acme"},
        {"<PROGRAMFILES>\\Acme", "C:\\F16\\Acme"},
        {"<StartMenu>\\<CommonStartMenu>", "C:\\F20\\C:\\F6"},
        {"<AppData>;<appdata>", "C:\\F0;C:\\F0"},
        {"<Temp>\\x <Video>", "C:\\F23\\x C:\\F34"},
        {"<LocalAppData>\\Programs;<AppData>", "C:\\F35\\Programs;C:\\F0"},
        {"C:\\plain\\path", "C:\\plain\\path"},
        {"<Unknown>\\<ProgramFiles", "<Unknown>\\<ProgramFiles"},
        {"", ""},
    };
    int i = 0;
    for (auto& c : cases) {
        char* got = ExpandFolderPlaceholders(c.path);
        run.Same(got, c.want, "expand", i + 1);
        // Even unchanged text comes back as a new string, so releasing it never touches the case
        // table.
        run.Check(got != c.path, "expand-new-string", i++, c.path);
        MemRelease(got);
    }
    // Per user: every shared folder is the user's own, the others stay.
    UsePersonalFolders();
    struct { int position; int own; } personal[] = {
        {PLACE_COMMON_APP_DATA, 0}, {PLACE_COMMON_DESKTOP, 9},    {PLACE_COMMON_FAVORITES, 11},
        {PLACE_COMMON_PROGRAMS, 17}, {PLACE_COMMON_START_MENU, 20}, {PLACE_COMMON_STARTUP, 21},
        {PLACE_COMMON_TEMPLATES, 24}, {PLACE_ALL_USERS, 26},      {PLACE_COMMON_DOCUMENTS, 15},
        {29, 32}, {30, 33}, {31, 34}, {PLACE_COMMON_FILES, 4}, {PLACE_PROGRAM_FILES, 16}, {PLACE_LOCAL_APP_DATA, 35},
    };
    i = 0;
    for (auto& c : personal) {
        snprintf(folder, sizeof folder, "C:\\F%d", c.own);
        run.Same(ListGet(app.ResolvedFolders, c.position), folder, "personal-folders", i++);
    }
    // The temporary list is destroyed before the saved one is put back.
    ListDestroy(app.ResolvedFolders);
    app.ResolvedFolders = saved;
}

inline void RunAllSystemCases(CaseRun& run) {
    RunWindowsCodeCases(run);
    RunIECases(run);
    RunComponentCases(run);
    RunRequirementCases(run);
    RunPlaceholderTableCases(run);
    RunExpansionCases(run);
}

#endif
