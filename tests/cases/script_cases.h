// Cases of the record interpreter and the script variables, shared by the
// host tests (with the host's described machine) and the Windows-side tests
// (with the real one): each walks a small script into a fresh state and
// checks what the consumers will find there.
#ifndef QM_TESTS_CASES_SCRIPT_CASES_H
#define QM_TESTS_CASES_SCRIPT_CASES_H

#include "cases/case_report.h"
#include "cases/script_maker.h"
#include "package/record_items.h"
#include "package/script_system.h"
#include "state/message_tables.h"
#include "system/placeholders.h"
#include "util/text.h"

// Walks a script holding nothing but the end record and checks the defaults the walk leaves:
// language 9, checksum verification on, no page shown, no product name, the fallback text face, no
// variables or offered languages, and the stock accent colour.
inline void RunEmptyScriptCases(CaseRun& run) {
    ByteBuffer b = MakeByteBuffer();
    WalkFresh(b);
    run.SameNumber(app.currentLanguage, 9, "empty-script", 0);
    run.SameNumber(app.verifyPackageChecksum, 1, "empty-script", 1);
    int shown = 0;
    // One sum covers every page, so the expected zero needs each page's enabled flag and dialog id
    // to be left at zero.
    for (int i = 0; i < SCRIPT_PAGE_COUNT; ++i) shown += app.pages[i].enabled + app.pages[i].dialogId;
    run.SameNumber(shown, 0, "empty-script", 2);
    run.Same(app.productName, 0, "empty-script", 3);
    run.Same(app.textFontFace, "MS Sans Serif", "empty-script", 4);
    // Both counts are added, so the expected zero needs the variable list and the languages array
    // both empty.
    run.SameNumber(ListCount(app.variableNames) + ArrayCount(app.languages), 0, "empty-script", 5);
    run.SameNumber((long)app.accentColor, 0x00C88C00, "empty-script", 6);
}

// Message records carry a language, a table, a number and the text. Language 9 sets setup messages
// 5, 2 and 9, and the second record for number 2 takes that slot. The records for language 98 and
// table 13 are expected to store nothing.
inline void RunMessageCases(CaseRun& run) {
    ByteBuffer b = MakeByteBuffer();
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 5, "five");
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 2, "two");
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 9, "nine");
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 2, "two again");  // replaces
    AddMessage(b, 9, TABLE_ERROR_MESSAGES, 0, "no dialog");
    AddMessage(b, 9, TABLE_CAPTIONS, 1, "&Next >");
    AddMessage(b, 7, TABLE_CAPTIONS, 1, "&Weiter >");
    AddMessage(b, 9, 6, 0, "Destination");
    AddMessage(b, 9, 12, 9, "Acme");
    AddMessage(b, 98, TABLE_SETUP_MESSAGES, 0, "language 98");   // no such slot
    AddMessage(b, 9, 13, 0, "table 13");                         // no such table
    AddMessage(b, 9, 0x61, 0, "table 0x61");
    WalkFresh(b);
    // Numbers that no record wrote read as null. So does number 10, which lies past the highest
    // number set.
    const char* want[] = {0, 0, "two again", 0, 0, "five", 0, 0, 0, "nine", 0};
    // MessageText reads the tables of the current language, and no languages record was walked, so
    // that is still language 9.
    for (int i = 0; i < 11; ++i) run.Same(MessageText(app.messagesA, i), want[i], "messages", i);
    run.Same(MessageText(app.messagesB, 0), "no dialog", "messages", 11);
    run.Same(MessageText(app.messagesC, 1), "&Next >", "messages", 12);
    run.Same(PageText(6, 0), "Destination", "messages", 13);
    run.Same(PageText(12, 9), "Acme", "messages", 14);
    // No message was added at table 7, number 0 for language 9, so the lookup gives null.
    run.Same(PageText(7, 0), 0, "messages", 15);
    // After the switch the same lookups read language 7. Its caption 1 is the German one, and
    // since it has no setup messages, number 2 reads null.
    app.currentLanguage = 7;
    run.Same(MessageText(app.messagesC, 1), "&Weiter >", "messages", 16);
    run.Same(MessageText(app.messagesA, 2), 0, "messages", 17);
    long stored = 0;
    // Summing the setup-message counts of every language slot must give ten. That leaves room only
    // for language 9's list, with numbers 0 to 9, so language 7 holds none and language 98 added
    // none.
    for (int id = 0; id < LANGUAGE_SLOTS; ++id) stored += ListCount(app.messagesA[id]);
    run.SameNumber(stored, 10, "messages", 18);  // only language 9's ten slots
}

// The user's language is the machine's; the other ids are chosen to differ.
inline void RunLanguageCases(CaseRun& run) {
    WORD user = UserLanguageId();
    // The other two ids avoid the user's. a is 7 unless the user's language is 7, then 12, and c
    // is 10 unless that is the user's, then 16. For a user of 7, a is 12 and c is 10. The two
    // pairs share no value, so a and c never coincide.
    WORD a = user == 7 ? 12 : 7, c = user == 10 ? 16 : 10;
    // A case gives the record's automatic-selection byte, its ids in record order, how many to
    // write, and the language the walk must end on.
    struct {
        BYTE autoSelect;
        WORD ids[3];
        int count;
        int chosen;
    } cases[] = {
        {1, {a, user, c}, 3, user},  // offered and automatic: the user's
        {0, {a, user, c}, 3, a},     // not automatic: the first
        {1, {a, c}, 2, a},           // not offered: the first
        {1, {120, user}, 2, user},   // an id that cannot be stored is left out
        {0, {99, c}, 2, c},
        {1, {}, 0, 9},               // none: the language stays
        {0, {200}, 1, 9},
    };
    int i = 0;
    for (auto& k : cases) {
        ByteBuffer b = MakeByteBuffer();
        DWORD h = BeginRecord(b, RECORD_LANGUAGES);
        PutU8(b, k.autoSelect);
        for (int n = 0; n < k.count; ++n) PutU16(b, k.ids[n]);
        EndRecord(b, h);
        WalkFresh(b);
        run.SameNumber(app.currentLanguage, k.chosen, "languages", i);
        int stored = 0;
        // Ids of 98 and above are expected to be left out of the array, so only the others are
        // counted. In the case {0, {99, c}}, 99 is dropped and c, now the first kept id, is the
        // one chosen.
        for (int n = 0; n < k.count; ++n) stored += k.ids[n] < 98;
        run.SameNumber(ArrayCount(app.languages), stored, "languages-offered", i);
        // The last kept id must equal the record's last id. This holds because in every case here
        // a dropped id comes before the kept ones.
        if (stored) run.SameNumber(LanguageAt(stored - 1), k.ids[k.count - 1], "languages-last", i);
        ++i;
    }
}

// Run and registration lines filed by their page number.
inline void RunPageActionCases(CaseRun& run) {
    // A run line carries its page number in the fourth field, a registration line in the fifth.
    // Page n lands in pages[n - 1], 0 in the startup list and -1 in the worker list. An empty or
    // missing page field lands in pages[10], while 13 and -2 drop the line. The stored line loses
    // the page field and is padded with empty fields to six. A hex page such as 0x2 reads as 2,
    // and a quoted first field is stored without its quotes.
    struct {
        LONG type;
        const char* line;
        StringList* list;  // where it must land (null: dropped)
        const char* stored;
    } cases[] = {
        {RECORD_RUN, "open,%INSTALLPATH%\\app.exe,,12", &app.pages[11].runs,
         "open,%INSTALLPATH%\\app.exe,,,,"},
        {RECORD_RUN, "open,%INSTALLPATH%\\app.exe,,13", 0, 0},
        {RECORD_RUN, "open,%INSTALLPATH%\\app.exe,,", &app.pages[10].runs,
         "open,%INSTALLPATH%\\app.exe,,,,"},
        {RECORD_RUN, "setup.exe,/q,C:\\w,0,0,1,2", &app.startupRuns, "setup.exe,/q,C:\\w,0,1,2"},
        {RECORD_RUN, "un.exe,/x,,-1,1", &app.workerRuns, "un.exe,/x,,1,,"},
        {RECORD_RUN, "\"a,b\",x,,1", &app.pages[0].runs, "a,b,x,,,,"},
        {RECORD_RUN, "a.exe,,,0x2", &app.pages[1].runs, "a.exe,,,,,"},
        {RECORD_RUN, "a.exe,,,-2", 0, 0},
        {RECORD_REGISTRATION, "x.dll,DllRegisterServer,,,9,0,1", &app.pages[8].registrations,
         "x.dll,DllRegisterServer,,,0,1"},
        {RECORD_REGISTRATION, "x.dll,Call,a1,a2,-1", &app.workerRegistrations,
         "x.dll,Call,a1,a2,,"},
        {RECORD_REGISTRATION, "x.dll,Call,a1,a2,0", &app.startupRegistrations,
         "x.dll,Call,a1,a2,,"},
        {RECORD_REGISTRATION, "x.dll,Call", &app.pages[10].registrations, "x.dll,Call,,,,"},
        {RECORD_REGISTRATION, "x.dll,Call,,,12", &app.pages[11].registrations, "x.dll,Call,,,,"},
    };
    int i = 0;
    for (auto& k : cases) {
        ByteBuffer b = MakeByteBuffer();
        AddTextRecord(b, k.type, k.line);
        WalkFresh(b);
        // Every list that could receive the line is summed. A count of one thus proves the line
        // was filed in a single list, and zero that a dropped line went nowhere.
        long total = 0;
        StringList all[] = {app.startupRuns, app.startupRegistrations, app.workerRuns,
                            app.workerRegistrations};
        for (StringList l : all) total += ListCount(l);
        for (int p = 0; p < PAGE_COUNT; ++p)
            total += ListCount(app.pages[p].runs) + ListCount(app.pages[p].registrations);
        run.SameNumber(total, k.list ? 1 : 0, "page-actions-count", i);
        if (k.list) run.Same(ListGet(*k.list, 0), k.stored, "page-actions", i);
        ++i;
    }
}

inline void RunShortcutCases(CaseRun& run) {
    // Three flags per line: the first is set when the line names the shortcuts-group variable, the
    // second for a desktop or common-desktop folder, the third for the quick-launch folder. Names
    // match in any case, and a plain path sets none.
    struct {
        const char* line;
        BYTE kinds[3];
    } cases[] = {
        {"%ShortcutsGroup%\\Acme.lnk,%InstallPath%\\acme.exe", {1, 0, 0}},
        {"<DESKTOP>\\Acme.lnk,x", {0, 1, 0}},
        {"<commondesktop>\\Acme.lnk,x", {0, 1, 0}},
        {"<QuickLaunch>\\Acme.lnk,%shortcutsgroup%", {1, 0, 1}},
        {"C:\\Acme.lnk,x", {0, 0, 0}},
    };
    int i = 0;
    for (auto& k : cases) {
        ByteBuffer b = MakeByteBuffer();
        AddTextRecord(b, RECORD_SHORTCUT, k.line);
        WalkFresh(b);
        // The line is stored exactly as written, placeholders and all.
        run.Same(ListGet(app.shortcuts, 0), k.line, "shortcut-stored", i);
        for (int n = 0; n < 3; ++n) {
            // The kinds found and their checked flags must agree, with one report number per flag
            // of each case.
            run.SameNumber(app.shortcutKinds[n], k.kinds[n], "shortcut-kind", i * 3 + n);
            run.SameNumber(app.shortcutKindChecked[n], k.kinds[n], "shortcut-checked", i * 3 + n);
        }
        ++i;
    }
}

// The face of a font line as the product record leaves it. The machine has
// Tahoma (the test prefix and the host's description both carry it).
inline void RunFontCases(CaseRun& run) {
    // Each line is a face and a colour. The colour's low and high bytes are swapped: 0x112233
    // becomes 0x332211, 0xFF0000 becomes 0x0000FF, and 0x00FF00 stays. An unknown or overlong face
    // falls back to MS Sans Serif. An empty face, and an empty line, give Tahoma, the empty line
    // with colour 0.
    struct {
        const char* line;
        const char* face;
        long colour;
    } cases[] = {
        {"Tahoma,0x112233", "Tahoma", 0x332211},
        {",0xFF0000", "Tahoma", 0x0000FF},
        {"No Such Face At All,0x00FF00", "MS Sans Serif", 0x00FF00},
        {"An Extremely Long Font Face Name That Cannot Fit,0x000001", "MS Sans Serif", 0x010000},
        {"", "Tahoma", 0},
    };
    int i = 0;
    for (auto& k : cases) {
        ByteBuffer b = MakeByteBuffer();
        ProductFields p;
        // Both font lines get the same text, so the text and title faces and colours are checked
        // against one expectation.
        p.textFont = k.line;
        p.titleFont = k.line;
        AddProduct(b, p);
        WalkFresh(b);
        run.Same(app.textFontFace, k.face, "font-face", i);
        run.Same(app.titleFontFace, k.face, "title-face", i);
        run.SameNumber((long)app.textColor, k.colour, "font-colour", i);
        run.SameNumber((long)app.titleColor, k.colour, "title-colour", i);
        ++i;
    }
}

inline void RunProductCases(CaseRun& run) {
    ByteBuffer b = MakeByteBuffer();
    ProductFields p;
    p.options = PRODUCT_WELCOME_IN_HEADER_COLOR;
    p.openAfter = "%InstallPath%\\readme.txt";
    p.flags = 0x3F;
    p.moreFlags = PRODUCT_NO_MAKER_LINK;
    AddProduct(b, p);
    AddPages(b, {0, 1, 6, 10, 11});  // after the product: the second dialog set
    WalkFresh(b);
    run.Same(app.productKeyName, "acme", "product", 0);
    run.Same(app.productName, "Acme Writer", "product", 1);
    run.Same(app.windowCaption, "Acme Writer Setup", "product", 2);
    run.SameNumber((long)app.colorA, COLOR_SPEC_BTNFACE, "product", 3);
    run.SameNumber((long)app.colorB, 0x00FF0000, "product", 4);
    run.SameNumber((long)app.colorC, COLOR_SPEC_WINDOW, "product", 5);
    // Two flags in one number: the welcome-in-header option gives the tens digit 1. With the
    // caption option replaced, the units digit is 0.
    run.SameNumber(app.welcomeInHeaderColor * 10 + app.backgroundHasCaption, 10, "product", 6);
    run.Same(app.openAfterInstall, "%InstallPath%\\readme.txt", "product", 7);
    // openAfter is set and runAfter is left empty, so only the first flag is on, giving 10.
    run.SameNumber(app.openAfterInstallEnabled * 10 + app.runAfterInstallEnabled, 10, "product", 8);
    run.SameNumber(app.dialogSetOffset, 20, "product", 9);
    BYTE flags[] = {app.groupChoice, app.desktopChoice, app.quickLaunchChoice,
                    app.restartRequired, app.restartChoice, app.uninstallSupport, app.noMakerLink};
    // With flags at 0x3F, the first six bytes are expected to be 1. The seventh follows from
    // PRODUCT_NO_MAKER_LINK in moreFlags.
    for (int i = 0; i < 7; ++i) run.SameNumber(flags[i], 1, "product-flags", i);
    // moreFlags no longer carries PRODUCT_VERIFY_CHECKSUM, so verification is off; an empty script
    // leaves it at 1.
    run.SameNumber(app.verifyPackageChecksum, 0, "product", 10);
    // Enabled pages 0, 1, 6, 10 and 11 show dialog id 149 plus their index, for example 155 for
    // page 6. Pages not enabled count as 0.
    const int dialogs[] = {149, 150, 0, 0, 0, 0, 155, 0, 0, 0, 159, 160};
    for (int i = 0; i < SCRIPT_PAGE_COUNT; ++i)
        run.SameNumber(app.pages[i].enabled ? app.pages[i].dialogId : 0, dialogs[i], "pages", i);
    // Page 2 is not enabled yet still holds 151, so the id follows the index whatever the enabled
    // flag.
    run.SameNumber(app.pages[2].dialogId, 151, "pages", 12);

    // A product record that lacks its last byte changes nothing.
    b = MakeByteBuffer();
    // The fields above are reused with the payload cut at 60 bytes, so the record's length is the
    // only difference from the first walk.
    AddProduct(b, p, 60);
    WalkFresh(b);
    run.Same(app.productName, 0, "short-product", 0);
    run.SameNumber(app.verifyPackageChecksum, 1, "short-product", 1);
}

// Fills one record of each kind the state collects and checks where each lands; of the two licence
// records, the later one is kept.
inline void RunCollectionCases(CaseRun& run) {
    ByteBuffer b = MakeByteBuffer();
    AddTextRecord(b, RECORD_LICENSE, "first licence");
    AddTextRecord(b, RECORD_LICENSE, "licence");
    AddTextRecord(b, RECORD_README, "readme");
    AddTextRecord(b, RECORD_REGISTRY, "HKLM,Software\\Acme,Path,%InstallPath%");
    AddTextRecord(b, RECORD_INI, "%InstallPath%\\acme.ini,Main,Lang,en");
    AddTextRecord(b, RECORD_ASSOCIATION, ".acm,Acme.Document,Acme document");
    AddTextRecord(b, RECORD_TEXT_ITEM, "Acme Writer,10,10,0xFFFFFF");
    // The gradient words come out with their low and high bytes swapped (0x00102030 reads as
    // 0x00302010) and turn the background on. The accent word is kept as written.
    AddWords(b, RECORD_GRADIENT, {0x00102030, 0x00A0B0C0, 0x77777777});
    AddWords(b, RECORD_ACCENT, {0x00123456});
    // The texts are written in the order Windows, DirectX, IE, Access, .NET, followed by the
    // administrator byte. The empty Access text stays an empty string.
    AddRequirements(b, {"5.0", "8.1", "6.0", "", "2.0"}, 1);
    AddComponent(b, "Docs", {"a=1", "b=2"});
    AddComponent(b, "Empty", {});
    AddTextRecord(b, RECORD_OBSOLETE, "%InstallPath%\\old*.dll");
    AddWords(b, 0, {1, 2});   // types the walk does not know are skipped
    AddWords(b, 22, {3});
    AddWords(b, 0x7FFFFFFF, {});
    WalkFresh(b);
    run.Same(app.licenseText, "licence", "collections", 0);
    run.Same(app.readmeText, "readme", "collections", 1);
    run.Same(ListGet(app.registryEntries, 0), "HKLM,Software\\Acme,Path,%InstallPath%",
             "collections", 2);
    run.Same(ListGet(app.iniEntries, 0), "%InstallPath%\\acme.ini,Main,Lang,en", "collections", 3);
    run.Same(ListGet(app.fileAssociations, 0), ".acm,Acme.Document,Acme document", "collections", 4);
    run.Same(ListGet(app.textItems, 0), "Acme Writer,10,10,0xFFFFFF", "collections", 5);
    run.Same(ListGet(app.obsoleteEntries, 0), "%InstallPath%\\old*.dll", "collections", 10);
    run.SameNumber(ListCount(app.obsoleteEntries), 1, "collections", 11);
    run.SameNumber(app.backgroundEnabled, 1, "collections", 6);
    run.SameNumber((long)app.gradientFrom, 0x00302010, "collections", 7);
    run.SameNumber((long)app.gradientTo, 0x00C0B0A0, "collections", 8);
    run.SameNumber((long)app.accentColor, 0x00123456, "collections", 9);
    const char* required[] = {app.RequiredWindows, app.RequiredDirectX, app.RequiredIE,
                              app.RequiredAccess, app.RequiredDotNet};
    const char* want[] = {"5.0", "8.1", "6.0", "", "2.0"};
    for (int i = 0; i < 5; ++i) run.Same(required[i], want[i], "requirements", i);
    run.SameNumber(app.AdminRequired, 1, "requirements", 5);
    // Both component records are kept in record order, the one without conditions too.
    run.SameNumber(ArrayCount(app.componentGroups), 2, "components", 0);
    ComponentGroup* docs = (ComponentGroup*)RecArrayItem(app.componentGroups, 0);
    ComponentGroup* empty = (ComponentGroup*)RecArrayItem(app.componentGroups, 1);
    // The pointers are tested first, so a short array shows only as the failed count above.
    if (docs && empty) {
        run.SameNumber(docs->enabled, 1, "components", 1);
        run.Same(docs->name, "Docs", "components", 2);
        run.SameNumber(ListCount(docs->conditions), 2, "components", 3);
        run.Same(ListGet(docs->conditions, 1), "b=2", "components", 4);
        run.Same(empty->name, "Empty", "components", 5);
        run.SameNumber(ListCount(empty->conditions), 0, "components", 6);
    }
}

// Variable operations over definitions A, B, C (B's value names A, A's
// value names C and itself) and D, defined twice.
inline void RunVariableCases(CaseRun& run) {
    // Names match without regard to case, so %d% and %D% name one variable. Both records stay in
    // the lists, as the count of five below shows, and GetVariable finds the first.
    ByteBuffer b = MakeByteBuffer();
    AddVariable(b, "%A%", "[a %C% %a%]");
    AddVariable(b, "%B%", "<b %A%>");
    AddVariable(b, "%C%", "c");
    AddVariable(b, "%d%", "first d");
    AddVariable(b, "%D%", "second d");
    WalkFresh(b);
    struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"%a%", "[a c %a%]"},            // later C expanded; its own name stays
        {"%b%", "<b %A%>"},              // earlier A inside B's value stays
        {"x%A%y%c%z", "x[a c %a%]ycz"},
        {"%D%", "first d"},
        {"no variables", "no variables"},
        {"", ""},
        {"%A", "%A"},
    };
    int i = 0;
    for (auto& k : cases) {
        // The expectations fit one pass over the definitions in order. "%a%" becomes "[a %C% %a%]"
        // when A is replaced, then "[a c %a%]" when C is. The %a% that A's own value brings in is
        // not revisited, nor is %A% in B's value, since A came first. An unclosed name stays. Each
        // result is a new string the caller releases.
        char* expanded = ExpandVariables(k.text);
        run.Same(expanded, k.want, "expand", i++);
        MemRelease(expanded);
    }
    // A null text gives null, which needs no release.
    run.Same(ExpandVariables(0), 0, "expand", i);
    run.Same(GetVariable("%d%"), "first d", "get", 0);
    run.Same(GetVariable("%E%"), 0, "get", 1);
    // Setting an existing name, in any case, replaces its value and adds no entry. A new name is
    // appended to both the name list and the value list.
    run.Check(SetVariable("%c%", "new c"), "set", 0, "replace");
    run.Same(GetVariable("%C%"), "new c", "set", 1);
    run.SameNumber(ListCount(app.variableNames), 5, "set", 2);
    run.Check(SetVariable("%InstallPath%", "C:\\Acme"), "set", 3, "define");
    run.SameNumber(ListCount(app.variableNames), 6, "set", 4);
    run.SameNumber(ListCount(app.variableValues), 6, "set", 5);
    run.Same(GetVariable("%INSTALLPATH%"), "C:\\Acme", "set", 6);
}

// The short root-key names match in any case. The long form, an empty or null name and the prefix
// HKL give 0.
inline void RunRootKeyCases(CaseRun& run) {
    struct {
        const char* name;
        unsigned long key;
    } cases[] = {
        {"HKCR", 0x80000000}, {"hkcu", 0x80000001}, {"HKLM", 0x80000002}, {"HKU", 0x80000003},
        {"HkPd", 0x80000004}, {"HKCC", 0x80000005}, {"HKDD", 0x80000006}, {"HKEY_CURRENT_USER", 0},
        {"", 0}, {0, 0}, {"HKL", 0},
    };
    int i = 0;
    // The returned handle is narrowed through size_t and unsigned long so that it compares with
    // the listed constants as a long.
    for (auto& k : cases)
        run.SameNumber((long)(unsigned long)(size_t)RootKeyFromName(k.name), (long)k.key,
                       "root-key", i++);
}

// A 2 × 2 pixel, 8-bit BMP with a 256-colour table; `colours` = 0 lets the
// table size follow from the bit count.
struct SmallBmp {
    // Fourteen bytes of file header, forty of info header, 256 four-byte colour entries, and two
    // pixel rows of two bytes each padded to four.
    BYTE bytes[14 + 40 + 1024 + 8] = {};
    DWORD size = sizeof bytes;
    SmallBmp() {
        BYTE* p = bytes;
        p[0] = 'B';
        p[1] = 'M';
        // Offset 2 holds the file size. Offset 10 holds the start of the pixel rows, right after
        // the colour table.
        StoreWord32(p + 2, size);
        StoreWord32(p + 10, 14 + 40 + 1024);
        BYTE* info = p + 14;
        StoreWord32(info, 40);
        // Width 2, height 2, one plane and eight bits per pixel; the colours-used field at offset
        // 32 stays 0.
        StoreWord32(info + 4, 2);
        StoreWord32(info + 8, 2);
        StoreWord16(info + 12, 1);
        StoreWord16(info + 14, 8);
        // A grey ramp: entry i has all three colour bytes equal to i.
        for (int i = 0; i < 256; ++i) StoreWord32(info + 40 + 4 * i, (DWORD)i * 0x010101);
        // Each row is two pixel indexes followed by two padding bytes.
        BYTE pixels[8] = {1, 2, 0, 0, 3, 4, 0, 0};
        for (int i = 0; i < 8; ++i) p[14 + 40 + 1024 + i] = pixels[i];
    }
};

// Images: the info pointer and placement point into the script; what is no
// usable BMP gets neither a bitmap nor an info pointer.
inline void RunImageCases(CaseRun& run, bool bitmapsExist) {
    SmallBmp good;
    SmallBmp cut;  // colour table claims more than the file holds
    // A colours-used value of 300 makes the table 1200 bytes, past the 1024 the buffer holds
    // before its pixels.
    StoreWord32(cut.bytes + 14 + 32, 300);
    // Four bytes that do not start with BM.
    const BYTE notBmp[] = {'P', 'K', 3, 4};
    ByteBuffer b = MakeByteBuffer();
    AddImage(b, good.bytes, good.size, "center,0,0");
    AddImage(b, notBmp, sizeof notBmp, "left,1,2");
    AddImage(b, cut.bytes, cut.size, "right,3,4");
    // Only 20 bytes of a good BMP, fewer than its two headers.
    AddImage(b, good.bytes, 20, "short");
    WalkFresh(b);
    // Every image record is kept, usable or not.
    run.SameNumber(ArrayCount(app.images), 4, "images", 0);
    const char* placements[] = {"center,0,0", "left,1,2", "right,3,4", "short"};
    for (int i = 0; i < 4; ++i) {
        ImageRecord* image = (ImageRecord*)RecArrayItem(app.images, i);
        if (!image) continue;
        run.Same(image->placement, placements[i], "image-placement", i);
        // The placement must lie strictly inside the walked script, so it points into
        // scriptBuffer. The record's head precedes it, hence the strict lower bound.
        bool inside = image->placement > (const char*)app.scriptBuffer &&
                      image->placement < (const char*)app.scriptBuffer + app.scriptSize;
        run.Check(inside, "image-placement-in-script", i, "placement outside the script");
        // Of the four, only the complete BMP is usable.
        bool usable = i == 0;
        run.Check((image->info != 0) == usable, "image-info", i, "info pointer");
        if (usable) {
            const BYTE* info = (const BYTE*)image->info;
            // The info pointer is read as the BMP's info header, whose width field at offset 4
            // must be the 2 written above.
            run.SameNumber((long)LoadWord32(info + 4), 2, "image-info-width", i);
        }
        // A bitmap is expected only for the usable image, and only where the caller says bitmaps
        // are made.
        run.Check((image->bitmap != 0) == (usable && bitmapsExist), "image-bitmap", i, "bitmap");
    }
}

// A SCOPE record for the current user makes every common folder the user's
// own before the records after it expand their placeholders; without it (or
// with its flag clear) the common folders stay.
inline void RunScopeCases(CaseRun& run) {
    // Each case gives the scope flags, whether a SCOPE record is written, the expected %Group%
    // value, the desktop folder and perUser. Resolved folder k reads C:\Fk, so the number shows
    // which position was used. Under the current-user scope, CommonPrograms reads 17 and
    // CommonDesktop 9; otherwise they read 5 and 2. Video (34) and ProgramFiles (16) stay.
    struct { BYTE flags; bool scope; const char* programs; const char* desktop; BYTE perUser; } cases[] = {
        {SCOPE_CURRENT_USER, true, "C:\\F17\\Acme", "C:\\F9", 1},
        {0, true, "C:\\F5\\Acme", "C:\\F2", 0},
        {0, false, "C:\\F5\\Acme", "C:\\F2", 0},
    };
    int i = 0;
    for (auto& c : cases) {
        ByteBuffer b = MakeByteBuffer();
        if (c.scope) PutRecord(b, RECORD_SCOPE, ScopeItems{c.flags});
        AddVariable(b, "%Group%", "<CommonPrograms>\\Acme");
        AddTextRecord(b, RECORD_INI, "<CommonDesktop>,<Video>,<ProgramFiles>");
        // The script is ended and walked by hand rather than through WalkFresh. The resolved
        // folders must be filled after the fresh state is made and before the walk expands
        // placeholders.
        PutEndRecord(b);
        FreshScriptState();
        char folder[32];
        for (int k = 0; k < PLACEHOLDER_COUNT; ++k) {
            snprintf(folder, sizeof folder, "C:\\F%d", k);
            ListAppend(app.ResolvedFolders, folder);
        }
        // The script is copied into scriptBuffer, which the state keeps, and the builder's buffer
        // is released.
        app.scriptBuffer = (BYTE*)MemAlloc(b.size);
        MemMove(app.scriptBuffer, b.data, b.size);
        app.scriptSize = b.size;
        ReleaseByteBuffer(b);
        WalkScript();
        run.SameNumber(app.perUser, c.perUser, "scope", i);
        run.Same(GetVariable("%Group%"), c.programs, "scope-variable", i);
        char want[64];
        // All three INI placeholders must be expanded: the desktop as the case expects, Video to
        // F34 and ProgramFiles to F16.
        snprintf(want, sizeof want, "%s,C:\\F34,C:\\F16", c.desktop);
        run.Same(ListGet(app.iniEntries, 0), want, "scope-line", i++);
    }
}

// Runs every script case in turn; bitmapsExist goes only to the image cases.
inline void RunSharedScriptCases(CaseRun& run, bool bitmapsExist) {
    RunEmptyScriptCases(run);
    RunMessageCases(run);
    RunLanguageCases(run);
    RunPageActionCases(run);
    RunShortcutCases(run);
    RunFontCases(run);
    RunProductCases(run);
    RunCollectionCases(run);
    RunVariableCases(run);
    RunRootKeyCases(run);
    RunImageCases(run, bitmapsExist);
    RunScopeCases(run);
}

#endif
