// Cases of the text, path, number, field and list helpers, shared by the host
// tests and the Windows-side tests so both implementations answer alike.
#ifndef QM_TESTS_UTIL_CASES_H
#define QM_TESTS_UTIL_CASES_H

#include "cases/case_report.h"
#include "util/heap.h"
#include "util/percent.h"
#include "util/strlist.h"
#include "util/text.h"

// The table gives the value each text is expected to read as: a 0x or 0X prefix reads hex and a
// leading 0 reads octal, yet "08" is expected as 8. A sign other than a leading minus, a space, or
// a bare "0x" is expected to read as 0. "4294967297" is expected as 1, so the value wraps at 32
// bits.
inline void RunNumberCases(CaseRun& run) {
    struct { const char* text; long value; } cases[] = {
        {"0x1F", 31}, {"0X1f", 31}, {"010", 8}, {"017", 15}, {"08", 8}, {"-12", -12},
        {"12abc", 12}, {"", 0}, {"-0x10", 0}, {" 5", 0}, {"+5", 0}, {"0x", 0}, {"0", 0},
        {"abc", 0}, {"4294967297", 1}, {"0xFFFFFFFF", -1}, {"-", 0},
    };
    int i = 0;
    for (auto& c : cases) run.SameNumber(ReadNumber(c.text), c.value, "read-number", i++);
    // Percentages against the product formed in 64 bits: parts below, at and
    // far above the whole, products past 32 bits, the largest amounts.
    struct { DWORD part, whole; } percents[] = {
        {0, 1}, {1, 3}, {2, 3}, {50, 100}, {99, 100}, {100, 100}, {101, 100}, {7, 1},
        {60u << 20, 200u << 20}, {(200u << 20) - 1, 200u << 20}, {0xFFFFFFFEu, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFu}, {0xFFFFFFFFu, 1}, {0xFFFFFFFFu, 3}, {0x80000001u, 0x80000000u},
        {12345678, 87654321}, {1, 0xFFFFFFFFu},
    };
    i = 0;
    for (auto& c : percents) {
        // The expected value is worked out in 64 bits so PercentOf is checked where a 32-bit
        // product would overflow: for {60<<20, 200<<20}, 62914560*100 is 6291456000, past 2^32,
        // and dividing by 209715200 gives 30.
        DWORD want = (DWORD)((unsigned long long)c.part * 100 / c.whole);
        run.SameNumber((long)PercentOf(c.part, c.whole), (long)want, "percent-of", i++);
    }
}

inline void RunSearchCases(CaseRun& run) {
    // A limit of -1 puts no bound on the search; otherwise the whole match has to end within the
    // first n characters. exact false matches the case-folded %installpath% at 3, and exact true
    // finds nothing there.
    struct { const char* text; const char* pattern; int n; bool exact; long at; } cases[] = {
        {"C:\\%installpath%\\a", "%InstallPath%", -1, false, 3},
        {"C:\\%installpath%\\a", "%InstallPath%", -1, true, -1},
        {"abcabc", "ca", -1, true, 2},
        {"abc", "abc", 2, true, -1},     // limit shorter than the pattern
        {"abc", "abc", 3, true, 0},
        {"xxabc", "abc", 4, true, -1},   // limit cuts the only place it fits
        {"abc", "", -1, true, -1},
        {"ab", "abc", -1, true, -1},
        {0, "a", -1, true, -1},
    };
    int i = 0;
    for (auto& c : cases) {
        const char* hit = FindPattern(c.text, c.pattern, c.n, c.exact);
        // A hit is turned into an offset from the text so a null hit and a wrong place are both
        // reported as a number.
        run.SameNumber(hit ? (long)(hit - c.text) : -1, c.at, "find-text", i++);
    }
    struct { const char* text; char c; int n; bool exact; bool fromEnd; long at; } chars[] = {
        {"C:\\dir\\f.txt", '\\', -1, true, true, 6},
        {"C:\\dir\\f.txt", '\\', -1, true, false, 2},
        {"a\\b\\c", '\\', 3, true, true, 1},
        {"name", '\\', -1, true, true, -1},
        {"Name", 'n', -1, false, false, 0},
        {"Name", 'n', -1, true, false, -1},
        {"abc", 'c', 2, true, false, -1},
        {"abc", 'c', 10, true, true, 2},
        {0, 'a', -1, true, false, -1},
    };
    i = 0;
    for (auto& c : chars) {
        const char* hit = c.fromEnd ? FindCharFromEnd(c.text, c.c, c.n, c.exact)
                                    : FindChar(c.text, c.c, c.n, c.exact);
        run.SameNumber(hit ? (long)(hit - c.text) : -1, c.at, "find-char", i++);
    }
}

inline void RunBuilderCases(CaseRun& run) {
    struct { const char* text; const char* pattern; const char* with; bool exact; const char* want; } replaces[] = {
        {"%A% and %a% or %a%", "%a%", "x", false, "x and x or x"},
        {"%A% and %a%", "%a%", "x", true, "%A% and x"},
        {"aa", "a", "aa", true, "aaaa"},  // the replacement holds the pattern
        {"path\\%VAR%", "%var%", "%VAR%\\sub", false, "path\\%VAR%\\sub"},
        {"abc", "", "x", true, "abc"},
        {"abc", "abc", "", true, ""},
    };
    int i = 0;
    for (auto& c : replaces) {
        // ReplaceAll returns a new block, released here after the check.
        char* got = ReplaceAll(c.text, c.pattern, c.with, c.exact);
        run.Same(got, c.want, "replace-all", i++);
        MemRelease(got);
    }
    struct { const char* base; const char* relative; const char* want; } combines[] = {
        {"C:\\Dir\\", "\\File", "C:\\Dir\\File"}, {"C:\\Dir", "D:\\Other", "D:\\Other"},
        {"C:\\Dir\\", "", "C:\\Dir"},             {"C:\\Dir", "\\", "C:\\Dir"},
        {"C:\\Dir/", "a\\b", "C:\\Dir\\a\\b"},   {"C:\\Dir", "\\\\x", "C:\\Dir\\\\x"},
    };
    i = 0;
    for (auto& c : combines) {
        char* got = Combine(c.base, c.relative);
        run.Same(got, c.want, "combine", i++);
        MemRelease(got);
    }
    // The null arguments are expected to be skipped, so only "a", "b" and "c" join.
    char* joined = Join("a", 0, "b", 0, 0, "c");
    run.Same(joined, "abc", "join", 0);
    MemRelease(joined);
    char* quoted = Quote("a \"b\"");
    // Quote is expected to wrap the text in quotes and leave the inner quotes as they are.
    run.Same(quoted, "\"a \"b\"\"", "quote", 0);
    MemRelease(quoted);
}

inline void RunPathCases(CaseRun& run) {
    // A text with no separator is its own folder part. A dot inside a folder name does not count
    // as an extension. BaseName drops only the last extension, so "x.tar.gz" gives "x.tar".
    struct { const char* path; const char* name; const char* base; const char* folder; } cases[] = {
        {"C:\\F\\Setup.exe", "Setup.exe", "Setup", "C:\\F"},
        {"Setup", "Setup", "Setup", "Setup"},
        {"C:\\a.b\\c", "c", "c", "C:\\a.b"},
        {"x.tar.gz", "x.tar.gz", "x.tar", "x.tar.gz"},
        {"C:\\F\\", "", "", "C:\\F"},
    };
    int i = 0;
    for (auto& c : cases) {
        // NamePart is not released, while BaseName and FolderPart are, so only the latter two hand
        // back new blocks.
        run.Same(NamePart(c.path), c.name, "name-part", i);
        char* base = BaseName(c.path);
        char* folder = FolderPart(c.path);
        run.Same(base, c.base, "base-name", i);
        run.Same(folder, c.folder, "folder-part", i++);
        MemRelease(base);
        MemRelease(folder);
    }
    struct { const char* path; const char* want; } strips[] = {
        {"C:\\a\\", "C:\\a"}, {"C:\\a/", "C:\\a"}, {"C:\\a\\\\", "C:\\a\\"}, {"", ""}};
    i = 0;
    for (auto& c : strips) {
        char* copy = StrDuplicate(c.path);
        StripSeparator(copy);
        run.Same(copy, c.want, "strip-separator", i++);
        MemRelease(copy);
    }
}

inline void RunFieldCases(CaseRun& run) {
    struct { const char* line; bool quotes; const char* want[4]; int lastFilled; } cases[] = {
        {"12, \"a,b\" ,x", true, {"12", "a,b", "x", ""}, 2},
        {",,", true, {"", "", "", ""}, 2},
        {"", true, {"", "", "", ""}, 0},
        {" a ,\tb ", false, {"a", "b ", "", ""}, 1},
        {"\"abc,def", true, {"abc,def", "", "", ""}, 0},
        {"\"ab\"cd,e", true, {"ab", "e", "", ""}, 1},
        {"\"ab\"cd", true, {"ab", "", "", ""}, 0},
        {"\"a,b\"", false, {"\"a", "b\"", "", ""}, 1},
        // A doubled quote inside quotes is one quote; outside quotes it stays.
        {"\"\"\"C:\\u.exe\"\" S\",x", true, {"\"C:\\u.exe\" S", "x", "", ""}, 1},
        {"\"a\"\"\"\"\", \"\"", true, {"a\"\"", "", "", ""}, 1},
        {"\"a\"\"b,c", true, {"a\"b,c", "", "", ""}, 0},
        {"a\"\"b,\"\"", true, {"a\"\"b", "", "", ""}, 1},
        {"\"\"\"a\"\"\"", false, {"\"\"\"a\"\"\"", "", "", ""}, 0},
    };
    int i = 0;
    for (auto& c : cases) {
        SplitFields(c.line, c.quotes);
        // Fields live in state shared by every SplitFields call, so each case checks all
        // FIELD_COUNT of them; i*10+f keeps the report numbers of different cases apart.
        for (int f = 0; f < 4; ++f) run.Same(Field(f), c.want[f], "fields", i * 10 + f);
        for (int f = 4; f < FIELD_COUNT; ++f) run.Same(Field(f), "", "fields", i * 10 + f);
        ++i;
    }
    SplitFields(",,,,,,,,,,,,,,,,,,,,", true);  // 20 commas: 15 fields, rest dropped
    for (int f = 0; f < FIELD_COUNT; ++f) run.Same(Field(f), "", "fields-20-commas", f);
    // The 16th field, "15", is expected to read as empty, and the fields after it are not kept
    // either.
    SplitFields("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", true);
    run.Same(Field(14), "14", "fields-16th-dropped", 0);
    run.Same(Field(15), "", "fields-16th-dropped", 1);

    // Copies outlive the next split; fields beyond the count read as "".
    SplitFields("prog.exe,\"/a, /b\",C:\\work,1", true);
    FieldCopies copies;
    // Only the first 3 fields are copied, so copy 3 reads "" although the line had "1", and the
    // copies keep their text after the next SplitFields.
    run.Check(CopyFields(copies, 3), "field-copies", 0, "copies made");
    SplitFields("other,line,entirely,9", true);
    const char* kept[] = {"prog.exe", "/a, /b", "C:\\work", ""};
    for (int f = 0; f < 4; ++f) run.Same(FieldCopy(copies, f), kept[f], "field-copies", 1 + f);
    ReleaseFieldCopies(copies);
    // After ReleaseFieldCopies, reading a copy gives "" rather than old text.
    run.Same(FieldCopy(copies, 0), "", "field-copies", 5);

    char text[] = "a||b||||c";
    const char* tokens[] = {"a", "b", "", "c", 0};
    char* cursor = 0;
    // A delimiter may be more than one character. Two delimiters in a row give an empty token, and
    // null marks the end; the first call passes the text and later calls pass 0 to go on from the
    // cursor.
    for (int t = 0; t < 5; ++t) run.Same(NextToken(t ? 0 : text, "||", &cursor), tokens[t], "next-token", t);
    char shared[] = "x;y";
    // Without a cursor argument the place is kept between calls, so passing 0 goes on from "x;y".
    run.Same(NextToken(shared, ";"), "x", "next-token-shared", 0);
    run.Same(NextToken(0, ";"), "y", "next-token-shared", 1);
    run.Same(NextToken(0, ";"), 0, "next-token-shared", 2);
}

inline StringList MakeList(const char* const* items, int n) {
    // The handle starts at 0 and ListCreate fills it before items are appended in order.
    StringList l = 0;
    ListCreate(l, 5);
    for (int i = 0; i < n; ++i) ListAppend(l, items[i]);
    return l;
}

inline void RunListCases(CaseRun& run) {
    const char* abc[] = {"a", "b", "c"};
    StringList l = MakeList(abc, 3);
    run.Same(ListGet(l, -1), 0, "get", 0);
    run.Same(ListGet(l, 3), 0, "get", 1);
    // Setting index 6 on a list of 3 is expected to grow the count to 7, with the gap at 3 to 5
    // reading as null.
    run.Check(ListSet(l, 3 + 3, "s"), "set-past-end", 0, "stored");
    run.SameNumber(ListCount(l), 7, "set-past-end", 1);
    run.Same(ListGet(l, 4), 0, "set-past-end", 2);
    run.Same(ListGet(l, 6), "s", "set-past-end", 3);
    run.Check(ListSet(l, 0, 0), "set-null", 0, "stored");
    run.SameNumber(ListCount(l), 7, "set-null", 1);
    run.Same(ListGet(l, 0), 0, "set-null", 2);
    run.Check(!ListRemove(l, 7), "remove-past-end", 0, "remove(count) must fail");
    // After the earlier steps the list is [null, b, c, null, null, null, s]. Removing the null at
    // 3 reports false yet still takes it out, giving 6 items, so removing 1 leaves "c" at 1.
    run.Check(!ListRemove(l, 3), "remove-null-item", 0, "a null item is not reported");
    run.SameNumber(ListCount(l), 6, "remove-null-item", 1);
    run.Check(ListRemove(l, 1), "remove", 0, "removed");
    run.Same(ListGet(l, 1), "c", "remove", 1);
    ListDestroy(l);
    ListDestroy(l);  // twice is harmless
    run.Check(l == 0, "destroy", 0, "handle cleared");

    struct { const char* items[3]; int n; long flags; const char* want[3]; } sorts[] = {
        {{"C:\\A\\B", "C:\\A"}, 2, 2, {"C:\\A", "C:\\A\\B"}},
        {{"b", "A"}, 2, 1, {"A", "b"}},
        {{"A", "b"}, 2, 0x201, {"b", "A"}},
        {{"bb", "a", "cc"}, 3, 2, {"a", "bb", "cc"}},  // equal lengths keep their order
    };
    int i = 0;
    for (auto& c : sorts) {
        StringList s = MakeList(c.items, c.n);
        ListSort(s, c.flags);
        for (int k = 0; k < c.n; ++k) run.Same(ListGet(s, k), c.want[k], "sort", i * 10 + k);
        ListDestroy(s);
        ++i;
    }

    const char* finds[] = {"x", "ABC", "abc"};
    StringList f = MakeList(finds, 3);
    // Flags 0 match "abc" to "ABC" at 1, and 0x100 needs the case to match, giving 2. A search
    // from 2 for "ABC" with 0x100, or from 3 (the count), finds nothing.
    run.SameNumber(ListFind(f, "abc", 0, 0), 1, "find", 0);
    run.SameNumber(ListFind(f, "abc", 0, 0x100), 2, "find", 1);
    run.SameNumber(ListFind(f, "ABC", 2, 0x100), -1, "find", 2);
    run.SameNumber(ListFind(f, "x", 3, 0), -1, "find", 3);
    run.Check(ListContainsAny(f, "--ABC--"), "contains-any", 0, "ABC is inside");
    // ListContainsAny is true when an item appears inside the text; "--AbC--" matches no item with
    // its case, so it gives false.
    run.Check(!ListContainsAny(f, "--AbC--"), "contains-any", 1, "case matters");
    ListDestroy(f);

    StringList p = 0;
    ListCreate(p, 5);
    ListAppend(p, "C:");
    ListAppend(p, 0);
    ListAppend(p, "Dir");
    // Items 0 to 2 are joined with backslashes and the null item is skipped; -1 takes no items,
    // leaving just the name, and a drive alone keeps its backslash.
    char* joined = ListJoinAsPath(p, 2, "f.txt");
    run.Same(joined, "C:\\Dir\\f.txt", "join-as-path", 0);
    MemRelease(joined);
    joined = ListJoinAsPath(p, -1, "f.txt");
    run.Same(joined, "f.txt", "join-as-path", 1);
    MemRelease(joined);
    joined = ListJoinAsPath(p, 0, "");
    run.Same(joined, "C:\\", "join-as-path", 2);
    MemRelease(joined);
    ListDestroy(p);
}

inline void RunHeapCases(CaseRun& run) {
    // The 2 asks for two extra bytes: the length stays 6, with the terminator at 6 and the
    // zero-filled extras at 7 and 8.
    char* block = StrDuplicate("abcdef", 2);
    run.SameNumber((long)StrLength(block), 6, "duplicate", 0);
    run.Check(block[7] == 0 && block[8] == 0, "duplicate", 1, "extra bytes zero-filled");
    MemRelease("a literal");
    MemRelease(block + 2);
    MemRelease(0);
    // Releasing a literal, a pointer inside the block, or null is expected to leave the block
    // intact.
    run.Same(block, "abcdef", "release-foreign", 0);
    block = (char*)MemResize(block, 64);
    // Growing keeps the old bytes ('f' at 5) and zero-fills the rest (63), and a size of 0
    // releases the block and returns null.
    run.Check(block && block[63] == 0 && block[5] == 'f', "resize", 0, "grown, zero-filled");
    run.Check(MemResize(block, 0) == 0, "resize", 1, "0 frees");
    char overlap[] = "abcdef";
    // Moving 4 bytes forward over themselves turns "abcdef" into "aabcdf"; moving them back from 1
    // to 0 then gives "abcddf", so both directions copy as if through a temporary.
    MemMove(overlap + 1, overlap, 4);
    run.Same(overlap, "aabcdf", "move", 0);
    MemMove(overlap, overlap + 1, 4);
    run.Same(overlap, "abcddf", "move", 1);
}

inline void RunAllUtilCases(CaseRun& run) {
    // Every group reports through the one CaseRun.
    RunNumberCases(run);
    RunSearchCases(run);
    RunBuilderCases(run);
    RunPathCases(run);
    RunFieldCases(run);
    RunListCases(run);
    RunHeapCases(run);
}

#endif
