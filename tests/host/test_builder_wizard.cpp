// What quillpack writes for the wizard, read back through the setup
// program's own record walk: every wizard setting of a project file arrives
// where the pages and the frame read it, and a project that gives no texts
// still has every string the wizard shows, in English, German and French.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "builder/package_writer.h"
#include "builder/project.h"
#include "cases/script_maker.h"
#include "package/script_system.h"
#include "state/numbers.h"

namespace {

// Walks the script quillpack writes for `toml` (beside a licence and a
// readme) into a fresh state.
void WalkProject(const std::string& toml) {
    char tmpl[] = "/tmp/qp-wizard.XXXXXX";
    std::filesystem::path dir = mkdtemp(tmpl);
    std::ofstream(dir / "license.txt") << "licence\n";
    std::ofstream(dir / "readme.txt") << "readme\n";
    std::ofstream(dir / "p.toml") << toml;
    qp::Project p = qp::LoadProject(dir / "p.toml");
    std::filesystem::remove_all(dir);
    std::vector<uint8_t> script = qp::WriteScript(p);
    WalkFreshScript(script.data(), (DWORD)script.size());
}

class BuilderWizard : public ::testing::Test {
protected:
    void SetUp() override { saved = hostMachine; }
    void TearDown() override {
        hostMachine = saved;
        ReleaseScriptState();
    }
    HostMachine saved;
};

}  // namespace

TEST_F(BuilderWizard, EverySettingReachesTheWizard) {
    hostMachine.fonts[0] = "Verdana";
    hostMachine.fonts[1] = "Georgia";
    WalkProject(R"(
[product]
name = "Wizard Test"
key = "WizTest"
maker_link = false
restart = true
run_after_install = "%InstallPath%\\wiz.exe"
open_after_install = "%InstallPath%\\readme.txt"
shortcut_choices = ["desktop", "quick_launch"]
[appearance]
dialog_set = 2
text_font = { face = "Verdana", color = "#102030" }
title_font = { face = "Georgia", color = "#A0B0C0" }
body_color = "#FFFFFF"
strip_color = "window"
header_color = "button-face"
welcome_in_header_color = true
accent = "#123456"
[pages]
welcome = false
ready = false
[languages]
offer = ["fr", "de", "en"]
auto_select = false
[[shortcuts]]
name = "Wiz"
target = "%InstallPath%\\wiz.exe"
[[shortcuts]]
name = "Wiz"
where = "quick_launch"
target = "%InstallPath%\\wiz.exe"
)");
    EXPECT_EQ(app.dialogSetOffset, 20);
    // Shown: language (three languages), destination, Start Menu (choices
    // and shortcuts), installing and finish; welcome and ready switched off.
    const bool shown[12] = {true, false, false, false, false, false, true, false, true, false, true, true};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(app.pages[i].enabled != 0, shown[i]) << "page " << i;
        EXPECT_EQ(app.pages[i].dialogId, 149 + i) << "page " << i;
    }
    EXPECT_STREQ(app.textFontFace, "Verdana");
    EXPECT_STREQ(app.titleFontFace, "Georgia");
    EXPECT_EQ(app.textColor, 0x302010u);   // Windows colours: red in the low byte
    EXPECT_EQ(app.titleColor, 0xC0B0A0u);
    EXPECT_EQ(app.colorA, 0xFFFFFFu);
    EXPECT_EQ(app.colorB, (DWORD)COLOR_SPEC_WINDOW);
    EXPECT_EQ(app.colorC, (DWORD)COLOR_SPEC_BTNFACE);
    EXPECT_EQ(app.accentColor, 0x563412u);
    EXPECT_EQ(app.welcomeInHeaderColor, 1);
    EXPECT_EQ(app.noMakerLink, 1);
    EXPECT_EQ(app.restartRequired, 1);
    EXPECT_EQ(app.restartChoice, 1);
    EXPECT_STREQ(app.runAfterInstall, "%InstallPath%\\wiz.exe");
    EXPECT_EQ(app.runAfterInstallEnabled, 1);
    EXPECT_STREQ(app.openAfterInstall, "%InstallPath%\\readme.txt");
    EXPECT_EQ(app.openAfterInstallEnabled, 1);
    EXPECT_EQ(app.groupChoice, 0);
    EXPECT_EQ(app.desktopChoice, 1);
    EXPECT_EQ(app.quickLaunchChoice, 1);
    // The options the Start Menu page offers follow the shortcuts there are.
    EXPECT_EQ(app.shortcutKinds[SHORTCUT_GROUP], 1);
    EXPECT_EQ(app.shortcutKinds[SHORTCUT_DESKTOP], 0);
    EXPECT_EQ(app.shortcutKinds[SHORTCUT_QUICK_LAUNCH], 1);
    ASSERT_EQ(ArrayCount(app.languages), 3);
    EXPECT_EQ(app.currentLanguage, 12);
    EXPECT_STREQ(app.windowCaption, "Wizard Test Setup");
}

// Every string a wizard page shows (0 the frame caption, i the text of
// control 1000 + i, and the strings pages use on their own), every button
// caption and every setup message, for each built-in language; and each
// page's description short enough for the header.
TEST_F(BuilderWizard, BuiltInTextsCoverEveryPage) {
    struct PageStrings {
        int page;
        std::initializer_list<int> numbers;
    } pages[] = {
        {PAGE_LANGUAGE, {0, 1, 2, 3}},
        {PAGE_WELCOME, {0, 1, 2, 3, 4, 5, 6, 7}},
        {PAGE_LICENSE, {0, 1, 2, 3}},
        {PAGE_README, {0, 1, 2}},
        {PAGE_DESTINATION, {0, 1, 2, 3, 4, 5, 6}},
        {PAGE_START_MENU, {0, 1, 2, 3, 4, 5}},
        {PAGE_READY, {0, 1, 2, 3}},
        {PAGE_INSTALLING, {0, 1, 2, 3, 4, 5, 6, 7, 8, 13}},
        {PAGE_FINISH, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    struct Language {
        WORD id;
        const char* caption;
        const char* next;
    } languages[] = {
        {9, "Wizard Test Setup", "&Next >"},
        {7, "Setup von Wizard Test", "&Weiter >"},
        {12, "Installation de Wizard Test", "&Suivant >"},
    };
    WalkProject(R"(
[product]
name = "Wizard Test"
license = "license.txt"
readme = "readme.txt"
[languages]
offer = ["en", "de", "fr"]
)");
    for (const Language& l : languages) {
        app.currentLanguage = l.id;
        for (const PageStrings& p : pages) {
            for (int n : p.numbers) {
                const char* text = PageText(p.page, n);
                ASSERT_NE(text, nullptr) << "language " << l.id << " page " << p.page << " string " << n;
                EXPECT_NE(text[0], 0) << "language " << l.id << " page " << p.page << " string " << n;
                EXPECT_EQ(std::string(text).find("%ProductName%"), std::string::npos) << text;
            }
            EXPECT_STREQ(PageText(p.page, 0), l.caption) << "page " << p.page;
            // The description stands in the header under the title, where one
            // line of about 75 characters fits.
            std::string description = PageText(p.page, 2);
            size_t shown = description.size() - std::count(description.begin(), description.end(), '&');
            EXPECT_LE(shown, 75u) << "language " << l.id << " page " << p.page << ": " << description;
        }
        for (int n = CAPTION_BACK; n <= CAPTION_OK; ++n) {
            const char* text = MessageText(app.messagesC, n);
            ASSERT_NE(text, nullptr) << "language " << l.id << " caption " << n;
            EXPECT_NE(text[0], 0) << "language " << l.id << " caption " << n;
        }
        EXPECT_STREQ(MessageText(app.messagesC, CAPTION_NEXT), l.next);
        for (int n = SETUP_QUIT_BEFORE_INSTALL; n <= SETUP_NEEDS_COMPONENT; ++n)
            EXPECT_NE(MessageText(app.messagesA, n), nullptr) << "language " << l.id << " setup message " << n;
        // The title with the second set and the destination page's own strings
        // keep the product's name and the drive marker as the page shows them.
        EXPECT_NE(std::string(PageText(PAGE_WELCOME, 7)).find("Wizard Test"), std::string::npos);
        EXPECT_NE(std::string(PageText(PAGE_DESTINATION, 6)).find("%DISK%"), std::string::npos);
    }
}
