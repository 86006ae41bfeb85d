// Host run of the file table cases.
#include <gtest/gtest.h>

#include "cases/file_table_cases.h"

static void Fail(const char* group, int index, const char* detail) {
    ADD_FAILURE() << group << " case " << index << ": " << detail;
}

TEST(FileTable, RoundTrip) { CaseRun run{Fail, 0}; RunFileTableRoundTrip(run); }
TEST(FileTable, RefusesWhatLiesOutside) { CaseRun run{Fail, 0}; RunFileTableRefusals(run); }

// Names no file on Windows can have, and names that look close but can.
TEST(FileTable, NamesThatCannotExist) {
    const char* refused[] = {"CON", "con", "Aux", "NUL.txt", "prn.tar.gz", "COM1", "com9.log", "LPT1",
                             "lpt9.dat", "name.", "name ", "..", ".", "", "a\\b", "a/b", "c:x",
                             "what?", "star*", "quote\"d", "<a>", "pipe|", "tab\there"};
    for (const char* name : refused) EXPECT_TRUE(NameCannotExist(name)) << "\"" << name << "\"";
    const char* accepted[] = {"CONX", "console.txt", "COM0", "COM10", "LPT", "lpt0.txt", "AUXILIARY",
                              "nul_", ".profile", "a.b.c", "readme.txt", "\xe9t\xe9.txt", "x.CON"};
    for (const char* name : accepted) EXPECT_FALSE(NameCannotExist(name)) << "\"" << name << "\"";
}

// The head readers work on a piece of the package: the entry's data may lie
// beyond the piece (only inside its group), its head may not.
TEST(FileTable, HeadsFromAPiece) {
    FileTableSample s;
    FileGroup g;
    ASSERT_TRUE(ReadFileGroup(s.View(), 12, g));
    DWORD head = s.size - 5 - s.fileAt;  // the file entry without its data
    FileEntry e;
    ASSERT_TRUE(ReadFileEntryHead(s.bytes + s.fileAt, head, s.fileAt, g.end, e));
    EXPECT_STREQ(e.name, "readme.txt");
    EXPECT_EQ(e.data, nullptr);
    EXPECT_EQ(EntryDataAt(e), s.size - 5);
    EXPECT_EQ(e.next, s.size);
    EXPECT_FALSE(ReadFileEntryHead(s.bytes + s.fileAt, head - 1, s.fileAt, g.end, e)) << "head cut";
    EXPECT_FALSE(ReadFileEntryHead(s.bytes + s.fileAt, head, s.fileAt, g.end - 1, e)) << "data past the group";
    FileGroup piece;
    EXPECT_TRUE(ReadFileGroupHead(s.bytes + 12, 43, 12, s.size, piece));
    EXPECT_STREQ(piece.destination, "%InstallPath%\\doc");
    EXPECT_FALSE(ReadFileGroupHead(s.bytes + 12, 42, 12, s.size, piece)) << "names cut";
}
