// The obsolete-file patterns the install worker acts on: full paths below a
// drive's root or a share, wildcards only in the last part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/package_writer.h"
#include "builder/project.h"
#include "install/obsolete_rules.h"
#include "package/format.h"

TEST(ObsoleteRules, PatternsBelowARootFolderOnly) {
    const struct {
        const char* pattern;
        bool allowed;
    } cases[] = {
        {"C:\\Program Files\\Tally\\old.dll", true},
        {"c:\\Tally\\cache\\*.tmp", true},
        {"C:\\Tally\\plugins", true},
        {"C:\\Tally\\?.log", true},
        {"\\\\server\\share\\Tally\\old.dll", true},
        {"C:\\Tally", false},     // a folder right below the root
        {"C:\\*", false},           // everything on the drive
        {"C:\\", false},
        {"C:", false},
        {"C:old.dll", false},       // relative to a drive's current folder
        {"old.dll", false},
        {"\\Tally\\old.dll", false},
        {"\\\\server\\share\\*", false},
        {"\\\\server\\share", false},
        {"\\\\server", false},
        {"\\\\\\share\\x\\y", false},
        {"C:\\Tally\\*\\old.dll", false},  // wildcards in a folder
        {"C:\\Ta?ly\\old.dll", false},
        {"C:\\Tally\\..\\*", false},
        {"C:\\Tally\\.\\old.dll", false},
        {"C:\\Tally\\cache\\", false},
        {"C:\\Tally\\\\old.dll", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, ObsoletePatternAllowed(c.pattern)) << (c.pattern ? c.pattern : "(null)");
}

TEST(ObsoleteRules, EntriesAsTheProjectWritesThem) {
    const struct {
        const char* entry;
        bool sound;
    } cases[] = {
        {"%InstallPath%\\old.dll", true},
        {"%InstallPath%\\cache\\*.tmp", true},
        {"%InstallPath%\\plugins", true},
        {"<ProgramFiles>\\Tally\\*.bak", true},
        {"<Desktop>\\Tally 1.0.lnk", true},
        {"C:\\Tally\\old\\x.txt", true},
        {"<ProgramFiles>\\*", false},     // other programs' folders
        {"<System>\\tally*.dll", false},
        {"%InstallPath%", false},         // the product's folder itself has no folder below it here
        {"%InstallPath%\\", false},
        {"%InstallPath%\\*\\old.dll", false},
        {"%InstallPath%\\..\\Other", false},
        {"%InstallPath%old.dll", false},
        {"%%\\old.dll", false},
        {"<ProgramFiles\\old.dll", false},
        {"old.dll", false},
        {"C:\\*", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sound, ObsoleteEntryMistake(c.entry) == nullptr) << (c.entry ? c.entry : "(null)");
}

// The builder takes [obsolete] paths in their order into OBSOLETE records
// and refuses an entry that the setup program would not act on.
TEST(ObsoleteRules, ProjectSectionBecomesRecords) {
    const char* head = "[product]\nname = \"Tally\"\n[obsolete]\n";
    qp::Project p = qp::ParseProject(std::string(head) +
                                         "paths = ['%InstallPath%\\old.dll', '%InstallPath%\\cache\\*.tmp']\n",
                                     "project.toml");
    ASSERT_EQ(2u, p.obsolete.size());
    std::vector<uint8_t> script = qp::WriteScript(p);
    std::vector<std::string> found;
    for (size_t at = 0; at + RECORD_HEAD_SIZE <= script.size();) {
        LONG type = (LONG)LoadWord32(script.data() + at);
        if (type == RECORD_END) break;
        DWORD length = LoadWord32(script.data() + at + 4);
        if (type == RECORD_OBSOLETE) found.emplace_back((const char*)script.data() + at + RECORD_HEAD_SIZE);
        at += RECORD_HEAD_SIZE + length;
    }
    EXPECT_EQ((std::vector<std::string>{"%InstallPath%\\old.dll", "%InstallPath%\\cache\\*.tmp"}), found);

    for (const char* bad : {"paths = ['<ProgramFiles>\\*']\n", "paths = ['old.dll']\n", "paths = 3\n",
                            "path = ['%InstallPath%\\old.dll']\n"}) {
        try {
            qp::ParseProject(std::string(head) + bad, "project.toml");
            ADD_FAILURE() << "accepted " << bad;
        } catch (const qp::ProjectError& e) {
            EXPECT_EQ(4, e.line) << bad;
        }
    }
}
