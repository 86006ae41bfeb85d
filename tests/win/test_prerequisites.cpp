// Measurements, the prerequisite check and file versions against the real
// system under Wine. Run without arguments it checks what the shared test
// prefix shows; the end-to-end scripts also run it in two modes:
//   measure                 prints the measurements and, for every Windows
//                           requirement, the result of the check
//   report [KIND=VALUE...]  checks the given requirements (windows, ie,
//                           directx, access, dotnet, admin=1) and shows the
//                           failure message; result=N shows N's message
#include <windows.h>

#include "cases/system_cases.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/access.h"
#include "system/prerequisites.h"
#include "util/text.h"
#include "win/check.h"

static const char* const kWindowsRequirements[] = {"NT", "95OSR2", "NT4", "98", "98SE", "ME", "2000", "XP", "2003"};

static int PrintMeasurements() {
    MeasureSystem();
    printf("windows=%ld nt=%d win95=%d ie=%ld directx=%lx access=%ld dotnet=%ld admin=%d\n",
           (long)app.WindowsVersionCode, IsWindowsNT(), IsWindows95(), (long)app.IEVersionCode,
           (long)MeasuredDirectXVersion(), (long)app.AccessVersionCode, (long)app.DotNetVersionCode,
           app.IsAdministrator);
    for (const char* requirement : kWindowsRequirements) {
        app.RequiredWindows = (char*)requirement;
        printf("%s=%ld ", requirement, (long)CheckPrerequisites());
    }
    printf("\n");
    return 0;
}

static char** RequirementField(const char* kind) {
    struct { const char* kind; char** field; } fields[] = {
        {"windows", &app.RequiredWindows}, {"ie", &app.RequiredIE}, {"directx", &app.RequiredDirectX},
        {"access", &app.RequiredAccess},   {"dotnet", &app.RequiredDotNet}};
    for (auto& f : fields)
        if (!lstrcmpiA(kind, f.kind)) return f.field;
    return 0;
}

static int Report(int argc, char** argv) {
    CreateMessageTables();
    app.windowCaption = (char*)"Acme Suite Setup";
    ListSet(app.messagesA[9], 11, "Acme Suite needs administrator rights.");
    ListSet(app.messagesA[9], 12, "Acme Suite needs a Windows NT system.");
    ListSet(app.messagesA[9], 13, "Acme Suite needs %s or later.");
    LONG forced = -1;
    for (int i = 2; i < argc; ++i) {
        char* value = FindChar(argv[i], '=', -1, true);
        if (!value) continue;
        *value++ = 0;
        if (!lstrcmpiA(argv[i], "result")) forced = ReadNumber(value);
        if (!lstrcmpiA(argv[i], "admin")) app.AdminRequired = (BYTE)ReadNumber(value);
        if (char** field = RequirementField(argv[i])) *field = value;
    }
    MeasureSystem();
    LONG result = forced >= 0 ? forced : CheckPrerequisites();
    printf("result=%ld\n", (long)result);
    fflush(stdout);
    if (result) ReportPrerequisiteFailure(result);
    return 0;
}

static void CheckLiveMeasurements(CaseRun& run) {
    // The shared prefix poses as Windows 7 and records Internet Explorer 11
    // ("9.11.<build>"); it has neither Access nor the .NET Framework.
    run.SameNumber(GetWindowsVersionCode(), WINDOWS_LATER_NT, "live", 0);
    run.Check(IsWindowsNT() && app.IsNT == 1, "live", 1, "an NT system, cached in IsNT");
    run.Check(!IsWindows95(), "live", 2, "not Windows 95");
    run.SameNumber(GetIEVersionCode(), 19, "live", 3);
    run.SameNumber(GetAccessVersionCode(), 0, "live", 4);
    run.SameNumber(GetDotNetVersionCode(), 0, "live", 5);
    MeasureSystem();
    struct { char** field; const char* requirement; long result; const char* name; } checks[] = {
        {&app.RequiredWindows, "2003", 0, 0},
        {&app.RequiredWindows, "NT", 0, 0},
        {&app.RequiredIE, "6.0SP1", 0, 0},
        {&app.RequiredAccess, "97", 6, "Microsoft Access 97"},
        {&app.RequiredDotNet, "1.0", 7, ".NET Framework 1.0"},
    };
    int i = 0;
    for (auto& c : checks) {
        *c.field = (char*)c.requirement;
        LONG result = CheckPrerequisites();
        run.SameNumber(result, c.result, "live-check", i);
        run.Same(FailedComponentName(result), c.name, "live-check-name", i++);
        *c.field = 0;
    }
    // DirectX is probed only for a requirement that names one of its rows,
    // then once: every later read gets the same number.
    struct { const char* requirement; bool probed; } directx[] = {{0, false}, {"", false}, {"4.0", false},
                                                                  {"9.0", true}, {"1.0", true}};
    i = 0;
    for (auto& c : directx) {
        app.RequiredDirectX = (char*)c.requirement;
        run.SameNumber(CheckPrerequisites(), 0, "directx-lazy-result", i);
        run.Check(app.DirectXMeasured == c.probed, "directx-lazy", i++, c.requirement ? c.requirement : "(none)");
    }
    app.DirectXVersion = 0x123;  // a later read must not probe again
    run.SameNumber(MeasuredDirectXVersion(), 0x123, "directx-once", 0);
    app.DirectXMeasured = 0;
    run.SameNumber(MeasuredDirectXVersion(), GetDirectXVersion(), "directx-once", 1);
    app.RequiredDirectX = 0;
}

static void ToolPath(char* path, const char* name) {
    GetModuleFileNameA(0, path, MAX_PATH);
    *FindCharFromEnd(path, '\\', -1, true) = 0;
    lstrcatA(path, "\\..\\tools\\");
    lstrcatA(path, name);
}

static void CheckFileVersions(CaseRun& run) {
    char versioned[MAX_PATH], self[MAX_PATH], renamed[MAX_PATH], program[MAX_PATH], text[FILE_VERSION_TEXT_SIZE];
    ToolPath(versioned, "versioned.dll");
    ToolPath(self, "selfversioned.dll");
    GetTempPathA(MAX_PATH, renamed);
    lstrcatA(renamed, "qm-selfversioned.dat");
    CopyFileA(self, renamed, FALSE);
    GetSystemDirectoryA(program, MAX_PATH);
    lstrcatA(program, "\\winver.exe");  // Wine's programs with a version resource
    struct { const char* path; bool binaryTest; bool found; const char* text; } cases[] = {
        {versioned, false, true, "8.0.0.4122"},
        // A library is no program to the binary-type test.
        {versioned, true, false, ""},
        // DllGetVersion wins over the resource (1.2.3.4); build only, no revision.
        {self, false, true, "5.6.7.0"},
        {renamed, false, true, "5.6.7.0"},
        {"C:\\no\\such.dll", false, false, ""},
        {"C:\\windows\\win.ini", false, false, ""},
    };
    int i = 0;
    for (auto& c : cases) {
        lstrcpyA(text, "stale");
        bool found = FormatFileVersion(c.path, text, c.binaryTest);
        run.Check(found == c.found, "format-file-version", i, c.path);
        run.Same(text, c.text, "format-file-version", i++);
    }
    DWORD high = 0, low = 0;
    run.Check(ReadVersionResource(self, &high, &low, false) && high == 0x10002 && low == 0x30004,
              "read-version-resource", 0, "the resource, not DllGetVersion");
    run.Check(!ReadVersionResource(self, &high, &low, true), "read-version-resource", 1,
              "binary-type test refuses a library");
    // A program passes the binary-type test: both routes read its resource.
    DWORD testedHigh = 0, testedLow = 0;
    run.Check(ReadVersionResource(program, &high, &low, false) &&
                  GetFileVersion(program, &testedHigh, &testedLow, true) && high == testedHigh &&
                  low == testedLow && high != 0,
              "read-version-resource", 2, program);
    DeleteFileA(renamed);
}

int main(int argc, char** argv) {
    CaseRun run{PrintFailure, 0};
    if (!HeapStart() || !BindArrayFunctions() || !LoadSecurityFunctions()) return 2;
    if (argc > 1 && !lstrcmpiA(argv[1], "measure")) return PrintMeasurements();
    if (argc > 1 && !lstrcmpiA(argv[1], "report")) return Report(argc, argv);
    RunAllSystemCases(run);
    CheckLiveMeasurements(run);
    CheckFileVersions(run);
    return Finish(run, "test_prerequisites");
}
