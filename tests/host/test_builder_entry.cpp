// The Add/Remove Programs entry quillpack adds to a product with an
// uninstaller: each value a registry line that the setup program's field
// splitter gives back exactly, with the [product] keys that fill it and the
// size of the packaged files.
#include <gtest/gtest.h>

#include <map>

#include "builder/package_writer.h"
#include "builder/project.h"
#include "builder/script_lines.h"
#include "builder/uninstall_entry.h"
#include "package/format.h"
#include "package/record_items.h"
#include "util/text.h"

using namespace qp;

namespace {

// Every entry line's second field must be this prefix followed by the project's key, as
// EntryValues checks.
const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

struct Value {
    std::string type, data;
    bool operator==(const Value&) const = default;
};

// The entry's lines split as the setup program splits them, by value name;
// every line must name the product's uninstall key under HKLM.
std::map<std::string, Value> EntryValues(const Project& p, uint64_t bytes) {
    std::map<std::string, Value> values;
    for (const std::string& line : UninstallEntryLines(p, bytes)) {
        // Field(n) takes no line and reads what this SplitFields call left, so all fields of a
        // line are read before the next line is split.
        SplitFields(line.c_str(), true);
        // Root 2 is HKLM in these lines; the per_user test shows a user's entry moving to root 1.
        EXPECT_STREQ(Field(0), "2") << line;
        EXPECT_EQ(Field(1), std::string(kKey) + p.key) << line;
        // emplace fails on a value name already seen, so each name may appear only once in the
        // entry.
        EXPECT_TRUE(values.emplace(Field(2), Value{Field(3), Field(4)}).second) << "twice: " << line;
        // The builder's own SplitLine must give back the same data field as the setup program's
        // splitter, quotes and commas included.
        EXPECT_EQ(SplitLine(line, true)[4], Field(4)) << "the builder's splitter disagrees: " << line;
    }
    return values;
}

Project Parsed(const std::string& product) { return ParseProject("[product]\nname = \"Tally, Notes\"\n" + product, "p.toml"); }

}  // namespace

TEST(BuilderUninstallEntry, EveryValueWithItsType) {
    // The key, publisher and URL hold commas and quotes, which the lines must carry through so
    // that each value comes back exactly.
    Project p = Parsed("key = \"Tally,\\\"N\\\"\"\nversion = \"2.1\"\npublisher = \"\\\"Quoted\\\" Ltd, Inc\"\n"
                       "url = \"https://example.org/a,b\"\nhelp_url = \"https://example.org/help\"\n");
    std::map<std::string, Value> want = {
        {"InstallLocation", {"1", "%InstallPath%"}},
        {"DisplayIcon", {"1", "%InstallPath%\\%UninstallerFileName%"}},
        {"EstimatedSize", {"4", "3"}},
        {"NoModify", {"4", "1"}},
        {"NoRepair", {"4", "1"}},
        {"QuietUninstallString", {"1", "\"%InstallPath%\\%UninstallerFileName%\" S"}},
        {"DisplayVersion", {"1", "2.1"}},
        {"Publisher", {"1", "\"Quoted\" Ltd, Inc"}},
        {"URLInfoAbout", {"1", "https://example.org/a,b"}},
        {"HelpLink", {"1", "https://example.org/help"}},
    };
    // 2049 bytes are 2 KiB and one byte, so EstimatedSize rounds up to 3.
    EXPECT_EQ(EntryValues(p, 2049), want);
}

// Sizes round up to whole KiB (1 byte gives 1, 1025 give 2) and stop at 4294967295: 5000 GiB would
// be 5242880000 KiB. A relative icon is placed under %InstallPath%.
TEST(BuilderUninstallEntry, SizeIconAndWhatIsLeftOut) {
    struct {
        const char* product;
        uint64_t bytes;
        std::map<std::string, std::string> some;  // value name → data ("" : absent)
    } cases[] = {
        {"", 0, {{"EstimatedSize", "0"}, {"DisplayVersion", ""}, {"Publisher", ""}, {"HelpLink", ""}}},
        {"", 1, {{"EstimatedSize", "1"}, {"URLInfoAbout", ""}}},
        {"", 1024, {{"EstimatedSize", "1"}}},
        {"", 1025, {{"EstimatedSize", "2"}}},
        {"", 5000ull << 30, {{"EstimatedSize", "4294967295"}}},
        {"icon = \"bin\\\\tally.exe,1\"", 0, {{"DisplayIcon", "%InstallPath%\\bin\\tally.exe,1"}}},
        {"icon = \"tally.ico\"", 0, {{"DisplayIcon", "%InstallPath%\\tally.ico"}}},
        {"icon = \"a,b.exe,-3\"", 0, {}},  // refused below
    };
    for (auto& c : cases) {
        // An icon with a comma in its file name is refused by the parser itself, so this case
        // expects ProjectError and builds no entry.
        if (std::string(c.product).find("a,b") != std::string::npos) {
            EXPECT_THROW(Parsed(c.product), ProjectError);
            continue;
        }
        std::map<std::string, Value> values = EntryValues(Parsed(c.product), c.bytes);
        for (auto& [name, data] : c.some) {
            auto at = values.find(name);
            // Empty data means the value must be missing: with no version, publisher or URLs in
            // the project, those values are left out.
            if (data.empty())
                EXPECT_EQ(at, values.end()) << c.product << " " << name;
            else if (at == values.end())
                ADD_FAILURE() << c.product << ": no " << name;
            else
                EXPECT_EQ(at->second.data, data) << c.product << " " << name;
        }
    }
    // Without an uninstaller there is no entry at all, even when a version is given.
    EXPECT_TRUE(UninstallEntryLines(Parsed("uninstall = false\nversion = \"1\""), 100).empty());
}

TEST(BuilderUninstallEntry, IconNamesAFileInsideTheInstallation) {
    struct {
        const char* icon;
        bool valid;
    } cases[] = {
        {"app.exe", true}, {"bin\\app.exe,0", true}, {"app.exe,-101", true}, {"app.exe,", false},
        {"app.exe,x", false}, {"a,b.exe", false}, {"C:\\app.exe", false}, {"\\app.exe", false},
        {"", false}, {",1", false}, {"\"app.exe\"", false}, {"..\\app.exe", false}, {"bin\\..\\..\\a.exe", false},
    };
    // Accepted: a relative name inside the installation with an optional integer index, negative
    // allowed. Refused: absolute or rooted paths, climbing out with .., quotes, commas in the
    // name, an empty name, an empty or non-numeric index.
    for (auto& c : cases) EXPECT_EQ(ValidEntryIcon(c.icon), c.valid) << c.icon;
}

// The lines reach the script as registry records ahead of the project's own,
// and only with an uninstaller.
TEST(BuilderUninstallEntry, WrittenAsRegistryRecords) {
    // Both ways the project's own HKCU line closes the list; with an uninstaller, the entry lines
    // for the same 4096 bytes come first.
    for (bool uninstall : {true, false}) {
        Project p = Parsed(std::string("uninstall = ") + (uninstall ? "true" : "false") +
                           "\n[[registry]]\nroot = \"HKCU\"\nkey = \"Software\\\\Tally\"\ndata = \"x\"\n");
        std::vector<uint8_t> script = WriteScript(p, 4096);
        std::vector<std::string> lines;
        ScriptStream s = MakeScriptStream(script.data(), (DWORD)script.size());
        ScriptRecord r;
        // NextRecord returns STEP_RECORD while records remain; only registry records are kept, in
        // script order.
        while (NextRecord(s, r) == STEP_RECORD)
            if (r.type == RECORD_REGISTRY) lines.push_back((const char*)r.payload);
        std::vector<std::string> want = uninstall ? UninstallEntryLines(p, 4096) : std::vector<std::string>{};
        want.push_back("1,Software\\Tally,,1,x");
        EXPECT_EQ(lines, want) << uninstall;
    }
}
