// Replacement at restart and shared counts against the real system. On the NT
// family only pending renames are used (read back from the registry, then
// taken out again); shared counts go up and down in SharedDLLs. A copy of
// this program that the prefix treats as Windows 98 then checks the 9x ways:
// wininit.ini byte for byte (new file, other sections, an existing section
// before a blank line) and the RunOnce move command for long target names.
// With --schedule it only schedules, for tests/e2e/test_restart_replace.sh.
#include <windows.h>

#include "system/registry_ops.h"
#include "install/restart_files.h"
#include "install/shared_counts.h"
#include "util/heap.h"
#include "win/check.h"
#include "win/scratch.h"

static const char kSessionKey[] = "System\\CurrentControlSet\\Control\\Session Manager";
static const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
static const char kSharedKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

static void MakeFile(const char* path, const char* text) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0);
    DWORD written;
    WriteFile(file, text, lstrlenA(text), &written, 0);
    CloseHandle(file);
}

// ---- NT family -------------------------------------------------------------

// The pending renames as a list of strings (source, target, source, ...).
static int ReadPendingRenames(char* block, DWORD size, const char** items, int most) {
    DWORD got = size - 2;
    memset(block, 0, size);
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionKey, 0, KEY_QUERY_VALUE, &key)) return 0;
    LONG error = RegQueryValueExA(key, "PendingFileRenameOperations", 0, 0, (BYTE*)block, &got);
    RegCloseKey(key);
    // Pairs of source and target; a deletion's target is an empty string.
    int n = 0;
    const char* end = block + (got < size - 2 ? got : size - 2);
    for (char* p = block; !error && p < end && *p && n + 1 < most;) {
        for (int k = 0; k < 2; ++k) {
            items[n++] = p;
            p += strlen(p) + 1;
        }
    }
    return n;
}

static bool HasPendingPair(const char* source, const char* target) {
    static char block[65536];
    const char* items[512];
    int n = ReadPendingRenames(block, sizeof block, items, 512);
    char wantSource[MAX_PATH + 8], wantTarget[MAX_PATH + 8];
    snprintf(wantSource, sizeof wantSource, "\\??\\%s", source);
    snprintf(wantTarget, sizeof wantTarget, target ? "!\\??\\%s" : "", target);
    for (int i = 0; i + 1 < n; i += 2)
        if (!lstrcmpiA(items[i], wantSource) && !lstrcmpiA(items[i + 1], wantTarget)) return true;
    return false;
}

// Takes this test's pairs out again so no later session performs them.
static void RemovePendingPairs(const char* folder) {
    static char block[65536], kept[65536];
    const char* items[512];
    int n = ReadPendingRenames(block, sizeof block, items, 512);
    DWORD size = 0;
    for (int i = 0; i + 1 < n; i += 2) {
        if (strstr(items[i], folder)) continue;
        for (int k = 0; k < 2; ++k) {
            lstrcpyA(kept + size, items[i + k]);
            size += lstrlenA(items[i + k]) + 1;
        }
    }
    kept[size++] = 0;
    HKEY key;
    RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionKey, 0, KEY_SET_VALUE, &key);
    if (size > 1)
        RegSetValueExA(key, "PendingFileRenameOperations", 0, REG_MULTI_SZ, (BYTE*)kept, size);
    else
        RegDeleteValueA(key, "PendingFileRenameOperations");
    RegCloseKey(key);
}

static bool RunOnceHas(const char* name) {
    char* value = ReadRegistryValue(HKEY_LOCAL_MACHINE, kRunOnceKey, name, 0);
    MemRelease(value);
    return value != 0;
}

static void WininitPath(char* out) {
    GetWindowsDirectoryA(out, MAX_PATH);
    lstrcatA(out, "\\wininit.ini");
}

static void CheckPendingRenames(CaseRun& run, const char* folder) {
    char source[MAX_PATH], target[MAX_PATH], doomed[MAX_PATH], longTarget[MAX_PATH], wininit[MAX_PATH];
    snprintf(source, sizeof source, "%s\\new.tmp", folder);
    snprintf(target, sizeof target, "%s\\old.dll", folder);
    snprintf(doomed, sizeof doomed, "%s\\gone.tmp", folder);
    snprintf(longTarget, sizeof longTarget, "%s\\accounts2.dll", folder);
    MakeFile(source, "new");
    MakeFile(target, "old");
    MakeFile(doomed, "x");
    ReplaceAtRestart(source, target);
    ReplaceAtRestart(doomed, 0);
    ReplaceAtRestart(source, longTarget);
    run.Check(HasPendingPair(source, target), "nt", 0, "replacement pending");
    run.Check(HasPendingPair(doomed, 0), "nt", 1, "deletion pending");
    run.Check(HasPendingPair(source, longTarget), "nt", 2, "a long target name also pends");
    WininitPath(wininit);
    run.Check(GetFileAttributesA(wininit) == INVALID_FILE_ATTRIBUTES, "nt", 3, "wininit.ini untouched");
    run.Check(!RunOnceHas(source), "nt", 4, "RunOnce untouched");
    RemovePendingPairs(folder);
    run.Check(!HasPendingPair(source, target), "nt", 5, "pairs taken out again");
}

static DWORD StoredCount(const char* path, DWORD* type) {
    DWORD size = 0, count = 0xDEAD;
    *type = 0;
    char* data = ReadRegistryValue(HKEY_LOCAL_MACHINE, kSharedKey, path, type, &size);
    if (data && size == 4) memcpy(&count, data, 4);
    if (!data) count = 0xFFFFFFFF;  // missing
    MemRelease(data);
    return count;
}

static void CheckSharedCounts(CaseRun& run) {
    char path[MAX_PATH];
    snprintf(path, sizeof path, "C:\\QmShared-%lu\\lib.dll", GetCurrentProcessId());
    struct { bool decrement; DWORD count; DWORD stored; } steps[] = {
        {false, 1, 1}, {false, 2, 2}, {true, 1, 1}, {true, 0, 0xFFFFFFFF}, {true, 0, 0xFFFFFFFF}, {false, 1, 1},
    };
    int i = 0;
    DWORD type;
    for (auto& s : steps) {
        run.SameNumber((long)ChangeSharedCount(path, s.decrement), (long)s.count, "shared-count", i);
        run.SameNumber((long)StoredCount(path, &type), (long)s.stored, "shared-stored", i);
        if (s.stored != 0xFFFFFFFF) run.SameNumber((long)type, REG_DWORD, "shared-type", i);
        ++i;
    }
    // Counts another program stored in another type: the first bytes count.
    struct { DWORD type; const char* bytes; DWORD size; DWORD after; } foreign[] = {
        {REG_BINARY, "\x03\x00\x00\x00\x09", 5, 4},
        {REG_BINARY, "\x07", 1, 8},
        {REG_SZ, "2", 2, 0x33},  // '2', NUL: 0x32 plus one
    };
    i = 0;
    for (auto& f : foreign) {
        WriteRegistryValue(HKEY_LOCAL_MACHINE, kSharedKey, path, f.type, f.bytes, f.size);
        run.SameNumber((long)ChangeSharedCount(path, false), (long)f.after, "shared-foreign", i);
        run.SameNumber((long)StoredCount(path, &type), (long)f.after, "shared-foreign", i++);
    }
    DeleteRegistryValue(HKEY_LOCAL_MACHINE, kSharedKey, path, false);
}

// Runs a copy of this program under a name the prefix maps to Windows 98.
static int RunAsNineFamily(const char* folder) {
    char self[MAX_PATH], copy[MAX_PATH], name[32], key[128], command[MAX_PATH + 16];
    GetModuleFileNameA(0, self, sizeof self);
    snprintf(name, sizeof name, "qmnine%lu.exe", GetCurrentProcessId());
    snprintf(copy, sizeof copy, "%s\\%s", folder, name);
    CopyFileA(self, copy, FALSE);
    snprintf(key, sizeof key, "Software\\Wine\\AppDefaults\\%s", name);
    WriteRegistryValue(HKEY_CURRENT_USER, key, "Version", REG_SZ, "win98", 6);
    snprintf(command, sizeof command, "\"%s\" --nine", copy);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    SetHandleInformation(start.hStdOutput, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    SetHandleInformation(start.hStdError, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION process = {};
    DWORD code = 100;
    if (CreateProcessA(0, command, 0, 0, TRUE, 0, 0, folder, &start, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    DeleteRegistryKey(HKEY_CURRENT_USER, key, true);
    return (int)code;
}

// ---- 9x family (the copy) ----------------------------------------------------

struct WininitCase {
    const char* before;  // null: no file
    const char* target;  // below the folder; null: delete the source
    const char* source;  // below the folder
    const char* after;   // @ stands for the folder
};

// Names are 8.3 and upper-case, so their short paths are the paths written here.
static const WininitCase kWininitCases[] = {
    {0, 0, "NEW1.TMP", "[Rename]\r\nNUL=@\\NEW1.TMP"},
    {"[boot]\r\nshell=Explorer.exe\r\n", "OLD.DLL", "NEW1.TMP",
     "[boot]\r\nshell=Explorer.exe\r\n\r\n[Rename]\r\n@\\OLD.DLL=@\\NEW1.TMP"},
    {"[Rename]\r\nNUL=C:\\X.TMP\r\n\r\n[Other]\r\nk=v\r\n", "OLD.DLL", "NEW1.TMP",
     "[Rename]\r\nNUL=C:\\X.TMP\r\n@\\OLD.DLL=@\\NEW1.TMP\r\n\r\n[Other]\r\nk=v\r\n"},
    // A target that does not exist yet is named by its folder's short path.
    {"[Rename]\r\n", "NOTYET.DLL", "NEW1.TMP", "[Rename]\r\n@\\NOTYET.DLL=@\\NEW1.TMP\r\n"},
    // A source that does not exist writes nothing.
    {"[Rename]\r\n", "OLD.DLL", "NONE.TMP", "[Rename]\r\n"},
};

// pattern with every '@' replaced by folder.
static void Fill(char* out, size_t size, const char* pattern, const char* folder) {
    size_t n = 0;
    for (const char* p = pattern; *p && n + MAX_PATH < size; ++p) {
        if (*p != '@') {
            out[n++] = *p;
            continue;
        }
        lstrcpyA(out + n, folder);
        n += strlen(folder);
    }
    out[n] = 0;
}

static int NineFamily() {
    CaseRun run{PrintFailure, 0};
    run.Check((GetVersion() & 0x80000000) != 0, "nine", 0, "the prefix poses as the 9x family");
    char folder[MAX_PATH], wininit[MAX_PATH], path[MAX_PATH], want[1024];
    static char got[4096];
    snprintf(folder, sizeof folder, "C:\\QN%04lX", GetCurrentProcessId() & 0xFFFF);
    CreateDirectoryA(folder, 0);
    snprintf(path, sizeof path, "%s\\NEW1.TMP", folder);
    MakeFile(path, "new");
    snprintf(path, sizeof path, "%s\\OLD.DLL", folder);
    MakeFile(path, "old");
    WininitPath(wininit);
    int i = 0;
    for (const WininitCase& c : kWininitCases) {
        DeleteFileA(wininit);
        if (c.before) MakeFile(wininit, c.before);
        char source[MAX_PATH], target[MAX_PATH];
        snprintf(source, sizeof source, "%s\\%s", folder, c.source);
        snprintf(target, sizeof target, "%s\\%s", folder, c.target ? c.target : "");
        ReplaceAtRestart(source, c.target ? target : 0);
        Fill(want, sizeof want, c.after, folder);
        run.Check(ReadWholeFile(wininit, got, sizeof got), "wininit", i, "file exists");
        run.Same(got, want, "wininit", i++);
    }
    // A long target name cannot be written into the section: a move command
    // runs once at the next start instead.
    DeleteFileA(wininit);
    char source[MAX_PATH], target[MAX_PATH];
    snprintf(source, sizeof source, "%s\\NEW1.TMP", folder);
    snprintf(target, sizeof target, "%s\\accounts2.dll", folder);
    ReplaceAtRestart(source, target);
    char* command = ReadRegistryValue(HKEY_LOCAL_MACHINE, kRunOnceKey, source, 0);
    snprintf(want, sizeof want, "command.com /c move \"%s\" \"%s\"", source, target);
    run.Same(command, want, "runonce", 0);
    MemRelease(command);
    run.Check(GetFileAttributesA(wininit) == INVALID_FILE_ATTRIBUTES, "runonce", 1, "wininit.ini untouched");
    DeleteRegistryValue(HKEY_LOCAL_MACHINE, kRunOnceKey, source, false);
    DeleteFileA(wininit);
    RemoveTree(folder);
    return Finish(run, "test_restart_files (as Windows 98)");
}

int main(int argc, char** argv) {
    HeapStart();
    if (argc > 1 && !strcmp(argv[1], "--nine")) return NineFamily();
    // For the end-to-end test: schedules one replacement (or deletion) and
    // leaves it to the next restart.
    if (argc > 2 && !strcmp(argv[1], "--schedule")) {
        ReplaceAtRestart(argv[2], argc > 3 ? argv[3] : 0);
        return 0;
    }
    CaseRun run{PrintFailure, 0};
    char folder[MAX_PATH];
    MakeScratchFolder("test_restart_files", folder, sizeof folder);
    CheckPendingRenames(run, folder);
    CheckSharedCounts(run);
    int nineFailures = RunAsNineFamily(folder);
    run.SameNumber(nineFailures, 0, "nine", 0);
    RemoveTree(folder);
    HeapFinish();
    return Finish(run, "test_restart_files");
}
