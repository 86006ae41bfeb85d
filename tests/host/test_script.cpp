// Host run of the shared record and variable cases, plus what needs a
// machine described to order: the install path default from the registry,
// the user's language and a font face cut to fit.
#include <gtest/gtest.h>

#include "cases/script_cases.h"

static void Fail(const char* group, int index, const char* detail) {
    ADD_FAILURE() << group << " case " << index << ": " << detail;
}

class Script : public ::testing::Test {
protected:
    void SetUp() override { saved = hostMachine; }
    void TearDown() override {
        hostMachine = saved;
        ReleaseScriptState();
    }
    HostMachine saved;
};

TEST_F(Script, SharedCases) {
    CaseRun run{Fail, 0};
    RunSharedScriptCases(run, false);
}

TEST_F(Script, SharedCasesWithAnotherUserLanguage) {
    hostMachine.userLanguage = 12;
    CaseRun run{Fail, 0};
    RunLanguageCases(run);
}

// The registry default replaces a %InstallPath% defined before the product
// record, and hides one defined after it.
TEST_F(Script, InstallPathDefaultFromTheRegistry) {
    hostMachine.registryRoot = RootKeyFromName("HKLM");
    hostMachine.registryKey = "Software\\Acme";
    hostMachine.registryValueName = "Path";
    hostMachine.registryValue = "D:\\Acme";
    struct {
        const char* line;
        bool definedBefore;
        const char* want;
        int definitions;
    } cases[] = {
        {"HKLM,\\Software\\Acme,Path", true, "D:\\Acme", 1},
        {"hklm,Software\\Acme,Path", false, "D:\\Acme", 2},
        {"HKCU,Software\\Acme,Path", true, "C:\\Program Files\\Acme", 1},
        {"HKLM,Software\\Acme,Missing", false, "C:\\Program Files\\Acme", 1},
        {"HKXX,Software\\Acme,Path", true, "C:\\Program Files\\Acme", 1},
        {"", true, "C:\\Program Files\\Acme", 1},
    };
    for (auto& k : cases) {
        WalkInstallPathDefault(k.line, k.definedBefore);
        EXPECT_STREQ(GetVariable("%installpath%"), k.want) << k.line;
        EXPECT_EQ(ListCount(app.variableNames), k.definitions) << k.line;
    }
    hostMachine.registryValue = "";  // an empty value is no default
    ByteBuffer b = MakeByteBuffer();
    ProductFields p;
    p.installPath = "HKLM,Software\\Acme,Path";
    AddProduct(b, p);
    WalkFresh(b);
    EXPECT_EQ(GetVariable("%InstallPath%"), nullptr);
}

TEST_F(Script, LongFontFaceIsCutToThirtyOneCharacters) {
    hostMachine.fonts[2] = "A Font Face Of Exactly Thirty-O";
    ByteBuffer b = MakeByteBuffer();
    ProductFields p;
    p.textFont = "A Font Face Of Exactly Thirty-One Characters And More,0x010203";
    AddProduct(b, p);
    WalkFresh(b);
    EXPECT_STREQ(app.textFontFace, "A Font Face Of Exactly Thirty-O");
    EXPECT_EQ(app.textColor, 0x030201u);
}

// The pages of a PAGES record take the dialog set in force when it is read.
TEST_F(Script, PagesBeforeTheProductUseTheFirstDialogSet) {
    ByteBuffer b = MakeByteBuffer();
    AddPages(b, {1});
    ProductFields p;
    p.flags = PRODUCT_SECOND_DIALOG_SET;
    AddProduct(b, p);
    WalkFresh(b);
    EXPECT_EQ(app.dialogSetOffset, 20);
    EXPECT_EQ(app.pages[1].dialogId, 130);
    EXPECT_EQ(app.pages[11].dialogId, 140);
}

// A walk stops where a record would run past the script.
TEST_F(Script, WalkStopsAtARecordThatDoesNotFit) {
    ByteBuffer b = MakeByteBuffer();
    AddTextRecord(b, RECORD_LICENSE, "kept");
    DWORD h = BeginRecord(b, RECORD_README);
    PutText(b, "never");
    EndRecord(b, h);
    StoreWord32(b.data + h + 4, 0xFFFFFFF0);
    WalkFresh(b);
    EXPECT_STREQ(app.licenseText, "kept");
    EXPECT_EQ(app.readmeText, nullptr);
}

// Everything a script put into the state is released the way shutdown does
// it: every text field null afterwards, the after-install commands included.
TEST_F(Script, ReleaseLeavesNoOwnedTextOrList) {
    ByteBuffer b = MakeByteBuffer();
    ProductFields p;
    p.openAfter = "%InstallPath%\\readme.txt";
    p.runAfter = "%InstallPath%\\app.exe";
    AddProduct(b, p);
    AddTextRecord(b, RECORD_LICENSE, "licence");
    AddTextRecord(b, RECORD_README, "readme");
    AddRequirements(b, {"5.0", "8.1", "6.0", "9.0", "2.0"}, 1);
    AddComponent(b, "docs", {"File,1,C:\\x"});
    WalkFresh(b);
    ASSERT_NE(app.runAfterInstall, nullptr);
    ASSERT_NE(app.openAfterInstall, nullptr);
    ASSERT_EQ(ArrayCount(app.componentGroups), 1);
    ReleaseOwnedFields();
    const void* texts[] = {app.scriptBuffer, app.productKeyName, app.productName, app.windowCaption,
                           app.runAfterInstall, app.openAfterInstall, app.licenseText, app.readmeText,
                           app.RequiredWindows, app.RequiredIE, app.RequiredDirectX, app.RequiredAccess,
                           app.RequiredDotNet};
    for (size_t i = 0; i < sizeof texts / sizeof *texts; ++i) EXPECT_EQ(texts[i], nullptr) << "text " << i;
    const void* lists[] = {app.variableNames, app.shortcuts, app.componentGroups, app.images,
                           app.languages, app.messagesA[9], app.pages[11].runs, app.ResolvedFolders};
    for (size_t i = 0; i < sizeof lists / sizeof *lists; ++i) EXPECT_EQ(lists[i], nullptr) << "list " << i;
}
