// The earlier log's action lines that a reinstallation or an upgrade keeps:
// taken only from a log of the same product, in their order, and merged
// with the new run's lines under the log's duplicate rule.
#include <gtest/gtest.h>

#include <string>

#include "install/line_index.h"
#include "install/log_merge.h"

namespace {

// Header of a log for the key "Tally". The "no appearance line" case shows that a log must reach
// its fourth line before any lines are taken from it.
const std::string kHead = "=== Quillmount log file ===\nTally 1.0\nTally\n0,0x0,0x0,0x0,0x0,,0x0,,0x0\n";

// Entries keep their own line ends, so concatenating them from index `from` reads back as log
// text.
std::string Joined(StringList list, int from = 0) {
    std::string out;
    for (int i = from; i < ListCount(list); ++i) out += ListGet(list, i);
    return out;
}

// `key` may be null, `taken` is the expected return value, and `lines` is the text expected after
// the list's existing "first\n".
struct TakeCase {
    const char* what;
    std::string text;
    const char* key;
    bool taken;
    std::string lines;
};

TEST(LogMerge, TakesActionLinesOfTheSameProductOnly) {
    const TakeCase cases[] = {
        {"same key", kHead + "a,\"C:\\T\"\nb,\"C:\\T\\x\"\n", "Tally", true, "a,\"C:\\T\"\nb,\"C:\\T\\x\"\n"},
        {"key in other case", kHead + "b,\"C:\\T\\x\"\n", "TALLY", true, "b,\"C:\\T\\x\"\n"},
        {"header only", kHead, "Tally", true, ""},
        {"other product", kHead + "b,\"C:\\T\\x\"\n", "Tallyx", false, ""},
        {"no key name", kHead + "b,\"C:\\T\\x\"\n", nullptr, false, ""},
        {"header in other case", "=== quillmount log file ===\nTally 1.0\nTally\n0\nb,\"x\"\n", "Tally", false, ""},
        {"no appearance line", "=== Quillmount log file ===\nTally 1.0\nTally\n", "Tally", false, ""},
        {"not a log", "MZ\x90", "Tally", false, ""},
        {"empty", "", "Tally", false, ""},
        {"torn last line", kHead + "b,\"C:\\T\\x\"\nb,\"C:\\T\\y", "Tally", true, "b,\"C:\\T\\x\"\n"},
        {"empty lines", kHead + "\nh,\"C:\\T.lnk\"\n\n", "Tally", true, "h,\"C:\\T.lnk\"\n"},
        {"carriage returns stay", kHead + "d,x.exe,,,1,0,1\r\n", "Tally", true, "d,x.exe,,,1,0,1\r\n"},
    };
    for (const TakeCase& c : cases) {
        StringList list = 0;
        ASSERT_TRUE(ListCreate(list, 4));
        // The existing entry shows that taken lines are appended after what the list already
        // holds, and that a refused log leaves the list as it was.
        ListAppend(list, "first\n");
        EXPECT_EQ(c.taken, TakeEarlierLogLines(c.text.c_str(), c.key, list)) << c.what;
        EXPECT_EQ("first\n" + c.lines, Joined(list)) << c.what;
        ListDestroy(list);
    }
    // A null text is refused and adds nothing, even to an empty list.
    StringList list = 0;
    ASSERT_TRUE(ListCreate(list, 4));
    EXPECT_FALSE(TakeEarlierLogLines(nullptr, "Tally", list));
    EXPECT_EQ(0, ListCount(list));
    ListDestroy(list);
}

// The new run's header, then the earlier actions in their order, then the
// new run's actions that are not already there (the duplicate rule ignores
// case), in the order they were recorded.
TEST(LogMerge, NewLinesFollowTheEarlierOnesWithoutRepeats) {
    // Four action lines follow the old header. Of the old log, only these survive into the merged
    // output.
    const std::string earlier = kHead + "a,\"C:\\T\"\nb,\"C:\\T\\old.txt\"\nb,\"C:\\T\\both.txt\"\n"
                                        "e,2,\"Software\\M\\Uninstall\\Tally\",1\n";
    const char* header[] = {"=== Quillmount log file ===\n", "Tally 2.0\n", "Tally\n", "0,0x1\n"};
    // The first and third lines differ from earlier ones only in case, the fourth repeats a line
    // added by this same loop, and the fifth is an exact repeat. So only new.txt and T.lnk are
    // fresh.
    const char* recorded[] = {"a,\"c:\\t\"\n", "b,\"C:\\T\\new.txt\"\n", "B,\"C:\\T\\BOTH.TXT\"\n",
                              "b,\"C:\\T\\new.txt\"\n", "e,2,\"Software\\M\\Uninstall\\Tally\",1\n", "h,\"C:\\T.lnk\"\n"};
    StringList lines = 0;
    ASSERT_TRUE(ListCreate(lines, 4));
    LineIndex index = {};
    for (const char* line : header) ListAppend(lines, line);
    // The new header goes in first. The expected output shows that the earlier header is not
    // copied, only its action lines.
    ASSERT_TRUE(TakeEarlierLogLines(earlier.c_str(), "Tally", lines));
    std::string fresh;
    for (const char* line : recorded) {
        // A result of zero or more means the line is already in `lines`, whether it came from the
        // earlier log or was appended earlier in this loop.
        if (LineIndexFind(index, lines, line) >= 0) continue;
        ListAppend(lines, line);
        fresh += line;
    }
    EXPECT_EQ("b,\"C:\\T\\new.txt\"\nh,\"C:\\T.lnk\"\n", fresh);
    EXPECT_EQ("=== Quillmount log file ===\nTally 2.0\nTally\n0,0x1\n"
              "a,\"C:\\T\"\nb,\"C:\\T\\old.txt\"\nb,\"C:\\T\\both.txt\"\ne,2,\"Software\\M\\Uninstall\\Tally\",1\n"
              "b,\"C:\\T\\new.txt\"\nh,\"C:\\T.lnk\"\n",
              Joined(lines));
    LineIndexRelease(index);
    ListDestroy(lines);
}

}  // namespace
