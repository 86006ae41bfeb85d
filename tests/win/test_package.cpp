// The package reader on real files: setup programs made in the test are
// opened the way start-up opens the program, read, walked and checksummed;
// the decompressor moves a real progress bar.
#include <windows.h>
#include <commctrl.h>

#include "cases/package_maker.h"
#include "cases/script_maker.h"
#include "package/decompress.h"
#include "package/package_reader.h"
#include "win/check.h"
#include "win/scratch.h"

static char g_folder[MAX_PATH];

static void Save(const char* name, const Bytes& bytes, char* path) {
    wsprintfA(path, "%s\\%s", g_folder, name);
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD n = 0;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, 0);
    CloseHandle(f);
}

// Opens a setup file as the program's own file, as start-up does.
static void OpenAsSelf(const char* path) {
    app.selfFile = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, 0);
}

static Bytes ProductScript() {
    ByteBuffer b = MakeByteBuffer();
    AddVariable(b, "%InstallPath%", "C:\\Program Files\\Acme");
    ProductFields p;
    AddProduct(b, p);
    AddPages(b, {1, 6, 10, 11});
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 2, "The installation path is not valid.");
    AddComponent(b, "Docs", {"x"});
    return ScriptBytes(b);
}

// Program images below and beyond 64 KiB, with exact and generous read sizes.
static void RunReadCases(CaseRun& run) {
    struct {
        size_t program;
        LONG readSizeDelta;
    } cases[] = {{4096, 0}, {70000, 0}, {70000, 5000000}, {200000, 1}};
    int i = 0;
    for (auto& k : cases) {
        SetupParts parts;
        parts.program = FakeProgram(k.program);
        parts.script = ProductScript();
        parts.fileTable = Bytes(100, 0);
        parts.totalUnpacked = 4321;
        parts.readSizeDelta = k.readSizeDelta;
        char path[MAX_PATH];
        Save("setup.exe", MakeSetup(parts), path);
        FreshScriptState();
        OpenAsSelf(path);
        run.Check(ReadPackage(), "read", i, "package read");
        run.SameNumber(app.packageHeader[0], 12, "read-header", i);
        run.SameNumber(app.packageHeader[1], 112, "read-header", i);
        run.SameNumber(app.packageHeader[2], 4321, "read-header", i);
        run.SameNumber(app.scriptSize, (long)parts.script.size(), "read-size", i);
        WalkScript();
        run.Same(app.windowCaption, "Acme Writer Setup", "read-walk", i);
        run.SameNumber(app.pages[6].enabled, 1, "read-walk-pages", i);
        run.Same(MessageText(app.messagesA, 2), "The installation path is not valid.", "read-walk-text", i);
        run.Check(VerifyPackageChecksum(), "read-checksum", i, "checksum holds");
        CloseHandle(app.selfFile);
        ++i;
    }
}

// The checksum read in 512-byte pieces and in large ones agree, and a
// changed byte anywhere from offset 40 on changes it; a program large enough
// to be summed in two halves on two threads (of an odd length, with bytes
// that never repeat at a short distance) likewise, whichever half the
// changed byte is in (next to the seam too), and a missing end fails.
static void RunChecksumCases(CaseRun& run) {
    const size_t programs[] = {150000, CHECKSUM_SPLIT + 123457};
    const DWORD pieces[] = {512, 4096, 65536, 1000000, CHECKSUM_PIECE};
    int i = 0, k = 0;
    for (size_t program : programs) {
        SetupParts parts;
        parts.program = FakeProgram(program);
        DWORD seed = 7;
        for (size_t at = 64; at < program; ++at) parts.program[at] = (BYTE)((seed = seed * 1103515245 + 12345) >> 16);
        parts.script = ProductScript();
        Bytes file = MakeSetup(parts);
        char path[MAX_PATH];
        DWORD want = LoadWord32(&file[HEADER_CHECKSUM]);
        DWORD size = (DWORD)file.size();
        for (size_t changed : {(size_t)0, (size_t)CHECKSUM_START, file.size() / 2 + 1, file.size() / 2 + 40,
                               file.size() - 1}) {
            if (changed) file[changed] ^= 1;
            Save("sum.exe", file, path);
            HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
            for (DWORD piece : pieces) {
                DWORD adler = 0;
                run.Check(ChecksumFile(f, size, piece, adler), "checksum-read", i, "read in full");
                run.Check((adler == want) == !changed, "checksum", i++, changed ? "changed byte, changed sum" : "sum holds");
            }
            DWORD adler = 0;
            run.Check(!ChecksumFile(f, size + 1, 512, adler), "checksum-short", k++, "a piece beyond the end");
            CloseHandle(f);
            if (changed) file[changed] ^= 1;
        }
    }
}

static void RunProgressCases(CaseRun& run) {
    HWND bar = CreateWindowExA(0, PROGRESS_CLASSA, "", WS_POPUP, 0, 0, 200, 20, 0, 0, 0, 0);
    run.Check(bar != 0, "progress", 0, "progress bar made");
    if (!bar) return;
    SendMessageA(bar, PBM_SETRANGE32, 0, 1000);
    Bytes data(200000);
    DWORD seed = 99;
    for (BYTE& x : data) x = (BYTE)((seed = seed * 1103515245 + 12345) >> 16);
    Bytes packed = DeflateToSyncFlush(data.data(), data.size(), 0);
    Bytes out(data.size());
    struct {
        DWORD total;
        long end;
    } cases[] = {{(DWORD)packed.size(), 130}, {(DWORD)packed.size() * 4, 55}, {0, 30}};
    int i = 0;
    for (auto& k : cases) {
        SendMessageA(bar, PBM_SETPOS, 30, 0);
        LONG got = Decompress(packed.data(), (LONG)packed.size(), out.data(), (DWORD)out.size(),
                              bar, k.total);
        run.SameNumber(got, (long)data.size(), "progress-result", i);
        run.SameNumber((long)SendMessageA(bar, PBM_GETPOS, 0, 0), k.end, "progress", i++);
    }
    run.Check(out == data, "progress-data", 0, "output intact");
    DestroyWindow(bar);
}

int main() {
    CaseRun run{PrintFailure, 0};
    InitCommonControls();
    run.Check(HeapStart() && BindArrayFunctions(), "setup", 0, "heap and arrays");
    MakeScratchFolder("test_package", g_folder, sizeof g_folder);
    RunReadCases(run);
    RunChecksumCases(run);
    RunProgressCases(run);
    ReleaseScriptState();
    RemoveTree(g_folder);
    return Finish(run, "test_package");
}
