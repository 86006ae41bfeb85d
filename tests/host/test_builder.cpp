// quillpack on the host: project files (mistakes reported with file and
// line, defaults for what is left out), field lines, compression, version
// resources, reproducible output, and inspect/extract on good, damaged and
// foreign files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "builder/cli.h"
#include "host/builder_scratch.h"
#include "builder/compress.h"
#include "builder/default_texts.h"
#include "builder/package_writer.h"
#include "builder/pe_version.h"
#include "builder/project.h"
#include "builder/script_lines.h"
#include "package/file_table.h"
#include "package/format.h"

namespace fs = std::filesystem;
using namespace qp;

namespace {

// Texts of one message table and language in a script.
std::map<int, std::string> Messages(const std::vector<uint8_t>& script, int language, int table) {
    // Walks every record of the script and keeps only message records. Each payload starts with a
    // 16-bit language, an 8-bit table and an 8-bit message number, followed by the text. The
    // result is keyed by message number, so a later record with the same language, table and
    // number replaces an earlier one.
    std::map<int, std::string> texts;
    ScriptStream s = MakeScriptStream(script.data(), (DWORD)script.size());
    ScriptRecord r;
    // Any step result other than STEP_RECORD ends the walk, whether the script ended or a record
    // could not be read.
    while (NextRecord(s, r) == STEP_RECORD) {
        if (r.type != RECORD_MESSAGE) continue;
        PayloadCursor c = MakeCursor(r.payload, r.length);
        WORD lang;
        BYTE t, n;
        // The three header fields must be read in this order to leave the cursor at the text. The
        // text is read only for records that match.
        ReadU16(c, lang);
        ReadU8(c, t);
        ReadU8(c, n);
        if (lang == language && t == table) texts[n] = ReadText(c);
    }
    return texts;
}

// Collects the records of one type in the order the script holds them. Tests use this both to
// count records and to compare where two records lie.
std::vector<ScriptRecord> Records(const std::vector<uint8_t>& script, int type) {
    std::vector<ScriptRecord> out;
    ScriptStream s = MakeScriptStream(script.data(), (DWORD)script.size());
    ScriptRecord r;
    while (NextRecord(s, r) == STEP_RECORD)
        if (r.type == type) out.push_back(r);
    return out;
}

// Inflates everything; `ended` tells whether the stream had a final block.
std::vector<uint8_t> InflateAll(const std::vector<uint8_t>& packed, size_t size, bool* ended = nullptr) {
    // One byte more than the expected size is made room for. Any surplus output then shows up as a
    // length mismatch with the original text, instead of being cut off silently.
    std::vector<uint8_t> out(size + 1);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<uint8_t*>(packed.data());
    z.avail_in = (uInt)packed.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    // A single inflate call with a sync flush decodes all input that fits. Z_STREAM_END comes back
    // only if the stream carried a final block. A stream that stops at a sync flush returns
    // another code, so `ended` stays false.
    int rc = inflate(&z, Z_SYNC_FLUSH);
    if (ended) *ended = rc == Z_STREAM_END;
    // Shrinks the buffer to what was actually produced, so callers compare only decoded bytes.
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

}  // namespace

// Each case must be refused. The test checks the reported file and line and a fragment of the
// message. It also checks that Where() starts with the file path and how many mistakes one run
// found in total. A line of 0 skips the line check; the missing [product] section has no line to
// point at.
TEST(BuilderProject, MistakesNameFileAndLine) {
    const std::string product = "[product]\nname = \"A\"\n";
    const std::string shortcut = "[[shortcuts]]\nname = \"S\"\ntarget = \"%InstallPath%\\\\a.exe\"\n";
    struct Case {
        std::string toml;
        int line;
        const char* says;
        const char* file = nullptr;  // the file the mistake is in, when not the project
        size_t mistakes = 1;         // found in the one run
    } cases[] = {
        {"[product]\nname = \"A\"\ncolour = 1\n", 3, "unknown key \"colour\""},
        {"[product]\nname = \"A\"\n[appearance]\naccent = \"blue\"\n", 4, "colour such as"},
        {"[product]\nname = \"A\"\n[languages]\noffer = [\"en\", \"xx\"]\n", 4, "unknown language \"xx\""},
        {"[product]\nname = \"A\"\n[texts.de.setup]\n1 = \"x\"\n", 3, "does not offer"},
        {"[product]\nname = \"A\"\n[[files]]\ndestination = \"x\"\n", 3, "needs source"},
        {"[product]\nname = \"A\"\n[[registry]]\nroot = \"HKXX\"\nkey = \"k\"\n", 4, "root must be"},
        {"[product]\nname = \"A\"\n[[run]]\nprogram = \"a.exe\"\npage = \"lobby\"\n", 5, "unknown page \"lobby\""},
        {"[product]\nname = \"A\"\n[requirements]\nwindows = \"Vista\"\n", 4, "windows must be one of"},
        {"[product]\nname = \"A\"\n[[associations]]\nextension = \".x\"\nclass = \"a,b\"\n", 3, "cannot be one field"},
        {"[product]\nname = \"A\"\n[appearance]\ntext_font = { face = \"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg\" }\n", 4, "31 characters"},
        {"[product]\nname = \"A\"\n[pages]\nlicense = true\n", 4, "needs [product] license"},
        {"[product]\nname = \"\\u4e2d\"\n", 2, "code page 1252"},
        {"[product]\nname = \"A\"\n[[files]]\nsource = \"p.toml\"\ncomponent = \"Docs\"\n", 3, "component \"Docs\" is not one"},
        {"[product\nname = \"A\"\n", 1, ""},
        {"name = \"A\"\n", 1, "unknown key \"name\"", nullptr, 2},
        {"[languages]\n", 0, "needs a [product] section"},
        // what would break only at installation
        {product + "[[registry]]\nroot = \"HKCU\"\nkey = \"k\"\ntype = \"dword\"\ndata = \"one\"\n", 7,
         "a dword is a number (such as 42, -1 or 0x2A), not \"one\""},
        {product + "[[registry]]\nroot = \"HKCU\"\nkey = \"k\"\ntype = \"dword\"\ndata = \"-0x10\"\n", 7, "a dword is a number"},
        {product + "[[files]]\nsource = \"p.toml\"\n[[files]]\nsource = \"p.toml\"\n", 5,
         "\"p.toml\" is packaged to %InstallPath% already (line 3)"},
        {product + shortcut + shortcut, 6, "is made already (line 3)"},
        {product + "[[components]]\nname = \"Docs\"\n[[components]]\nname = \"docs\"\n", 6, "component \"docs\" is named twice"},
        {product + "[[files]]\nsource = \"p.toml\"\ndestination = \"%SampleFolder%\\\\x\"\n", 3,
         "%SampleFolder% is not a variable of the project"},
        {product + "[variables]\nData = \"%InstallPath%\\\\%Sub%\"\n", 4, "%Sub% is not a variable"},
        {product + "[texts.en.pages.welcome]\n2 = \"Welcome to %Produkt%\"\n", 4, "%Produkt% is not a variable"},
        {product + "[[ini]]\nfile = \"tally.ini\"\nsection = \"s\"\n", 4, "the INI file \"tally.ini\" is not a full path"},
        {product + "[[run]]\nprogram = \"bin\\\\tool.exe\"\n", 4, "the program \"bin\\tool.exe\" is not a full path"},
        {product + "[variables]\nTools = \"tools\"\n[[call]]\nlibrary = \"%Tools%\\\\a.dll\"\nfunction = \"F\"\n", 6,
         "the library \"%Tools%\\a.dll\" is not a full path"},
        {"[product]\nname = \"A\"\ninstall_path = \"Programs\\\\A\"\n", 3, "install_path \"Programs\\A\" is not a full path"},
        {"[product]\nname = \"A\"\ninstall_path = \"C:\\\\A\\\"B\"\n", 3, "install_path cannot hold \""},
        {"[product]\nname = \"A\"\ninstall_path = \"C:\\\\" + std::string(250, 'x') + "\"\n", 3, "longer than a Windows path"},
        {product + "[texts.en.setup]\n7 = \"%s is used by %s\"\n", 4, "setup.7 has 2 % placeholders (such as %s); where it is used only 1 are filled in"},
        {product + "[texts.en.errors]\n0 = \"Dialog %d failed\"\n", 4, "none is filled in"},
        {product + "[texts.en.pages.finish]\n2 = \"Done with %s\"\n", 4, "pages.finish.2 has 1 %"},
        {product + shortcut + "hotkey = \"Ctrl+\u00c9\"\n", 6, "hotkey \"Ctrl+\xc3\x89\": the key is a letter A..Z"},
        {"[product]\nname = \"Notes ${VERSION}\"\n", 2, "${VERSION} is not defined (give it with -D VERSION=VALUE)"},
        {"[product]\nname = \"Notes ${env:QP_TEST_SURELY_UNSET}\"\n", 2, "the environment variable QP_TEST_SURELY_UNSET is not set"},
        {"[product]\nname = \"Notes ${VERSION\"\n", 2, "\"${\" without its \"}\""},
        {"[product]\nname = \"A\"\nlicense = \"license.txt\"\n", 2, "license.txt:2:3: \"\xe4\xb8\xad\" cannot be shown in code page 1252", "license.txt"},
        {"[product]\nname = \"A\"\nreadme = \"readme.txt\"\n", 1, "readme.txt:1:2: this is not UTF-8 text", "readme.txt"},
    };
    Scratch s;
    s.Write("license.txt", "Terms\nab\xe4\xb8\xad and more\n");
    s.Write("readme.txt", "a\xff\n");
    for (const Case& c : cases) {
        // The same p.toml is rewritten for every case inside one scratch folder. The license and
        // readme files written above therefore stay available to each case.
        fs::path file = s.Write("p.toml", c.toml);
        try {
            LoadProject(file);
            // Returning normally means the project was accepted, which is wrong for every case
            // here.
            ADD_FAILURE() << "accepted: " << c.toml;
        } catch (const ProjectError& e) {
            // Mistakes inside an included text file are charged to that file, not to the project
            // file.
            EXPECT_EQ(e.file, c.file ? (s.dir / c.file).string() : file.string()) << c.toml;
            if (c.line) {
                EXPECT_EQ(e.line, c.line) << c.toml << e.Where();
            }
            EXPECT_NE(e.Where().find(c.says), std::string::npos) << e.Where();
            // rfind with a start position of 0 matches only at position 0, so this checks that the
            // message begins with the file's path.
            EXPECT_EQ(e.Where().rfind(c.file ? (s.dir / c.file).string() : file.string(), 0), 0u) << e.Where();
            // e holds the first mistake and e.more the rest. The total count is therefore one more
            // than e.more's size.
            EXPECT_EQ(e.more.size() + 1, c.mistakes) << e.Where();
        }
    }
}

// What the checks must let through: numbers in every form the setup program
// reads, Windows' own %Name% in expand-type data, bare program names (found
// by Windows' search), the destination page's %DISK%, language ids.
TEST(BuilderProject, SoundProjectsPassTheChecks) {
    // A bare percent sign in the product name must not be taken for a variable reference.
    const std::string product = "[product]\nname = \"A 100%\"\n";
    const std::string cases[] = {
        product + "[[registry]]\nroot = \"HKCU\"\nkey = \"k\"\ntype = \"dword\"\ndata = \"0x2A\"\n"
                  "[[registry]]\nroot = \"HKCU\"\nkey = \"k\"\nname = \"n\"\ntype = \"dword\"\ndata = \"-1\"\n"
                  "[[registry]]\nroot = \"HKCU\"\nkey = \"k\"\nname = \"o\"\ntype = \"dword\"\ndata = \"0777\"\n",
        product + "[variables]\nPort = \"8080\"\n[[registry]]\nroot = \"HKCU\"\nkey = \"k\"\ntype = \"dword\"\ndata = \"%Port%\"\n",
        product + "[[registry]]\nroot = \"HKLM\"\nkey = \"k\"\ntype = \"expand\"\ndata = \"%SystemRoot%\\\\a\"\n",
        product + "[[ini]]\nfile = \"%InstallPath%\\\\a.ini\"\nsection = \"s\"\nkey = \"k\"\nvalue = \"%APPDATA%\\\\a\"\n",
        product + "[[run]]\nprogram = \"<System>\\\\cmd.exe\"\narguments = \"/c del %APPDATA%\\\\x\"\n",
        product + "[[run]]\nprogram = \"regsvr32.exe\"\narguments = \"/s %1 50% done\"\n",
        product + "[[run]]\nprogram = \"\\\\\\\\server\\\\share\\\\a.exe\"\n[[ini]]\nfile = \"C:\\\\a.ini\"\nsection = \"s\"\n",
        product + "[variables]\nTools = \"<ProgramFiles>\\\\T\"\n[[call]]\nlibrary = \"%Tools%\\\\a.dll\"\nfunction = \"F\"\n",
        product + "[texts.en.pages.destination]\n6 = \"Free on %DISK%: 100%\"\n[texts.en.pages.welcome]\n2 = \"%ProductName% in %InstallPath%\"\n",
        product + "[texts.en.setup]\n7 = \"%ProductName%: %s is in use (100%% sure)\"\n",
        product + "[languages]\noffer = [9, 7, \"fr\"]\n",
        "[product]\nname = \"A\"\ninstall_path = \"%ProgramFiles%\\\\A\"\n[variables]\nProgramFiles = \"D:\\\\Apps\"\n",
        "[product]\nname = \"Cost $5 ${X}$${Y}\"\n",
    };
    Scratch s;
    for (const std::string& c : cases) {
        try {
            // X is defined as "x" for the substitution of ${...}. In "Cost $5 ${X}$${Y}", "$5" is
            // left alone, ${X} becomes "x" and "$$" yields one literal "$". The result is "Cost $5
            // x${Y}", as checked below.
            Project p = LoadProject(s.Write("p.toml", c), {{"X", "x"}});
            if (c.find("Cost") != std::string::npos) {
                EXPECT_EQ(p.name, "Cost $5 x${Y}");
            }
            // Data for another program keeps an unknown %Name%, with a warning.
            bool data = c.find("%APPDATA%") != std::string::npos;
            ASSERT_EQ(p.warnings.size(), data ? 1u : 0u) << c;
            if (data) {
                EXPECT_NE(p.warnings[0].find("p.toml:3: warning: %APPDATA% is not a variable of the project"),
                          std::string::npos) << p.warnings[0];
            }
        } catch (const ProjectError& e) {
            // Any refusal of these projects is a failure; the full message is printed.
            ADD_FAILURE() << c << "\n" << e.Where();
        }
    }
}

// Every mistake of a file is told in one run, in the order of the lines,
// up to a limit past which the rest is not checked.
TEST(BuilderProject, AllMistakesInOneRun) {
    Scratch s;
    fs::path file = s.Write("p.toml", "[product]\nname = \"A\"\ncolour = 1\n[[files]]\nsource = \"nowhere\"\n"
                                      "component = \"X\"\n[[registry]]\nroot = \"HKXX\"\nkey = \"k\"\n"
                                      "[[shortcuts]]\nname = \"S\"\ntarget = \"%Nope%\\\\a.exe\"\n");
    try {
        LoadProject(file);
        ADD_FAILURE() << "accepted";
    } catch (const ProjectError& e) {
        std::vector<int> lines = {e.line};
        for (const ProjectError& m : e.more) lines.push_back(m.line);
        EXPECT_EQ(lines, (std::vector<int>{3, 4, 8, 10})) << e.Where();
    }
    std::string many = "[product]\nname = \"A\"\n";
    // Thirty unknown keys are more than the limit, so reporting stops early.
    for (int i = 0; i < 30; ++i) many += "typo" + std::to_string(i) + " = 1\n";
    try {
        LoadProject(s.Write("p.toml", many));
        ADD_FAILURE() << "accepted";
    } catch (const ProjectError& e) {
        // The run yields kMistakeLimit + 1 entries, and the last one is the note that there were
        // too many mistakes.
        ASSERT_EQ(e.more.size() + 1, kMistakeLimit + 1);
        EXPECT_NE(e.more.back().Where().find("too many mistakes"), std::string::npos);
    }
    // The command line prints them all.
    Built b;
    b.s.Write("p.toml", "[product]\nname = \"A\"\ncolour = 1\nshade = 2\n");
    std::string err;
    EXPECT_EQ(b.Build(), EXIT_PROJECT);
    // The same build is run through the command line, with error output captured. Both unknown
    // keys must appear there, each with its own line.
    EXPECT_EQ(Quillpack({"build", (b.s.dir / "p.toml").string(), "-o", b.setup.string(), "--stub",
                         (b.s.dir / "stub.exe").string()}, nullptr, &err), EXIT_PROJECT);
    EXPECT_NE(err.find("p.toml:3: unknown key \"colour\""), std::string::npos) << err;
    EXPECT_NE(err.find("p.toml:4: unknown key \"shade\""), std::string::npos) << err;
}

TEST(BuilderProject, MinimalProjectGetsEverything) {
    Scratch s;
    // Only the name is given. The key, languages, pages and variables all come from defaults.
    Project p = LoadProject(s.Write("p.toml", "[product]\nname = \"Tally 100%\"\n"));
    EXPECT_EQ(p.key, "Tally 100%");
    EXPECT_EQ(p.languages, std::vector<int>{9});
    // Only pages 1, 6, 9, 10 and 11 are shown by default.
    bool shown[12] = {false, true, false, false, false, false, true, false, false, true, true, true};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p.pages[i], shown[i]) << "page " << i;
    ASSERT_GE(p.variables.size(), 3u);
    // The default install path is the name under <ProgramFiles>, with the name's percent sign kept
    // as written.
    EXPECT_EQ(p.variables[0], (std::pair<std::string, std::string>{"%InstallPath%", "<ProgramFiles>\\Tally 100%"}));
    EXPECT_EQ(p.variables[2].first, "%UninstallerFileName%");

    std::vector<uint8_t> script = WriteScript(p);
    ASSERT_TRUE(ScriptIsWellFormed(script.data(), (DWORD)script.size()));
    // Every message the setup program uses has a text, and the product's
    // name is in place, with its percent sign kept literal in formats.
    EXPECT_EQ(Messages(script, 9, TABLE_SETUP_MESSAGES).size(), 14u);
    EXPECT_EQ(Messages(script, 9, TABLE_ERROR_MESSAGES).size(), 40u);
    EXPECT_EQ(Messages(script, 9, TABLE_CAPTIONS).size(), 11u);
    // In setup message 11 the name's "%" is written as "%%". In the page texts checked next it
    // stays single, so only texts used as formats get the doubling.
    EXPECT_NE(Messages(script, 9, TABLE_SETUP_MESSAGES)[11].find("Tally 100%%."), std::string::npos);
    EXPECT_EQ(Messages(script, 9, PAGE_WELCOME)[2], "This program will install Tally 100% on your computer.");
    EXPECT_EQ(Messages(script, 9, PAGE_FINISH)[0], "Tally 100% Setup");
    ASSERT_EQ(Records(script, RECORD_PRODUCT).size(), 1u);
    ASSERT_EQ(Records(script, RECORD_PAGES).size(), 1u);
    // The product record precedes the pages record (it sets the dialog set).
    EXPECT_LT(Records(script, RECORD_PRODUCT)[0].payload, Records(script, RECORD_PAGES)[0].payload);
    // Without a [requirements] section, no requirements record is written at all.
    EXPECT_TRUE(Records(script, RECORD_REQUIREMENTS).empty());
}

// German (7) and French (12) are compared with English (9). Each must have the same number of
// setup, error and button texts, and the same pages with the same text counts.
TEST(BuilderProject, BuiltInLanguagesHaveEveryText) {
    const LanguageTexts* en = DefaultTexts(9);
    ASSERT_NE(en, nullptr);
    for (int id : {7, 12}) {
        const LanguageTexts* t = DefaultTexts(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->setup.size(), en->setup.size());
        EXPECT_EQ(t->errors.size(), en->errors.size());
        EXPECT_EQ(t->buttons.size(), en->buttons.size());
        for (auto& [page, texts] : en->pages) {
            ASSERT_TRUE(t->pages.count(page));
            EXPECT_EQ(t->pages.at(page).size(), texts.size()) << "page " << page;
        }
        // A format must not ask for more arguments than English does.
        auto count = [](const std::string& s) {
            size_t n = 0;
            // Counts each occurrence of "%s"; the search resumes one character after each match.
            for (size_t at = 0; (at = s.find("%s", at)) != std::string::npos; ++at) ++n;
            return n;
        };
        // at() throws if a translation lacks a number that English has. That would also end the
        // test with a failure.
        for (auto& [n, text] : en->errors) EXPECT_EQ(count(t->errors.at(n)), count(text)) << id << " error " << n;
        for (auto& [n, text] : en->setup) EXPECT_EQ(count(t->setup.at(n)), count(text)) << id << " setup " << n;
    }
}

TEST(BuilderProject, BackgroundFieldsAndDefaults) {
    struct Case {
        const char* toml;
        bool on;
        uint32_t from, to;
        std::vector<std::string> texts;
    };
    // With no [background] table, the background is off and both gradient colours stay 0.
    const Case cases[] = {
        {"", false, 0, 0, {}},
        // the table alone: deep blue to near black, the product's name
        {"[background]\n", true, 0x0B3D91, 0x000814,
         {"\"%ProductName%\",left,top,24,16,Tahoma,28,0,7,0,0,0xFFFFFF,2,0x000000"}},
        // every field of a text item, in its place in the line
        {R"([background]
gradient = ["#102030", "#A0B0C0"]
[[background.text]]
text = "Big, bold"
horizontal = "right"
vertical = "bottom"
x = 20
y = -5
font = "Verdana"
size = 30
width = 9
weight = 7
italic = true
underline = true
color = "#FF8000"
shadow = 3
shadow_color = "#123456"
[[background.text]]
text = "plain"
)",
         true, 0x102030, 0xA0B0C0,
         {"\"Big, bold\",right,bottom,20,-5,Verdana,30,9,7,1,1,0xFF8000,3,0x123456",
          "plain,left,top,0,0,Tahoma,12,0,4,0,0,0x000000,0,0x000000"}},
    };
    // Each case gets a fresh scratch folder, so nothing written by one case is seen by another.
    for (const Case& c : cases) {
        Scratch s;
        Project p = LoadProject(s.Write("p.toml", std::string("[product]\nname = \"A\"\n") + c.toml));
        EXPECT_EQ(p.background, c.on) << c.toml;
        EXPECT_EQ(p.gradientFrom, c.from) << c.toml;
        EXPECT_EQ(p.gradientTo, c.to) << c.toml;
        EXPECT_EQ(p.textItems, c.texts) << c.toml;
    }
}

// One project that uses most sections, checked field by field in the lines they are turned into.
TEST(BuilderProject, SectionsBecomeLines) {
    Scratch s;
    s.Write("app/a.txt", "a");
    s.Write("license.txt", "one\ntwo\r\nthree\n");
    Project p = LoadProject(s.Write("p.toml", R"(
[product]
name = "A"
license = "license.txt"
[languages]
offer = ["fr", "en"]
auto_select = false
[variables]
Zed = "1"
Alpha = "%Zed%"
[[files]]
source = "app"
[[shortcuts]]
name = "A, the app"
target = "%InstallPath%\\a.exe"
hotkey = "Ctrl+Alt+A"
show = "maximized"
[[registry]]
root = "HKLM"
key = "Software\\A"
type = "multi"
data = ["x", "y"]
[[run]]
open = "https://example.org/a"
page = "finish"
[[run]]
program = "%InstallPath%\\clean.exe"
page = "uninstall"
[[call]]
library = "%InstallPath%\\a.dll"
function = "Setup"
arguments = ["one"]
error_value = 0
page = "startup"
[[components]]
name = "Extras"
if_exists = ["C:\\a", "C:\\b"]
)"));
    // Languages keep the order of `offer`: French (12) first, then English (9).
    EXPECT_EQ(p.languages, (std::vector<int>{12, 9}));
    EXPECT_TRUE(p.pages[PAGE_LANGUAGE]);
    EXPECT_TRUE(p.pages[PAGE_START_MENU]);
    EXPECT_TRUE(p.pages[PAGE_LICENSE]);
    // The license text is kept byte for byte, with mixed line endings included.
    EXPECT_EQ(p.licenseText, "one\ntwo\r\nthree\n");  // as written
    // Variables keep the order of the file, after the built-in ones.
    EXPECT_EQ(p.variables[p.variables.size() - 2].first, "%Zed%");
    EXPECT_EQ(p.variables.back().first, "%Alpha%");
    // The shortcut name holds a comma, so the whole path field is quoted. The .lnk file goes under
    // <Programs>\%ShortcutsGroup%.
    EXPECT_EQ(p.shortcuts.at(0),
              "\"<Programs>\\%ShortcutsGroup%\\A, the app.lnk\",%InstallPath%\\a.exe,,,,0,3,1601,0");
    // HKLM appears as 2 and the "multi" type as 7. The list data is joined with "|".
    EXPECT_EQ(p.registry.at(0), "2,Software\\A,,7,x|y");
    EXPECT_EQ(p.runs.at(0), "open,https://example.org/a,,12,0,1,0");
    // An `open` entry starts with the word "open" before its target. The finish page appears as 12
    // in the fourth field and the uninstall page as -1.
    EXPECT_EQ(p.runs.at(1), "%InstallPath%\\clean.exe,,,-1,1,1,0");
    EXPECT_EQ(p.calls.at(0), "%InstallPath%\\a.dll,Setup,one,,0,1,0");
    // The if_exists paths become one "File" condition, with the paths joined by "|".
    EXPECT_EQ(p.components.at(0).conditions.at(0), "File,1,C:\\a|C:\\b");
    std::vector<uint8_t> script = WriteScript(p);
    ScriptRecord languages = Records(script, RECORD_LANGUAGES).at(0);
    // The length of 5 is one byte followed by two 16-bit language ids. With auto_select off the
    // first byte is 0, and French (12) comes first.
    ASSERT_EQ(languages.length, 5u);
    EXPECT_EQ(languages.payload[0], 0);
    EXPECT_EQ(LoadWord16(languages.payload + 1), 12);
    EXPECT_EQ(Messages(script, 12, TABLE_CAPTIONS)[2], "Annuler");
    // The literal is split after \xE9 because a hex escape would otherwise swallow the following
    // "c", which is a hex digit.
    EXPECT_EQ(Messages(script, 12, PAGE_DESTINATION)[5], "Espace n\xE9" "cessaire :");  // code page 1252
}

// Each field list is turned into a line and split back; the fields must come back unchanged. A
// null line means the list must be refused with an error.
TEST(BuilderLines, FieldsComeBackAsWritten) {
    struct Case {
        std::vector<std::string> fields;
        bool quotes;
        const char* line;  // null: refused
    } cases[] = {
        {{"a", "b", "", ""}, true, "a,b"},
        {{"a,b", "c"}, true, "\"a,b\",c"},
        {{" lead", "trail ", "x"}, true, "\" lead\",\"trail \",x"},
        {{"\"q\" x", "y"}, true, "\"\"\"q\"\" x\",y"},
        {{"x, \"y\"", "\""}, true, "\"x, \"\"y\"\"\",\"\"\"\""},
        {{"say \"hi\"", "y"}, true, "say \"hi\",y"},
        {{"\"prog\" \"%1\"", "y"}, false, "\"prog\" \"%1\",y"},
        {{"a,b"}, false, nullptr},
        {std::vector<std::string>(16, "x"), true, nullptr},
    };
    // With quotes on, fields holding a comma, leading or trailing spaces, or a leading quote are
    // wrapped in quotes with inner quotes doubled. Trailing empty fields are dropped, so
    // {"a","b","",""} gives "a,b". With quotes off, a comma cannot be written, so "a,b" is
    // refused. Sixteen fields are refused as well.
    for (auto& c : cases) {
        std::string error;
        std::string line = FieldLine(c.fields, c.quotes, error);
        if (!c.line) {
            EXPECT_FALSE(error.empty()) << line;
            continue;
        }
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_EQ(line, c.line);
        std::vector<std::string> back = SplitLine(line, c.quotes);
        for (size_t i = 0; i < c.fields.size(); ++i) EXPECT_EQ(back[i], c.fields[i]);
    }
}

// A 9 MiB text, 70000 bytes of seeded random noise and an empty file are compressed. The text is
// also put through a job that does not compress it. Each job's third field chooses whether to
// compress.
TEST(BuilderCompress, StreamsEndAtASyncFlush) {
    Scratch s;
    std::string text;
    for (int i = 0; text.size() < 9u << 20; ++i) text += "line " + std::to_string(i % 977) + " of the ledger\n";
    std::string noise(70000, 0);
    std::mt19937 rng(7);
    for (char& c : noise) c = (char)rng();
    s.Write("text", text);
    s.Write("noise", noise);
    s.Write("empty", "");
    std::vector<CompressJob> jobs = {{s.dir / "text", text.size(), true},
                                     {s.dir / "noise", noise.size(), true},
                                     {s.dir / "empty", 0, true},
                                     {s.dir / "text", text.size(), false}};
    CompressOptions one, two;
    one.threads = 1;
    two.threads = 2;
    // One thread and two threads must give identical bytes for every job. Output must not depend
    // on how the work is split.
    std::vector<CompressedData> a = CompressFiles(jobs, one), b = CompressFiles(jobs, two);
    for (size_t i = 0; i < jobs.size(); ++i) EXPECT_EQ(a[i].bytes, b[i].bytes) << i;

    ASSERT_TRUE(a[0].compressed);
    EXPECT_LT(a[0].bytes.size(), text.size() / 4);
    ASSERT_GE(a[0].bytes.size(), 4u);
    // 00 00 FF FF is the empty stored block that a deflate sync flush writes. The compressed text
    // must end with it.
    EXPECT_EQ(std::vector<uint8_t>(a[0].bytes.end() - 4, a[0].bytes.end()), (std::vector<uint8_t>{0, 0, 0xFF, 0xFF}));
    // Several pieces, one stream: complete output, and no final block.
    bool ended = true;
    // Inflating must give back the whole text without meeting a final block. The stream ends at a
    // sync flush, not at a final block.
    std::vector<uint8_t> back = InflateAll(a[0].bytes, text.size(), &ended);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), text.begin(), text.end()));
    EXPECT_FALSE(ended);
    // Incompressible, empty and uncompressed sets are stored as they are.
    EXPECT_FALSE(a[1].compressed);
    // The noise does not shrink, so it is stored at its original size and marked as not
    // compressed.
    EXPECT_EQ(a[1].bytes.size(), noise.size());
    EXPECT_FALSE(a[2].compressed);
    EXPECT_TRUE(a[2].bytes.empty());
    EXPECT_FALSE(a[3].compressed);
    // The job with compression off is stored as the raw text.
    EXPECT_TRUE(std::equal(a[3].bytes.begin(), a[3].bytes.end(), text.begin(), text.end()));
}

TEST(BuilderBitmap, RewrittenInTheLayoutTheSetupProgramReads) {
    // A 2x2 8-bit BMP with a 124-byte header, a two-colour table and a gap
    // before the pixels: the setup program finds pixels after a 40-byte
    // header and the table, so the builder closes the gap.
    std::vector<uint8_t> bmp(14 + 124 + 8 + 6 + 8);
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) bmp[at + i] = (uint8_t)(v >> 8 * i); };
    bmp[0] = 'B'; bmp[1] = 'M';
    // The pixel data offset is 152, pointing past the gap.
    put32(10, 14 + 124 + 8 + 6);
    put32(14, 124); put32(18, 2); put32(22, 2);
    // One plane, at offset 26, and 8 bits per pixel, at offset 28.
    bmp[26] = 1; bmp[28] = 8;
    put32(46, 2);                                  // two colours used
    // The two colour-table entries come right after the 124-byte header.
    put32(14 + 124, 0x00FF0000); put32(14 + 128, 0x000000FF);
    size_t pixels = 14 + 124 + 8 + 6;
    for (int i = 0; i < 8; ++i) bmp[pixels + i] = (uint8_t)(i + 1);
    std::string why;
    std::vector<uint8_t> out = NormalizeBitmap(bmp, why);
    // The output is 70 bytes: 14 + 40 header bytes, the 8-byte table and the 8 pixel bytes. The
    // gap is gone and the header is cut down to 40 bytes.
    ASSERT_EQ(out.size(), 54u + 8 + 8) << why;
    EXPECT_EQ(LoadWord32(out.data() + 14), 40u);
    // The pixels now start at 62, which is 54 + 8, right after the table.
    EXPECT_EQ(LoadWord32(out.data() + 10), 62u);
    EXPECT_EQ(LoadWord32(out.data() + 54), 0x00FF0000u);
    // The first and last pixel bytes (1 and 8) keep their order after the move.
    EXPECT_EQ(out[62], 1);
    EXPECT_EQ(out[69], 8);
    // Offset 30 is the compression field of the header, 14 + 16. Setting it to 1 marks run-length
    // data, which is refused.
    bmp[30] = 1;  // run-length compressed: cannot be shown
    EXPECT_TRUE(NormalizeBitmap(bmp, why).empty());
    // Sixty bytes cannot hold the 124-byte header, so the bitmap is refused.
    EXPECT_TRUE(NormalizeBitmap(std::vector<uint8_t>(bmp.begin(), bmp.begin() + 60), why).empty());
}

TEST(BuilderVersion, ReadsTheFixedFileVersion) {
    // A PE image with one section holding a resource tree:
    // RT_VERSION / 1 / 0x409 / VS_VERSIONINFO with file version 1.2.3.4.
    std::vector<uint8_t> pe(0x200 + 0x100);
    auto put16 = [&](size_t at, uint32_t v) { pe[at] = (uint8_t)v; pe[at + 1] = (uint8_t)(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
    pe[0] = 'M'; pe[1] = 'Z';
    // The offset at 0x3C points to the PE signature at 0x40. The file header follows at 0x44 and
    // the optional header at 0x58.
    put32(0x3C, 0x40);
    put32(0x40, 0x4550);                  // "PE\0\0"
    put16(0x44 + 2, 1);                   // one section
    put16(0x44 + 16, 224);                // optional header size
    size_t opt = 0x58;
    // 0x10B marks a 32-bit optional header. Its data directories start at +96, and the resource
    // directory is entry 2, at +112.
    put16(opt, 0x10B);
    put32(opt + 92, 16);                  // data directories
    put32(opt + 96 + 16, 0x1000);         // resources at RVA 0x1000
    put32(opt + 96 + 20, 0x100);
    // The one section header follows the 224-byte optional header. RVA 0x1000 maps to file offset
    // 0x200.
    size_t sec = opt + 224;
    put32(sec + 8, 0x100);                // virtual size
    put32(sec + 12, 0x1000);              // virtual address
    put32(sec + 16, 0x100);               // raw size
    put32(sec + 20, 0x200);               // raw offset
    size_t r = 0x200;
    // Each directory level has a 16-byte header with one id entry at +16. A high bit in an entry's
    // offset marks a subdirectory. The tree goes type 16, then 0x18, then name 1, then 0x30, then
    // language 0x409. That last entry points at the data entry at 0x48, without the high bit.
    put16(r + 14, 1); put32(r + 16, 16); put32(r + 20, 0x80000018);
    put16(r + 0x18 + 14, 1); put32(r + 0x18 + 16, 1); put32(r + 0x18 + 20, 0x80000030);
    put16(r + 0x30 + 14, 1); put32(r + 0x30 + 16, 0x409); put32(r + 0x30 + 20, 0x48);
    // The data entry gives RVA 0x1058 and size 92. Through the section mapping, that RVA is file
    // offset 0x258, which is r + 0x58.
    put32(r + 0x48, 0x1058); put32(r + 0x48 + 4, 92);
    size_t v = r + 0x58;
    // wLength is 92 and wValueLength is 52, the size of VS_FIXEDFILEINFO.
    put16(v, 92); put16(v + 2, 52);
    const char key[] = "VS_VERSION_INFO";
    // The key is written as UTF-16 with its terminator, 32 bytes from v+6. Padding brings the
    // fixed info to v+40, a 32-bit boundary.
    for (size_t i = 0; i < sizeof key; ++i) put16(v + 6 + 2 * i, (uint8_t)key[i]);
    put32(v + 40, 0xFEEF04BD);
    // The most and least significant words give 1.2 and 3.4, so the file version is 1.2.3.4.
    put32(v + 48, 0x00010002);
    put32(v + 52, 0x00030004);
    std::string_view image((const char*)pe.data(), pe.size());
    FileVersion got = ReadPeVersion(image);
    EXPECT_EQ(got.ms, 0x00010002u);
    EXPECT_EQ(got.ls, 0x00030004u);
    // Cut anywhere, the image yields no version and no read outside it.
    for (size_t n = 0; n < v + 92; n += 7) {
        FileVersion cut = ReadPeVersion(std::string_view((const char*)pe.data(), n));
        EXPECT_EQ(cut.ms, 0u) << n;
    }

    // Packaged, the program's version lands in its file entry.
    Scratch s;
    s.Write("app/tool.exe", std::string(pe.begin(), pe.end()));
    s.Write("p.toml", "[product]\nname = \"V\"\n[[files]]\nsource = \"app\"\n");
    std::vector<uint8_t> stub = FakeStub();
    s.Write("stub.exe", std::string(stub.begin(), stub.end()));
    std::string out;
    ASSERT_EQ(Quillpack({"build", (s.dir / "p.toml").string(), "-o", (s.dir / "s.exe").string(), "--stub",
                         (s.dir / "stub.exe").string(), "-q"}), EXIT_DONE);
    ASSERT_EQ(Quillpack({"inspect", (s.dir / "s.exe").string()}, &out), EXIT_DONE);
    // inspect must list the packaged program with its byte size and the version read from it.
    EXPECT_NE(out.find("\"tool.exe\"  " + std::to_string(pe.size()) + " bytes"), std::string::npos) << out;
    EXPECT_NE(out.find("version 1.2.3.4"), std::string::npos) << out;

    // `image` views the same buffer, so changing the signature here makes the next read find no
    // version.
    put32(v + 40, 0xFEEF04BC);
    EXPECT_EQ(ReadPeVersion(image).ms, 0u);
}

TEST(BuilderOutput, SameInputsSameBytes) {
    Built b;
    // --time fixes the build time and -j sets the thread count. The output must not depend on the
    // thread count.
    ASSERT_EQ(b.Build({"--time", "1000000000", "-j", "1"}), EXIT_DONE);
    std::vector<uint8_t> first = b.s.Read("setup.exe");
    ASSERT_EQ(b.Build({"--time", "1000000000", "-j", "2"}), EXIT_DONE);
    EXPECT_EQ(b.s.Read("setup.exe"), first);
    // SOURCE_DATE_EPOCH set to the same time must give the same bytes as --time.
    setenv("SOURCE_DATE_EPOCH", "1000000000", 1);
    int rc = b.Build();
    unsetenv("SOURCE_DATE_EPOCH");
    ASSERT_EQ(rc, EXIT_DONE);
    EXPECT_EQ(b.s.Read("setup.exe"), first);
    // Changing the time by one second must change the output.
    ASSERT_EQ(b.Build({"--time", "1000000001"}), EXIT_DONE);
    EXPECT_NE(b.s.Read("setup.exe"), first);

    // The header fields locate the package and the checksum holds.
    ProgramHeader h;
    ParseProgramHeader(first.data(), h);
    EXPECT_EQ(h.packageStart, 1024u);
    // The checksum is adler32 over every byte from offset 40 to the end. The checksum field itself
    // lies before that range.
    EXPECT_EQ(h.checksum, (DWORD)adler32(1, first.data() + 40, (uInt)first.size() - 40));
    // The word at package start + 4 is the script's offset within the package. The script read
    // size is the number of bytes from 4 past the script start to the end of the file.
    DWORD sso = LoadWord32(first.data() + 1024 + 4);
    EXPECT_EQ(h.scriptReadSize, first.size() - (1024 + sso + 4));
    EXPECT_EQ(LoadWord32(first.data() + 1024 + 8), 5008u);  // total unpacked
}

TEST(BuilderOutput, InspectAndExtractRoundTrip) {
    Built b;
    ASSERT_EQ(b.Build({"--time", "1000000000"}), EXIT_DONE);
    std::string out;
    ASSERT_EQ(Quillpack({"inspect", b.setup.string()}, &out), EXIT_DONE);
    // The time 1000000000 shows as 2001-09-09 01:46:40. Files sit at a depth below their folder.
    for (const char* says : {"package start       1024", "folder depth 0  \"bin\"", "file   depth 1  \"tool.dat\"  5000 bytes",
                             "folder depth 0  \"empty\"", "written 2001-09-09 01:46:40", "PRODUCT key \"Built\"",
                             "checksum holds"})
        EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
    fs::path into = b.s.dir / "out";
    ASSERT_EQ(Quillpack({"extract", b.setup.string(), "-o", into.string()}, &out), EXIT_DONE);
    // extract keeps %InstallPath% literally as a folder name. The empty folder survives as a
    // folder holding a .keep file.
    EXPECT_EQ(b.s.Read("out/%InstallPath%/bin/tool.dat").size(), 5000u);
    EXPECT_EQ(b.s.Read("out/%InstallPath%/readme.txt"), b.s.Read("app/readme.txt"));
    EXPECT_TRUE(fs::exists(into / "%InstallPath%/empty/.keep"));
}

TEST(BuilderOutput, DamagedAndForeignFilesAreRefused) {
    Built b;
    ASSERT_EQ(b.Build({"--time", "1000000000"}), EXIT_DONE);
    const std::vector<uint8_t> good = b.s.Read("setup.exe");
    // The script offset is read once from the good file, so that cases can aim their damage inside
    // the package relative to it.
    DWORD sso = LoadWord32(good.data() + 1024 + 4);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        int code;
    } cases[] = {
        {"not a program", [](auto& f) { f[0] = 'X'; }, EXIT_DAMAGED},
        {"too short", [](auto& f) { f.resize(30); }, EXIT_DAMAGED},
        {"no package", [](auto& f) { f[0x12] = f[0x13] = 0; }, EXIT_DAMAGED},
        {"start past the end", [](auto& f) { f[0x21] = 0x7F; }, EXIT_DAMAGED},
        {"table past the script", [&](auto& f) { StoreWord32(f.data() + 1024, sso + 1); }, EXIT_DAMAGED},
        {"script offset past the end", [](auto& f) { StoreWord32(f.data() + 1028, 0xFFFFFFF0); }, EXIT_DAMAGED},
        {"cut inside the script", [](auto& f) { f.resize(f.size() - 40); }, EXIT_DAMAGED},
        {"huge script size", [&](auto& f) { StoreWord32(f.data() + 1024 + sso, 0xFFFFFFFF); }, EXIT_DAMAGED},
        {"group end past the table", [&](auto& f) { StoreWord32(f.data() + 1024 + 12, sso + 100); }, EXIT_DAMAGED},
        {"one flipped byte", [&](auto& f) { f[1024 + 40] ^= 1; }, EXIT_BAD_CHECKSUM},
        {"checksum itself", [](auto& f) { f[0x24] ^= 1; }, EXIT_BAD_CHECKSUM},
    };
    // Each case damages a copy of the good file. Format damage must give EXIT_DAMAGED with the
    // file name in the message, and content damage must give EXIT_BAD_CHECKSUM.
    for (auto& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        b.s.Write("bad.exe", std::string(bad.begin(), bad.end()));
        std::string out, err;
        EXPECT_EQ(Quillpack({"inspect", (b.s.dir / "bad.exe").string()}, &out, &err), c.code) << c.what << "\n" << err;
        if (c.code == EXIT_DAMAGED) {
            EXPECT_NE(err.find("bad.exe: "), std::string::npos) << c.what;
        }
    }
    // A file that does not exist is an input error, not damage.
    EXPECT_EQ(Quillpack({"inspect", (b.s.dir / "missing.exe").string()}), EXIT_INPUT);

    // Random damage anywhere never crashes (the checked build would stop
    // on any read outside the file) and always gives a documented code.
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> bad = good;
        // One to four random bytes are overwritten. Every fifth file is also cut to a random
        // length.
        for (int n = 0; n < 1 + i % 4; ++n) bad[rng() % bad.size()] = (uint8_t)rng();
        if (i % 5 == 0) bad.resize(rng() % bad.size());
        b.s.Write("bad.exe", std::string(bad.begin(), bad.end()));
        std::string file = (b.s.dir / "bad.exe").string();
        // (extract is forced past the checksum, to reach the table and data)
        int rc = i % 2 ? Quillpack({"inspect", file})
                       : Quillpack({"extract", "--force", file, "-o", (b.s.dir / "x").string()});
        // Besides success and damage, inspect may also report a bad checksum. extract, forced past
        // the checksum, may instead fail while writing its output.
        EXPECT_TRUE(rc == EXIT_DONE || rc == EXIT_DAMAGED || rc == (i % 2 ? EXIT_BAD_CHECKSUM : EXIT_OUTPUT)) << rc;
    }
}

TEST(BuilderCli, ExitCodesAndHelp) {
    std::string out, err;
    EXPECT_EQ(Quillpack({"--help"}, &out), EXIT_DONE);
    // The help text must list exit codes 2, 5 and 6 with their meanings.
    for (const char* code : {"  2  the project file", "  5  not a setup program", "  6  inspect"})
        EXPECT_NE(out.find(code), std::string::npos) << code;
    EXPECT_EQ(Quillpack({}), EXIT_USAGE);
    EXPECT_EQ(Quillpack({"pack"}), EXIT_USAGE);
    EXPECT_EQ(Quillpack({"build"}), EXIT_USAGE);
    // Level 13 is refused as a usage error.
    EXPECT_EQ(Quillpack({"build", "p.toml", "--level", "13"}), EXIT_USAGE);
    Built b;
    b.s.Write("p.toml", "[product]\nname = \"A\"\n[[files]]\nsource = \"nowhere\"\n");
    std::string buildErr;
    EXPECT_EQ(Quillpack({"build", (b.s.dir / "p.toml").string(), "--stub", (b.s.dir / "stub.exe").string()}, &out,
                        &buildErr), EXIT_PROJECT);
    EXPECT_NE(buildErr.find("p.toml:3: no such file or folder"), std::string::npos) << buildErr;
    // A stub that does not exist is an input error, even though the project is sound.
    EXPECT_EQ(Quillpack({"build", (b.s.dir / "p.toml").string(), "--stub", "/nonexistent.exe"}, &out, &err), EXIT_INPUT);
}
