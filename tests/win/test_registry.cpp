// Registry writers and deleters against the real registry: every value type
// read back, the key levels and values each entry records (and which of them
// reach the rollback log), refused and failing entries with the texts their
// questions show, associations in their order, the uninstall entry, and the
// deletion of values and key trees. Everything lives under keys named after
// this process and is removed at the end.
#include <windows.h>
#include <stdarg.h>

#include "install/install_log.h"
#include "install/registry_entries.h"
#include "state/app_state.h"
#include "system/registry_ops.h"
#include "util/heap.h"
#include "util/thread_texts.h"
#include "win/check.h"
#include "win/scratch.h"

// Filled once in main from the process id, so runs in parallel use separate keys; every check and
// Cleanup build their key paths from these three names.
static char base[64];          // Software\QmRegTest-<pid>
static char extension[32];     // .qmt<pid>
static char className[64];     // QmRegTest<pid>.Doc
// The expected rollback log and expected log lines, appended by Expect in call order; the Expect
// calls must follow the order in which the writers record lines, because main compares both texts
// whole.
static char wantRollback[16384], wantAll[16384];

// A recorded line; written says whether it also reached the rollback log.
static void Expect(bool written, const char* format, ...) {
    // vsnprintf gets one byte less than the buffer so the appended newline still fits: at most
    // 1022 characters, plus the newline, plus the terminator, makes 1024.
    char line[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    strcat(line, "\n");
    // Every expected line goes to wantAll, which main compares with app.logLines; only lines
    // marked written go to wantRollback, which main compares with the rollback file.
    strcat(wantAll, line);
    if (written) strcat(wantRollback, line);
}

// Reads at most 256 bytes and hex-encodes up to 250 of them as uppercase pairs, then compares the
// type and the text. For example, "hello" as REG_SZ reads 6 bytes with its terminator and gives
// "68656C6C6F00". A key that fails to open, or a failing query, gives false.
static bool ValueIs(HKEY root, const char* key, const char* name, DWORD type, const char* hex) {
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &handle)) return false;
    BYTE data[256];
    DWORD gotType = 0, size = sizeof data;
    LONG error = RegQueryValueExA(handle, name, 0, &gotType, data, &size);
    RegCloseKey(handle);
    char got[600] = "";
    for (DWORD i = 0; i < size && i < 250; ++i) snprintf(got + 2 * i, 3, "%02X", data[i]);
    return !error && gotType == type && strcmp(got, hex) == 0;
}

// Opens with query access only; any failure to open counts as absent.
static bool KeyExists(HKEY root, const char* key) {
    HKEY handle;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &handle)) return false;
    RegCloseKey(handle);
    return true;
}

// One registry line for WriteRegistryEntry with its expected outcome and error. keyText is checked
// only when set, for failures. The value is read back only when root is set.
struct EntryCase {
    const char* line;  // %s is the base key
    RegistryWriteOutcome outcome;
    LONG error;
    const char* keyText;  // of a failure; %s is the base key
    HKEY root;            // read back when not null
    const char* key;      // %s is the base key
    const char* name;
    DWORD type;
    const char* hex;
};

// The order matters: the entries that succeed record the lines ExpectEntryLines lists. Root 1
// reads back under HKEY_CURRENT_USER, 2 under HKEY_LOCAL_MACHINE, and "0x1" is accepted as 1. Type
// codes 1, 2, 3, 4 and 7 map to string, expandable string, binary, number and multi-string, and 0
// stores a string. Type 5 reports written yet creates nothing. "0A1" is expected as bytes 0A 10,
// and "a|b" as a, b and a double terminator. An empty key, an unknown root 7, or root 4 fail
// before any value is written.
static const EntryCase kEntries[] = {
    {"1,%s\\New\\Deep\\,Text,1,hello", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\New\\Deep", "Text", REG_SZ, "68656C6C6F00"},
    {"1,\\%s\\New\\Deep,Expand,2,%%SystemRoot%%", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\New\\Deep", "Expand", REG_EXPAND_SZ, "2553797374656D526F6F742500"},
    {"1,%s\\New\\Deep,Bin,3,0A1", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\New\\Deep", "Bin", REG_BINARY, "0A10"},
    {"1,%s\\New\\Deep,Num,4,0x10", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\New\\Deep", "Num", REG_DWORD, "10000000"},
    {"1,%s\\New\\Deep,Multi,7,a|b", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\New\\Deep", "Multi", REG_MULTI_SZ, "6100620000"},
    {"1,%s\\New\\Deep,,0,plain", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\New\\Deep", "", REG_SZ, "706C61696E00"},
    {"1,%s\\Existing,Old,1,after", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\Existing", "Old", REG_SZ, "616674657200"},
    {"1,%s\\Odd,Skipped,5,x", REGISTRY_WRITTEN, 0, 0, 0, 0, 0, 0, 0},
    {"7,%s\\Bad,,1,x", REGISTRY_KEY_FAILED, ERROR_BADKEY, "0x80000007\\%s\\Bad", 0, 0, 0, 0, 0},
    {"1,,v,1,x", REGISTRY_KEY_FAILED, ERROR_BADKEY, "HKCU\\", 0, 0, 0, 0, 0},
    {"4,QmX,v,1,x", REGISTRY_KEY_FAILED, ERROR_INVALID_HANDLE, "HKPD\\QmX", 0, 0, 0, 0, 0},
    {"2,%s,Machine,4,7", REGISTRY_WRITTEN, 0, 0, HKEY_LOCAL_MACHINE, "%s", "Machine", REG_DWORD, "07000000"},
    {"0x1,%s\\Hex,V,1,x", REGISTRY_WRITTEN, 0, 0, HKEY_CURRENT_USER, "%s\\Hex", "V", REG_SZ, "7800"},
};

// The first entry creates two levels, so both New and New\Deep get an e line. Each value gets a c
// line. The pre-made Existing key and its Old value appear only in the log lines. The root keeps
// its text as written ("0x1"). The Odd, Bad, refused and long-name entries expect no line.
static void ExpectEntryLines() {
    Expect(true, "e,1,\"%s\\New\"", base);
    Expect(true, "e,1,\"%s\\New\\Deep\"", base);
    const char* names[] = {"Text", "Expand", "Bin", "Num", "Multi", ""};
    for (const char* name : names) Expect(true, "c,1,\"%s\\New\\Deep\",\"%s\"", base, name);
    Expect(false, "e,1,\"%s\\Existing\"", base);        // the key was there
    Expect(false, "c,1,\"%s\\Existing\",\"Old\"", base);  // and so was the value
    Expect(true, "e,2,\"%s\"", base);
    Expect(true, "c,2,\"%s\",\"Machine\"", base);
    Expect(true, "e,1,\"%s\\Hex\"", base);
    Expect(true, "c,0x1,\"%s\\Hex\",\"V\"", base);
}

static void CheckEntries(CaseRun& run) {
    HKEY existing;
    char key[256], line[512], text[256];
    snprintf(key, sizeof key, "%s\\Existing", base);
    // Made before the entries run, so the Existing entry finds both key and value present. 7 bytes
    // is "before" with its terminator.
    RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, 0, 0, KEY_SET_VALUE, 0, &existing, 0);
    RegSetValueExA(existing, "Old", 0, REG_SZ, (const BYTE*)"before", 7);
    RegCloseKey(existing);
    int i = 0;
    for (const EntryCase& c : kEntries) {
        snprintf(line, sizeof line, c.line, base);
        RegistryWriteResult result = WriteRegistryEntry(line);
        run.SameNumber(result.outcome, c.outcome, "entry", i);
        run.SameNumber(result.error, c.error, "entry", i);
        if (c.keyText) {
            snprintf(text, sizeof text, c.keyText, base);
            run.Same(result.keyText, text, "entry-key-text", i);
        }
        if (c.root) {
            snprintf(key, sizeof key, c.key, base);
            run.Check(ValueIs(c.root, key, c.name, c.type, c.hex), "entry-value", i, line);
        }
        // Released on every pass, failures included, before the next entry reuses result.
        ReleaseRegistryWriteResult(result);
        ++i;
    }
    snprintf(key, sizeof key, "%s\\Odd", base);
    // The case numbers 100 and 101 keep these checks apart from the per-entry indexes.
    run.Check(!KeyExists(HKEY_CURRENT_USER, key), "entry", 100, "an unwritable type changes nothing");
    snprintf(key, sizeof key, "%s\\Bad", base);
    run.Check(!KeyExists(HKEY_CURRENT_USER, key), "entry", 101, "a refused root writes nowhere");

    // A value the system refuses: its name, and the key it was meant for.
    static char longName[17001];
    // 17000 characters, beyond the registry's limit for a value name. The array is static and so
    // zero-filled, which leaves its last byte as the terminator.
    memset(longName, 'v', 17000);
    snprintf(line, sizeof line, "1,%s\\New,", base);
    // The size covers the prefix, the name with its terminator, and the ",1,x" tail.
    char* entry = (char*)MemAlloc(strlen(line) + sizeof longName + 8);
    lstrcpyA(entry, line);
    lstrcatA(entry, longName);
    lstrcatA(entry, ",1,x");
    RegistryWriteResult result = WriteRegistryEntry(entry);
    MemRelease(entry);
    run.SameNumber(result.outcome, REGISTRY_VALUE_FAILED, "value-failure", 0);
    run.SameNumber(result.error, ERROR_INVALID_PARAMETER, "value-failure", 1);
    snprintf(text, sizeof text, "HKCU\\%s\\New", base);
    run.Same(result.keyText, text, "value-failure", 2);
    // The failure carries the whole value name back, not a shortened one.
    run.Same(result.valueName, longName, "value-failure", 3);
    ReleaseRegistryWriteResult(result);
    ExpectEntryLines();
}

// A string value and its type, or "(missing)".
static const char* TextValue(HKEY root, const char* key, const char* name, DWORD* type = 0) {
    // A static buffer, so each call overwrites the previous text; callers compare the result at
    // once. When the key fails to open, *type is left untouched. One byte is held back from the
    // query size.
    static char text[512];
    HKEY handle;
    DWORD size = sizeof text - 1, gotType = 0;
    lstrcpyA(text, "(missing)");
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &handle)) return text;
    if (RegQueryValueExA(handle, name, 0, &gotType, (BYTE*)text, &size)) lstrcpyA(text, "(missing)");
    RegCloseKey(handle);
    if (type) *type = gotType;
    return text;
}

static void CheckAssociations(CaseRun& run) {
    char key[512];
    DWORD type = 0;
    // The arguments are extension, class, content type, description, info tip, open command, icon
    // file and icon index. The expected table shows the icon stored as "file,index", for example
    // "C:\\Quill\\q.exe,-2", and the info tip stored as REG_EXPAND_SZ.
    run.Check(WriteFileAssociation(extension, className, "text/x-quill", "Quill document", "By %USERNAME%",
                                   "\"C:\\Quill\\q.exe\" \"%1\"", "C:\\Quill\\q.exe", -2),
              "association", 0, "full association written");
    struct { const char* key; const char* name; const char* text; DWORD type; } values[] = {
        {extension, "", className, REG_SZ},
        {extension, "Content Type", "text/x-quill", REG_SZ},
        {className, "", "Quill document", REG_SZ},
        {className, "InfoTip", "By %USERNAME%", REG_EXPAND_SZ},
        {"%s\\shell\\open\\command", "", "\"C:\\Quill\\q.exe\" \"%1\"", REG_SZ},
        {"%s\\DefaultIcon", "", "C:\\Quill\\q.exe,-2", REG_SZ},
    };
    int i = 0;
    for (auto& v : values) {
        // The first two rows use the extension itself as the format. It holds no percent sign, so
        // snprintf copies it unchanged.
        snprintf(key, sizeof key, v.key, className);
        run.Same(TextValue(HKEY_CLASSES_ROOT, key, v.name, &type), v.text, "association-value", i);
        run.SameNumber((long)type, (long)v.type, "association-type", i++);
    }
    // Each association records one e line per top-level key, with root 0 and a trailing 1, in
    // extension-then-class order.
    Expect(true, "e,0,\"%s\",1", extension);
    Expect(true, "e,0,\"%s\",1", className);

    // Only the two names: the content type is written empty, the class key is
    // not made, and both keys are recorded all the same.
    char minimalExtension[40], minimalClass[64];
    snprintf(minimalExtension, sizeof minimalExtension, "%s-min", extension);
    snprintf(minimalClass, sizeof minimalClass, "%s.Min", className);
    run.Check(WriteFileAssociation(minimalExtension, minimalClass, "", "", "", "", "", 0),
              "association", 1, "minimal association written");
    // An empty content type still exists as a value, so TextValue returns "" rather than
    // "(missing)".
    run.Same(TextValue(HKEY_CLASSES_ROOT, minimalExtension, "Content Type"), "", "association", 2);
    run.Check(!KeyExists(HKEY_CLASSES_ROOT, minimalClass), "association", 3, "no class key");
    Expect(true, "e,0,\"%s\",1", minimalExtension);
    Expect(true, "e,0,\"%s\",1", minimalClass);

    // A class key the system cannot make: the extension is recorded, the
    // class is not.
    char failingExtension[40], longClass[300];
    snprintf(failingExtension, sizeof failingExtension, "%s-fail", extension);
    // 280 characters, longer than the registry allows for a key name, so making the class key
    // fails after the extension is written.
    memset(longClass, 'k', 280);
    longClass[280] = 0;
    run.Check(!WriteFileAssociation(failingExtension, longClass, "", "described", "", "", "", 0),
              "association", 4, "failure reported");
    Expect(true, "e,0,\"%s\",1", failingExtension);

    // Refused calls with an empty name must add no log line at all.
    int before = ListCount(app.logLines);
    run.Check(!WriteFileAssociation("", className, "", "x", "", "", "", 0) &&
                  !WriteFileAssociation(extension, "", "", "", "", "", "", 0),
              "association", 5, "an empty name is refused");
    run.SameNumber(ListCount(app.logLines), before, "association", 6);
    // Cleanup does not cover these two extension keys, so they are removed here.
    DeleteRegistryKey(HKEY_CLASSES_ROOT, minimalExtension, true);
    DeleteRegistryKey(HKEY_CLASSES_ROOT, failingExtension, true);
}

static void CheckUninstallEntry(CaseRun& run) {
    char name[64], key[256];
    snprintf(name, sizeof name, "QmRegTest-%lu", GetCurrentProcessId());
    snprintf(key, sizeof key, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s", name);
    app.productName = (char*)"Quill Registry Test";
    app.productKeyName = (char*)"";
    app.uninstallSupport = 1;
    // The first call has support but an empty key name; the second has the name but no support.
    // Neither may record a line or create the key.
    int before = ListCount(app.logLines);
    WriteUninstallEntry("C:\\Quill\\uninstall.exe");
    app.productKeyName = name;
    app.uninstallSupport = 0;
    WriteUninstallEntry("C:\\Quill\\uninstall.exe");
    run.SameNumber(ListCount(app.logLines), before, "uninstall-entry", 0);
    run.Check(!KeyExists(HKEY_LOCAL_MACHINE, key), "uninstall-entry", 1, "nothing without support");
    app.uninstallSupport = 1;
    WriteUninstallEntry("C:\\Quill\\uninstall.exe");
    run.Same(TextValue(HKEY_LOCAL_MACHINE, key, "DisplayName"), "Quill Registry Test", "uninstall-entry", 2);
    run.Same(TextValue(HKEY_LOCAL_MACHINE, key, "UninstallString"), "C:\\Quill\\uninstall.exe",
             "uninstall-entry", 3);
    // The only uninstall line is recorded after the final call, with root 2 and the full key under
    // HKEY_LOCAL_MACHINE.
    Expect(true, "e,2,\"%s\",1", key);
}

// A product for the current user alone: the association and the uninstall
// entry go under HKEY_CURRENT_USER, none of it under HKEY_LOCAL_MACHINE, and
// the log lines name root 1 with the full key, so removal needs no more.
static void CheckPerUser(CaseRun& run) {
    char ext[48], cls[80], key[300], name[64];
    snprintf(ext, sizeof ext, "%s-user", extension);
    snprintf(cls, sizeof cls, "%s.User", className);
    snprintf(name, sizeof name, "QmRegTest-%lu-user", GetCurrentProcessId());
    // perUser is set only around the two writes and cleared before the checks, so later code runs
    // in machine-wide mode again.
    app.perUser = 1;
    run.Check(WriteFileAssociation(ext, cls, "", "User document", "", "open.exe", "", 0), "per-user", 0,
              "association written");
    app.productKeyName = name;
    WriteUninstallEntry("C:\\Quill\\uninstall.exe");
    app.perUser = 0;
    struct { const char* key; const char* arg; const char* value; const char* text; } values[] = {
        {"Software\\Classes\\%s", ext, "", cls},
        {"Software\\Classes\\%s", cls, "", "User document"},
        {"Software\\Classes\\%s\\shell\\open\\command", cls, "", "open.exe"},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s", name, "DisplayName", "Quill Registry Test"},
    };
    int i = 0;
    for (auto& v : values) {
        snprintf(key, sizeof key, v.key, v.arg);
        run.Same(TextValue(HKEY_CURRENT_USER, key, v.value), v.text, "per-user-value", i);
        // Each per-user key is also checked for absence under HKEY_LOCAL_MACHINE at the same path.
        run.Check(!KeyExists(HKEY_LOCAL_MACHINE, key), "per-user-machine", i++, key);
    }
    // The keys are recorded with root 1 and the Software\Classes prefix, unlike the root 0 lines
    // of the machine-wide association.
    Expect(true, "e,1,\"Software\\Classes\\%s\",1", ext);
    Expect(true, "e,1,\"Software\\Classes\\%s\",1", cls);
    Expect(true, "e,1,\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\%s\",1", name);
}

// Deleting values and keys, as removal does for c and e lines.
static void CheckDeletion(CaseRun& run) {
    char deep[256], hex[256], tree[256], key[300];
    // The key passed to the deleters starts with a backslash, which they accept. The direct
    // registry reads below use deep + 1, without it.
    snprintf(deep, sizeof deep, "\\%s\\New\\Deep", base);
    snprintf(hex, sizeof hex, "%s\\Hex", base);
    snprintf(tree, sizeof tree, "%s\\Tree", base);
    run.SameNumber(DeleteRegistryValue(HKEY_CURRENT_USER, deep, "Text", false), 0, "delete-value", 0);
    run.Same(TextValue(HKEY_CURRENT_USER, deep + 1, "Text"), "(missing)", "delete-value", 1);
    // Deleting the same value twice gives ERROR_FILE_NOT_FOUND the second time.
    run.SameNumber(DeleteRegistryValue(HKEY_CURRENT_USER, deep, "Text", false), ERROR_FILE_NOT_FOUND,
                   "delete-value", 2);
    // Hex held only V, so the true flag also removes the key it emptied.
    run.SameNumber(DeleteRegistryValue(HKEY_CURRENT_USER, hex, "V", true), 0, "delete-value", 3);
    run.Check(!KeyExists(HKEY_CURRENT_USER, hex), "delete-value", 4, "emptied key removed");
    run.SameNumber(DeleteRegistryValue(HKEY_CURRENT_USER, "", "x", true), ERROR_BADKEY, "delete-value", 5);

    // With the flag off, the key still holding Expand, Bin and the other values remains, and the
    // call still returns 0.
    run.SameNumber(DeleteRegistryKey(HKEY_CURRENT_USER, deep, false), 0, "delete-key", 0);
    run.Check(KeyExists(HKEY_CURRENT_USER, deep + 1), "delete-key", 1, "a key with values stays");
    // Subkeys of varied name lengths and depths, each holding a value, so the tree deletion has to
    // descend through several levels.
    const char* below[] = {"a", "a-much-longer-name\\x", "mid\\y\\z", "b"};
    for (const char* sub : below) {
        HKEY handle;
        snprintf(key, sizeof key, "%s\\%s", tree, sub);
        RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, 0, 0, KEY_SET_VALUE, 0, &handle, 0);
        RegSetValueExA(handle, "v", 0, REG_SZ, (const BYTE*)"1", 2);
        RegCloseKey(handle);
    }
    // Two leading backslashes are accepted as well.
    snprintf(key, sizeof key, "\\\\%s", tree);
    run.SameNumber(DeleteRegistryKey(HKEY_CURRENT_USER, key, true), 0, "delete-key", 2);
    run.Check(!KeyExists(HKEY_CURRENT_USER, tree), "delete-key", 3, "the whole tree is gone");
    run.SameNumber(DeleteRegistryKey(HKEY_CURRENT_USER, tree, true), ERROR_FILE_NOT_FOUND, "delete-key", 4);
    // A key of only a separator is refused with ERROR_BADKEY rather than acting on the root.
    run.SameNumber(DeleteRegistryKey(HKEY_CURRENT_USER, "\\", true), ERROR_BADKEY, "delete-key", 5);
    run.Check(KeyExists(HKEY_CURRENT_USER, "Software"), "delete-key", 6, "the root is untouched");
}

// Removes every per-process key in all three roots and ignores the results, so keys already gone,
// such as Tree and Hex, do no harm.
static void Cleanup() {
    char key[256];
    DeleteRegistryKey(HKEY_CURRENT_USER, base, true);
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, base, true);
    DeleteRegistryKey(HKEY_CLASSES_ROOT, extension, true);
    DeleteRegistryKey(HKEY_CLASSES_ROOT, className, true);
    snprintf(key, sizeof key, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QmRegTest-%lu",
             GetCurrentProcessId());
    DeleteRegistryKey(HKEY_LOCAL_MACHINE, key, true);
    lstrcatA(key, "-user");
    DeleteRegistryKey(HKEY_CURRENT_USER, key, true);
    const char* userClasses[] = {"Software\\Classes\\%s-user", "Software\\Classes\\%s.User"};
    const char* names[] = {extension, className};
    for (int i = 0; i < 2; ++i) {
        snprintf(key, sizeof key, userClasses[i], names[i]);
        DeleteRegistryKey(HKEY_CURRENT_USER, key, true);
    }
}

int main() {
    CaseRun run{PrintFailure, 0};
    run.Check(HeapStart() && BindArrayFunctions(), "setup", 0, "heap and arrays");
    // The writers append to app.logLines, so these lists must exist before any check runs.
    StringList* lists[] = {&app.logLines, &app.ResolvedFolders, &app.variableNames, &app.variableValues};
    for (StringList* l : lists) ListCreate(*l, LIST_GROWTH);
    DWORD pid = GetCurrentProcessId();
    snprintf(base, sizeof base, "Software\\QmRegTest-%lu", pid);
    snprintf(extension, sizeof extension, ".qmt%lu", pid);
    snprintf(className, sizeof className, "QmRegTest%lu.Doc", pid);
    char folder[MAX_PATH], rollbackPath[MAX_PATH];
    MakeScratchFolder("test_registry", folder, sizeof folder);
    snprintf(rollbackPath, sizeof rollbackPath, "%s\\QMT1.tmp", folder);
    // The rollback log goes to the scratch folder, and its handle stays in app state for the
    // writers. It is closed before being read back.
    app.rollbackLogFile = CreateRollbackLog(rollbackPath);

    CheckEntries(run);
    CheckAssociations(run);
    CheckUninstallEntry(run);
    CheckPerUser(run);

    CloseHandle(app.rollbackLogFile);
    static char got[16384];
    ReadWholeFile(rollbackPath, got, sizeof got);
    run.Same(got, wantRollback, "rollback-log", 0);
    char* all = (char*)MemAlloc(sizeof got);
    // The recorded lines are joined in order for comparison with the expected text.
    for (int i = 0; i < ListCount(app.logLines); ++i) lstrcatA(all, ListGet(app.logLines, i));
    run.Same(all, wantAll, "log-lines", 0);
    MemRelease(all);
    // Deletion runs after both log comparisons, so the expected logs cover only the writers.
    CheckDeletion(run);
    Cleanup();
    RemoveTree(folder);
    // Teardown runs in reverse of setup, with the heap finished last.
    ReleaseThreadTexts();
    ReleaseArrayFunctions();
    HeapFinish();
    return Finish(run, "test_registry");
}
