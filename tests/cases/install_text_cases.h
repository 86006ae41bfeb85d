// Cases of the installation engine's text forms, shared by the host tests and
// the Windows-side tests: log lines, the appearance line, registry entry lines
// and their data, root names, 8.3 names, the wininit.ini rename section and
// the case-insensitive line index.
#ifndef QM_TESTS_INSTALL_TEXT_CASES_H
#define QM_TESTS_INSTALL_TEXT_CASES_H

#include "cases/case_report.h"
#include "install/line_index.h"
#include "install/log_format.h"
#include "install/registry_text.h"
#include "install/rename_section.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/text.h"

// Compares and releases a built string.
inline void SameBuilt(CaseRun& run, char* got, const char* want, const char* group, int index) {
    // Compares first and releases afterwards, so the built string is released whether or not the
    // comparison fails.
    run.Same(got, want, group, index);
    MemRelease(got);
}

inline void RunLogLineCases(CaseRun& run) {
    // A null path writes the prefix alone with no quotes and no comma; an empty path still writes
    // a comma and an empty quoted pair. Every line ends in a newline.
    struct { const char* prefix; const char* path; const char* want; } lines[] = {
        {"b", "C:\\Program Files\\Q\\a.txt", "b,\"C:\\Program Files\\Q\\a.txt\"\n"},
        {"a", "", "a,\"\"\n"},
        {"=== Quillmount log file ===", 0, "=== Quillmount log file ===\n"},
        {"e,2", "Software\\Q", "e,2,\"Software\\Q\"\n"},
    };
    int i = 0;
    for (auto& c : lines) SameBuilt(run, BuildLogLine(c.prefix, c.path), c.want, "log-line", i++);

    // Value-line prefixes carry no newline, and the name is quoted even when empty.
    SameBuilt(run, ValueLinePrefix("2", "Software\\Q", "Name"), "c,2,\"Software\\Q\",\"Name\"", "value-line", 0);
    SameBuilt(run, ValueLinePrefix("0x1", "K", ""), "c,0x1,\"K\",\"\"", "value-line", 1);
    SameBuilt(run, KeyLinePrefix(6), "e,6", "key-line", 0);
    // A key-tree line is the key line followed by the quoted key and ",1".
    SameBuilt(run, KeyTreeLine(0, ".qmt"), "e,0,\".qmt\",1", "key-line", 1);
    SameBuilt(run, KeyTreeLine(2, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Q"),
              "e,2,\"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Q\",1", "key-line", 2);
    SameBuilt(run, EntryLine(LOG_RUN, "\"C:\\a b\\x.exe\",-s,,1,0,2"), "d,\"C:\\a b\\x.exe\",-s,,1,0,2",
              "entry-line", 0);
    SameBuilt(run, EntryLine(LOG_CALL, "lib.dll,DllUnregisterServer,,,1,"),
              "f,lib.dll,DllUnregisterServer,,,1,", "entry-line", 1);
    // LOG_HEADER_LENGTH must equal the length of kLogHeaderLine.
    run.SameNumber((long)StrLength(kLogHeaderLine), LOG_HEADER_LENGTH, "header", 0);
}

// Writes the appearance fields into the global app state. snprintf cuts a face to FONT_FACE_SIZE -
// 1 characters.
inline void SetAppearance(LONG offset, COLORREF accent, DWORD c, DWORD a, DWORD b, const char* title,
                          COLORREF titleColor, const char* text, COLORREF textColor) {
    app.dialogSetOffset = offset;
    app.accentColor = accent;
    app.colorC = c;
    app.colorA = a;
    app.colorB = b;
    snprintf(app.titleFontFace, FONT_FACE_SIZE, "%s", title);
    app.titleColor = titleColor;
    snprintf(app.textFontFace, FONT_FACE_SIZE, "%s", text);
    app.textColor = textColor;
}

inline void RunAppearanceCases(CaseRun& run) {
    // An offset of 20 formats as a first field of "1" (case 9 shows 0 as "0"). Colors are
    // upper-case hexadecimal without leading zeros.
    SetAppearance(20, 0x00C88C00, 0, 0x01000000, 0xFFFFFFFF, "Tahoma", 0xAB, "MS Sans Serif", 0x10203);
    const char* want = "1,0xC88C00,0x0,0x1000000,0xFFFFFFFF,Tahoma,0xAB,MS Sans Serif,0x10203";
    char* line = FormatAppearanceLine();
    run.Same(line, want, "appearance", 0);
    // Every field is overwritten with other values first, so the read below must set each one to
    // pass.
    SetAppearance(0, 1, 2, 3, 4, "x", 5, "y", 6);
    ReadAppearanceLine(line);
    MemRelease(line);
    run.Check(app.dialogSetOffset == 20 && app.accentColor == 0xC88C00 && app.colorC == 0 &&
                  app.colorA == 0x1000000 && app.colorB == 0xFFFFFFFF && app.titleColor == 0xAB &&
                  app.textColor == 0x10203,
              "appearance", 1, "numbers read back");
    run.Same(app.titleFontFace, "Tahoma", "appearance", 2);
    run.Same(app.textFontFace, "MS Sans Serif", "appearance", 3);

    // Formatting again after reading gives the same line, so the format and the reader agree.
    SameBuilt(run, FormatAppearanceLine(), "1,0xC88C00,0x0,0x1000000,0xFFFFFFFF,Tahoma,0xAB,MS Sans Serif,0x10203",
              "appearance", 4);
    // An empty first field selects the second dialog set; faces are cut to fit.
    ReadAppearanceLine(",0x1,2,3,4,A Face Name That Is Far Too Long For Its Field,7,\"Q, R\",9");
    // The empty first field gives an offset of 20, the same as "1".
    run.SameNumber(app.dialogSetOffset, 20, "appearance", 5);
    run.SameNumber((long)StrLength(app.titleFontFace), FONT_FACE_SIZE - 1, "appearance", 6);
    // Quotes keep the comma inside the face name.
    run.Same(app.textFontFace, "Q, R", "appearance", 7);
    // A first field of "0" selects offset 0.
    ReadAppearanceLine("0,0,0,0,0,,0,,0");
    run.SameNumber(app.dialogSetOffset, 0, "appearance", 8);
    SetAppearance(0, 0x00C88C00, 0, 0x01000000, 0, "MS Sans Serif", 0, "MS Sans Serif", 0);
    SameBuilt(run, FormatAppearanceLine(), "0,0xC88C00,0x0,0x1000000,0x0,MS Sans Serif,0x0,MS Sans Serif,0x0",
              "appearance", 9);
}

// Bytes as upper-case hexadecimal pairs, for comparing data blocks.
inline void HexOf(const BYTE* data, DWORD size, char* out) {
    // At most 60 bytes are written, 120 characters plus the nul, which fits the 128-byte buffers.
    // A size of 0 leaves an empty string.
    out[0] = 0;
    for (DWORD i = 0; i < size && i < 60; ++i) {
        out[2 * i] = "0123456789ABCDEF"[data[i] >> 4];
        out[2 * i + 1] = "0123456789ABCDEF"[data[i] & 15];
        out[2 * i + 2] = 0;
    }
}

// The types are the registry value types. 1 and 2 store text with its nul. 3 reads hex pairs until
// the first non-hex character, padding an odd digit, so "ABC" gives ABC0 and "1g23" gives 10. 4
// stores a little-endian 32-bit number, so "-1" gives FFFFFFFF. 7 turns each "|" into a nul and
// adds a closing nul. Types 5, 11 and 0 are refused.
inline void RunRegistryDataCases(CaseRun& run) {
    struct { DWORD type; const char* text; bool ok; const char* hex; } cases[] = {
        {1, "ab", true, "616200"},
        {2, "%PATH%", true, "25504154482500"},
        {1, "", true, "00"},
        {3, "0A1B", true, "0A1B"},
        {3, "ABC", true, "ABC0"},
        {3, "0A1", true, "0A10"},
        {3, "0a1bz9", true, "0A1B"},
        {3, "1g23", true, "10"},
        {3, "", true, ""},
        {3, "xy", true, ""},
        {4, "0x10", true, "10000000"},
        {4, "-1", true, "FFFFFFFF"},
        {4, "", true, "00000000"},
        {7, "a|b", true, "6100620000"},
        {7, "", true, "0000"},
        {7, "one||two|", true, "6F6E65000074776F000000"},
        {5, "x", false, ""},
        {11, "x", false, ""},
        {0, "x", false, ""},
    };
    int i = 0;
    char hex[128];
    for (auto& c : cases) {
        BYTE* data = 0;
        // size starts at 99 so that a refused type must reset it to 0 itself.
        DWORD size = 99;
        bool ok = ConvertRegistryData(c.type, c.text, &data, &size);
        run.Check(ok == c.ok, "registry-data", i, c.text);
        HexOf(data, data ? size : 0, hex);
        run.Same(hex, c.hex, "registry-data", i);
        if (!ok) run.Check(!data && size == 0, "registry-data", i, "nothing for a refused type");
        MemRelease(data);
        ++i;
    }
}

// The roots are the predefined registry key handles, 0x80000000 plus their index.
inline void RunRegistryEntryCases(CaseRun& run) {
    struct {
        const char* line;
        RegistryEntryCheck check;
        DWORD root;
        const char* rootText;
        const char* key;
        const char* name;
        DWORD type;
        // The cases cover these behaviours. Backslashes are trimmed from a quoted key's ends while
        // slashes stay; spaces around fields are dropped. In a quoted root "2,9" only the 2 is
        // read, and an empty root means 0x80000000. A type 5 entry is skipped, yet its fields are
        // still filled. Bad roots or keys that are empty after trimming are reported while the
        // data is still converted.
        const char* hex;
    } cases[] = {
        {"2,\"\\Software\\Q\\\",Name,4,7", REGISTRY_ENTRY_READY, 0x80000002, "2", "Software\\Q", "Name", 4, "07000000"},
        {"1,Software/Q/,,,x", REGISTRY_ENTRY_READY, 0x80000001, "1", "Software/Q", "", 1, "7800"},
        {"0x2, K , \"a, b\" ,0,\"x,y\"", REGISTRY_ENTRY_READY, 0x80000002, "0x2", "K", "a, b", 1, "782C7900"},
        {"\"2,9\",K,v,4,1", REGISTRY_ENTRY_READY, 0x80000002, "2", "K", "v", 4, "01000000"},
        {",.qmt,,7,a|b", REGISTRY_ENTRY_READY, 0x80000000, "", ".qmt", "", 7, "6100620000"},
        {"1,K,v,5,x", REGISTRY_ENTRY_SKIPPED, 0x80000001, "1", "K", "v", 5, ""},
        {"7,Software\\Q,,1,x", REGISTRY_ENTRY_BAD_KEY, 0x80000007, "7", "Software\\Q", "", 1, "7800"},
        {"-1,Software\\Q,,1,x", REGISTRY_ENTRY_BAD_KEY, 0xFFFFFFFF, "-1", "Software\\Q", "", 1, "7800"},
        {"1,\"\",v,1,x", REGISTRY_ENTRY_BAD_KEY, 0x80000001, "1", "", "v", 1, "7800"},
        {"1,\\,v,1,x", REGISTRY_ENTRY_BAD_KEY, 0x80000001, "1", "", "v", 1, "7800"},
    };
    int i = 0;
    char hex[128];
    for (auto& c : cases) {
        RegistryEntry entry;
        // Every field is checked whatever the result, so a refusal must still leave each field as
        // listed.
        run.SameNumber(ReadRegistryEntry(c.line, entry), c.check, "registry-entry", i);
        run.SameNumber((long)entry.root, (long)c.root, "registry-entry", i);
        run.Same(entry.rootText, c.rootText, "registry-entry", i);
        run.Same(entry.key, c.key, "registry-entry", i);
        run.Same(entry.valueName, c.name, "registry-entry", i);
        run.SameNumber((long)entry.type, (long)c.type, "registry-entry", i);
        HexOf(entry.data, entry.data ? entry.size : 0, hex);
        run.Same(hex, c.hex, "registry-entry", i);
        ReleaseRegistryEntry(entry);
        // Releasing must clear the key and data pointers, not only free them.
        run.Check(!entry.key && !entry.data, "registry-entry", i++, "released");
    }
}

// Only the short abbreviations are known, in any letter case; full names, an empty name and
// partial names give 0.
inline void RunRootNameCases(CaseRun& run) {
    struct { const char* name; DWORD root; } names[] = {
        {"HKCR", 0x80000000}, {"hkcu", 0x80000001}, {"HkLm", 0x80000002}, {"HKU", 0x80000003},
        {"HKPD", 0x80000004}, {"HKCC", 0x80000005}, {"HKDD", 0x80000006}, {"", 0},
        {"HKEY_LOCAL_MACHINE", 0}, {"HK", 0},
    };
    int i = 0;
    for (auto& c : names) run.SameNumber((long)RootByName(c.name), (long)c.root, "root-by-name", i++);
    run.Same(NameOfRoot(0x80000003), "HKU", "name-of-root", 0);
    run.Same(NameOfRoot(0x80000007), 0, "name-of-root", 1);
    run.Same(NameOfRoot(2), 0, "name-of-root", 2);
    SameBuilt(run, RootKeyText(0x80000002, "Software\\Q"), "HKLM\\Software\\Q", "root-key-text", 0);
    // A root without a short name is written as hexadecimal before the key.
    SameBuilt(run, RootKeyText(0x80000064, "K"), "0x80000064\\K", "root-key-text", 1);
}

// The name part may hold up to 8 characters and the part after the dot up to 3.
inline void RunShortNameCases(CaseRun& run) {
    struct { const char* name; bool isShort; } cases[] = {
        {"ACCOUNTS.DLL", true}, {"accounts2.dll", false}, {"data.json", false}, {"README", true},
        {"12345678", true}, {"123456789", false}, {"A.B.C", true}, {"a.bcde", false},
        {"setup.ex", true}, {".abc", true}, {"QMT1A2B.tmp", true},
    };
    int i = 0;
    for (auto& c : cases) run.Check(IsShortFileName(c.name) == c.isShort, "short-name", i++, c.name);
}

inline void RunRenameSectionCases(CaseRun& run) {
    // A rename line starts with CRLF, so it can be inserted straight after the end of an existing
    // line.
    char* line = RenameLine("NUL", "C:\\WINDOWS\\TEMP\\QMT1.TMP");
    run.Same(line, "\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP", "rename-line", 0);
    // A missing section is added at the end; a blank line comes before it after the "[boot]"
    // section but not after the "; note" line. In an existing section, matched in any letter case,
    // the line goes after its last non-blank line, before blank lines or the next header. A CRLF
    // is added when the text before it lacks one.
    struct { const char* old; const char* want; } cases[] = {
        {"", "[Rename]\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP"},
        {"[boot]\r\na=1\r\n", "[boot]\r\na=1\r\n\r\n[Rename]\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP"},
        {"[Rename]\r\nA=B\r\n\r\n[Other]\r\nk=v\r\n",
         "[Rename]\r\nA=B\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP\r\n\r\n[Other]\r\nk=v\r\n"},
        {"[x]\r\n[rename]\r\nA=B", "[x]\r\n[rename]\r\nA=B\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP"},
        {"[Rename]\r\n\r\n\r\n", "[Rename]\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP\r\n\r\n\r\n"},
        {"[Rename]\r\n[Next]", "[Rename]\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP\r\n[Next]"},
        {"; note\r\n", "; note\r\n[Rename]\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP"},
        {"; note", "; note\r\n[Rename]\r\nNUL=C:\\WINDOWS\\TEMP\\QMT1.TMP"},
    };
    DWORD lineLength = (DWORD)StrLength(line);
    int i = 0;
    for (auto& c : cases) {
        DWORD oldSize = (DWORD)StrLength(c.old);
        // InsertRenameLine works in place, so the buffer holds the old text plus the line,
        // RENAME_SECTION_ROOM for a new header and one byte for the nul written below.
        char* content = (char*)MemAlloc(oldSize + lineLength + RENAME_SECTION_ROOM + 1);
        MemMove(content, c.old, oldSize);
        DWORD size = InsertRenameLine(content, oldSize, line, lineLength);
        // The result must never need more than the room allowed for it.
        run.Check(size <= oldSize + lineLength + RENAME_SECTION_ROOM, "rename-section", i, "within room");
        content[size] = 0;
        run.Same(content, c.want, "rename-section", i++);
        MemRelease(content);
    }
    MemRelease(line);
}

// LineIndexFind compares lines ignoring letter case and returns the position in the list, or -1.
inline void RunLineIndexCases(CaseRun& run) {
    StringList list = 0;
    ListCreate(list, 5);
    LineIndex index = {};
    const char* lines[] = {"b,\"C:\\Q\\a.txt\"\n", "a,\"C:\\Q\"\n", "B,\"c:\\q\\A.TXT\"\n"};
    run.SameNumber(LineIndexFind(index, list, lines[0]), -1, "line-index", 0);
    ListAppend(list, lines[0]);
    ListAppend(list, lines[1]);
    // lines[2] differs from lines[0] only in letter case, so it finds position 0.
    run.SameNumber(LineIndexFind(index, list, lines[2]), 0, "line-index", 1);
    run.SameNumber(LineIndexFind(index, list, "a,\"C:\\Q\"\n"), 1, "line-index", 2);
    // The added backslash makes the text differ, so no match.
    run.SameNumber(LineIndexFind(index, list, "a,\"C:\\Q\\\"\n"), -1, "line-index", 3);
    // Many lines that differ only near their end, past several growths.
    char text[64];
    // The two lines already in the list shift each file line by two, so file i sits at position i
    // + 2.
    for (int i = 0; i < 3000; ++i) {
        snprintf(text, sizeof text, "b,\"C:\\Product\\Folder\\file%d.dat\"\n", i);
        ListAppend(list, text);
    }
    int wrong = 0;
    // Every seventh line is looked up in changed case, and any wrong position is counted.
    for (int i = 0; i < 3000; i += 7) {
        snprintf(text, sizeof text, "B,\"c:\\PRODUCT\\folder\\FILE%d.DAT\"\n", i);
        wrong += LineIndexFind(index, list, text) != i + 2;
    }
    run.SameNumber(wrong, 0, "line-index", 4);
    // file3000 was never added, so a line past the last one must not match.
    run.SameNumber(LineIndexFind(index, list, "b,\"C:\\Product\\Folder\\file3000.dat\"\n"), -1, "line-index", 5);
    // A cleared list is indexed anew.
    ListClear(list);
    // lines[0] was found before the clear; it must be gone now that the list is empty.
    run.SameNumber(LineIndexFind(index, list, lines[0]), -1, "line-index", 6);
    ListAppend(list, lines[1]);
    run.SameNumber(LineIndexFind(index, list, lines[1]), 0, "line-index", 7);
    // The index is released before the list it indexes is destroyed.
    LineIndexRelease(index);
    ListDestroy(list);
}

// The line index groups run last; the appearance cases leave the global appearance fields changed.
inline void RunAllInstallTextCases(CaseRun& run) {
    RunLogLineCases(run);
    RunAppearanceCases(run);
    RunRegistryDataCases(run);
    RunRegistryEntryCases(run);
    RunRootNameCases(run);
    RunShortNameCases(run);
    RunRenameSectionCases(run);
    RunLineIndexCases(run);
}

#endif
