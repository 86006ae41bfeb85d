// The file phase's pure rules: the replace decision of every overwrite and
// version mode, the progress arithmetic, folder-chain roots, the destination
// path rule and the bounded expansion of variable values.
#include <gtest/gtest.h>

#include "install/copy_rules.h"
#include "install/variable_passes.h"
#include "state/app_state.h"
#include "util/heap.h"

namespace {

const DWORD V1 = 0x00010000, V2 = 0x00020000;  // versions 1.0 and 2.0

// One row of kReplaceCases in field order: overwrite and version modes, packaged time against
// existing, whether the existing file has a version, both most significant version words, and the
// expected decision.
struct ReplaceCase {
    DWORD overwrite, versionMode;
    LONG time;            // packaged time against the existing one
    bool hasVersion;
    DWORD existingMS;
    DWORD packagedMS;
    bool replace;
};

const ReplaceCase kReplaceCases[] = {
    // mode 4 never replaces, whatever the times and versions
    {4, 3, 1, true, V1, V2, false},
    {4, 0, 1, false, 0, 0, false},
    // mode 0 and modes above 4 always replace
    {0, 0, -1, true, V2, V1, true},
    {7, 2, -1, true, V2, V1, true},
    // version mode 0: the time alone
    {1, 0, 1, true, V2, V1, true},
    {1, 0, 0, true, V1, V2, false},
    {2, 0, 0, false, 0, 0, true},
    {2, 0, -1, false, 0, 0, false},
    {3, 0, -1, false, 0, 0, true},
    {3, 0, 1, false, 0, 0, false},
    // version mode 1: the version, or always without a version resource
    {1, 1, -1, true, V1, V2, true},
    {1, 1, 1, true, V2, V2, false},
    {2, 1, -1, true, V2, V2, true},
    {3, 1, 1, true, V2, V1, true},
    {3, 1, -1, true, V1, V2, false},
    {1, 1, -1, false, 0, 0, true},
    {3, 1, 1, false, 0, 0, true},
    // version mode 2: version and time, or the time without a version
    {1, 2, 1, true, V1, V2, true},
    {1, 2, -1, true, V1, V2, false},
    {1, 2, 1, true, V2, V1, false},
    {1, 2, 1, false, 0, V1, true},
    {1, 2, 0, false, 0, V1, false},
    {2, 2, 0, true, V1, V1, true},
    // version mode 3 and anything above: always
    {1, 3, -1, true, V2, V1, true},
    {3, 9, 1, true, V1, V2, true},
};

TEST(CopyRules, ReplaceDecision) {
    int i = 0;
    for (const ReplaceCase& c : kReplaceCases) {
        // The least significant version word is 0 on both sides, so each row turns on its most
        // significant words and its time alone.
        ExistingFile existing = {c.time, c.hasVersion, c.existingMS, 0};
        EXPECT_EQ(c.replace, ShouldReplace(c.overwrite, c.versionMode, existing, c.packagedMS, 0))
            << "case " << i;
        ++i;
    }
}

// Existing 1.0 with least significant word 5: a packaged word 6 replaces under (1, 1), word 5 does
// not, and overwrite 3 replaces even the older word 0.
TEST(CopyRules, LeastSignificantVersionWordDecidesTies) {
    ExistingFile existing = {0, true, V1, 5};
    EXPECT_TRUE(ShouldReplace(1, 1, existing, V1, 6));
    EXPECT_FALSE(ShouldReplace(1, 1, existing, V1, 5));
    EXPECT_TRUE(ShouldReplace(3, 1, existing, V1, 0));
}

// A read is expected for overwrite 1 and 3 with version mode 1 or 2, and none for overwrite 0 or 4
// or version mode 0 or 3, which the table decides without versions.
TEST(CopyRules, VersionIsReadOnlyWhenItCounts) {
    EXPECT_TRUE(NeedsExistingVersion(1, 1));
    EXPECT_TRUE(NeedsExistingVersion(3, 2));
    EXPECT_FALSE(NeedsExistingVersion(0, 1));
    EXPECT_FALSE(NeedsExistingVersion(4, 2));
    EXPECT_FALSE(NeedsExistingVersion(2, 0));
    EXPECT_FALSE(NeedsExistingVersion(2, 3));
}

TEST(CopyRules, ProgressOfLargeTablesMovesForward) {
    // A zero total gives 0 instead of a division by zero.
    EXPECT_EQ(0u, ProgressPercent(5, 0));
    EXPECT_EQ(50u, ProgressPercent(50, 100));
    // 100 times an offset of 60 MB overflows 32 bits.
    const DWORD total = 200u << 20;
    DWORD last = 0;
    for (DWORD offset = 0; offset <= total; offset += 7u << 20) {
        DWORD percent = ProgressPercent(offset, total);
        EXPECT_GE(percent, last) << offset;
        last = percent;
    }
    // Rounded down: one byte short of the total still shows 99.
    EXPECT_EQ(99u, ProgressPercent(total - 1, total));
    EXPECT_EQ(100u, ProgressPercent(0xFFFFFFFFu, 0xFFFFFFFFu));
}

// Expected lengths: drive and backslash 3, bare drive 2, and for a share both leading backslashes,
// server, share and its backslash, 15.
TEST(CopyRules, ChainRoots) {
    struct { const char* path; int root; } cases[] = {
        {"C:\\Program Files\\Acme", 3}, {"C:", 2}, {"C:\\", 3},
        {"\\\\server\\share\\dir", 15}, {"\\\\server\\share", 14},
        {"relative\\dir", 1}, {"", 0},
    };
    for (auto& c : cases) EXPECT_EQ(c.root, ChainRootLength(c.path)) << c.path;
}

// Refused: reserved characters, forward slashes, a second colon, doubled backslashes, a server
// without share, three leading backslashes, no drive, a digit drive and C:a without a backslash.
TEST(CopyRules, InstallPaths) {
    const char* valid[] = {"C:", "c:\\", "D:\\Program Files\\Acme", "\\\\server\\share",
                           "\\\\server\\share\\dir"};
    const char* invalid[] = {"", "C:/Acme", "C:\\A?", "C:\\A*", "C:\\A<", "C:\\A>", "C:\\a|b",
                             "C:\\a:b", "\\\\server", "\\\\server\\", "\\\\\\server\\share",
                             "Acme", "C:\\a\\\\b", "1:\\a", "C:a"};
    for (const char* p : valid) EXPECT_TRUE(IsValidInstallPath(p)) << p;
    for (const char* p : invalid) EXPECT_FALSE(IsValidInstallPath(p)) << p;
}

// Define appends name and value at the same index of the global app lists, so Value(i) is the
// value of the i-th Define.
class VariablePasses : public ::testing::Test {
  protected:
    void SetUp() override {
        ListCreate(app.variableNames, 5);
        ListCreate(app.variableValues, 5);
    }
    void TearDown() override {
        ListDestroy(app.variableNames);
        ListDestroy(app.variableValues);
    }
    void Define(const char* name, const char* value) {
        ListAppend(app.variableNames, name);
        ListAppend(app.variableValues, value);
    }
    std::string Value(int i) { return ListGet(app.variableValues, i); }
};

// %Dir% comes before everything it uses, yet resolves through %Base% and %Root% to C:\Apps\Acme.
TEST_F(VariablePasses, ChainsResolveWhateverTheirOrder) {
    Define("%Dir%", "%Base%\\%Name%");
    Define("%Name%", "Acme");
    Define("%Base%", "%Root%\\Apps");
    Define("%Root%", "C:");
    int passes = ExpandVariableValues();
    EXPECT_EQ("C:\\Apps\\Acme", Value(0));
    EXPECT_EQ("C:\\Apps", Value(2));
    EXPECT_LE(passes, 5);
}

// %A% and %B% name each other, so expansion never settles; it stops after 4 passes with %C%
// intact.
TEST_F(VariablePasses, CyclesStopAfterABoundedNumberOfPasses) {
    Define("%A%", "x%B%");
    Define("%B%", "y%A%");
    Define("%C%", "plain");
    EXPECT_EQ(4, ExpandVariableValues());
    EXPECT_EQ("plain", Value(2));
    EXPECT_EQ(0u, Value(0).find("xy"));
}

// Nothing to expand: the returned pass count is 0.
TEST_F(VariablePasses, SettledValuesNeedNoPass) {
    Define("%A%", "plain");
    EXPECT_EQ(0, ExpandVariableValues());
    EXPECT_EQ("plain", Value(0));
}

}  // namespace
