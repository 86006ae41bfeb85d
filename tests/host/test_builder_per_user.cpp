// quillpack's per_user products: the same project built for the machine and
// for the current user alone differs exactly where a user without
// administrator rights could not write (default folder, uninstall entry,
// HKCR entries, shared counts), and the setup script opens with the SCOPE
// record that tells the setup program so, which inspect shows.
#include <gtest/gtest.h>

#include "builder/package_writer.h"
#include "host/builder_scratch.h"
#include "builder/project.h"
#include "builder/uninstall_entry.h"
#include "package/format.h"
#include "package/record_items.h"

using namespace qp;

namespace {

// Shared files, a shared shortcut, an HKCR entry and an HKLM entry: each a place where the machine
// and per_user builds differ, or where a per_user build warns.
const char kBody[] = R"(
[[files]]
source = "app"
shared = true
[[shortcuts]]
name = "A"
target = "%InstallPath%\\a.exe"
shared = true
[[registry]]
root = "HKCR"
key = "\\.tally\\ShellNew"
data = "x"
[[registry]]
root = "HKLM"
key = "Software\\Tally"
data = "y"
)";

Project Parsed(bool perUser) {
    std::string product = std::string("[product]\nname = \"Tally\"\nper_user = ") + (perUser ? "true" : "false") + "\n";
    return ParseProject(product + kBody, "p.toml");
}

}  // namespace

// Per user, %InstallPath% moves under <LocalAppData>\Programs, shared counts are dropped, HKCR
// (root 0) becomes HKCU (root 1) under Software\Classes, and the uninstall entry moves from root 2
// to root 1.
TEST(BuilderPerUser, MachineAndUserProductsDifferWhereRightsDo) {
    struct Case {
        bool perUser;
        const char* installPath;
        bool shared;
        const char* shortcutShared;
        const char* classesLine;
        const char* entryRoot;
        // Project warnings expected: one, about the HKLM entry, and only in the per_user build.
        size_t warnings;
    } cases[] = {
        {false, "<ProgramFiles>\\Tally", true, ",1", "0,\\.tally\\ShellNew,,1,x", "2,", 0},
        {true, "<LocalAppData>\\Programs\\Tally", false, ",0", "1,Software\\Classes\\.tally\\ShellNew,,1,x", "1,", 1},
    };
    for (const Case& c : cases) {
        Project p = Parsed(c.perUser);
        EXPECT_EQ(p.perUser, c.perUser);
        EXPECT_EQ(p.variables.at(0), (std::pair<std::string, std::string>{"%InstallPath%", c.installPath}));
        EXPECT_EQ(p.files.at(0).shared, c.shared) << c.perUser;
        EXPECT_TRUE(p.shortcuts.at(0).ends_with(c.shortcutShared)) << p.shortcuts.at(0);
        EXPECT_EQ(p.registry.at(0), c.classesLine);
        EXPECT_EQ(p.registry.at(1), "2,Software\\Tally,,1,y");  // the project's own HKLM entry stays
        ASSERT_EQ(p.warnings.size(), c.warnings);
        if (c.warnings) {
            EXPECT_NE(p.warnings[0].find("p.toml:17: warning: a per_user product"), std::string::npos) << p.warnings[0];
        }
        for (const std::string& line : UninstallEntryLines(p, 0)) EXPECT_TRUE(line.starts_with(c.entryRoot)) << line;

        std::vector<uint8_t> script = WriteScript(p);
        ScriptStream s = MakeScriptStream(script.data(), (DWORD)script.size());
        ScriptRecord first{};
        ASSERT_EQ(NextRecord(s, first), STEP_RECORD);
        // The first record is read apart so it can be decoded below; counting it too means a
        // per_user script holds exactly one SCOPE record and a machine script none.
        int scopes = first.type == RECORD_SCOPE;
        for (ScriptRecord r; NextRecord(s, r) == STEP_RECORD;) scopes += r.type == RECORD_SCOPE;
        EXPECT_EQ(scopes, c.perUser ? 1 : 0);
        // Only the first record is decoded, so the SCOPE record must open the script.
        if (c.perUser) {
            RecordItems items;
            ASSERT_TRUE(DecodeRecord(first, items));
            EXPECT_EQ(items.scope.flags, SCOPE_CURRENT_USER);
        }
    }
}

TEST(BuilderPerUser, AdministratorRightsCannotBeRequired) {
    const std::string project = "[product]\nname = \"Tally\"\nper_user = true\n[requirements]\nadmin = true\n";
    try {
        ParseProject(project, "p.toml");
        FAIL() << "accepted";
    } catch (const ProjectError& e) {
        EXPECT_EQ(e.line, 5);
        EXPECT_NE(std::string(e.what()).find("per_user"), std::string::npos) << e.what();
    }
    // Either setting alone is accepted; only per_user together with admin = true is refused.
    EXPECT_NO_THROW(ParseProject("[product]\nname = \"Tally\"\nper_user = true\n[requirements]\nadmin = false\n", "p.toml"));
    EXPECT_NO_THROW(ParseProject("[product]\nname = \"Tally\"\n[requirements]\nadmin = true\n", "p.toml"));
}

// inspect names the newer record types and shows their items.
TEST(BuilderPerUser, InspectShowsScopeAndObsoleteRecords) {
    Built b;
    b.s.Write("p.toml", "[product]\nname = \"Built\"\nper_user = true\n[[files]]\nsource = \"app\"\n"
                        "[obsolete]\npaths = [\"%InstallPath%\\\\old.txt\"]\n");
    ASSERT_EQ(b.Build(), EXIT_DONE);
    std::string out;
    ASSERT_EQ(Quillpack({"inspect", b.setup.string()}, &out), EXIT_DONE);
    // The per_user default folder shows in the VARIABLE record as inspect prints it.
    for (const char* says : {"SCOPE current user", "OBSOLETE \"%InstallPath%\\old.txt\"",
                             "VARIABLE \"%InstallPath%\" = \"<LocalAppData>\\Programs\\Built\""})
        EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
    ASSERT_EQ(Quillpack({"inspect", "--json", b.setup.string()}, &out), EXIT_DONE);
    // The JSON form carries the same scope as a boolean.
    EXPECT_NE(out.find("\"type\": \"SCOPE\", \"current_user\": true"), std::string::npos) << out;
}
