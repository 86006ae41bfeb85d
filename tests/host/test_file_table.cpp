// The file table's writer and reader agree, and the reader refuses every
// offset or length that would take it outside the table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "package/file_table.h"

namespace {

// A package of 12 header bytes followed by one group: a folder "docs" at
// depth 0 and a file "docs\readme.txt" at depth 1 with 5 stored bytes.
struct Sample {
    std::vector<BYTE> bytes = std::vector<BYTE>(12);
    DWORD groupAt = 12;
    DWORD fileAt = 0;

    Sample() {
        FileGroup g{0, OVERWRITE_IF_NEWER, VERSION_MODE_BOTH, 1, "Docs", "%InstallPath%\\doc", 0};
        Append(FileGroupHeadSize(g), [&](BYTE* p) { return WriteFileGroupHead(p, g); });
        FileEntry folder{};
        folder.name = "docs";
        Append(FileEntryHeadSize(folder), [&](BYTE* p) { return WriteFileEntryHead(p, folder); });
        fileAt = (DWORD)bytes.size();
        FileEntry file{};
        file.name = "readme.txt";
        file.depth = 1;
        file.flags = ENTRY_IS_FILE;
        file.attributes = 0x20;
        file.created = {1, 2};
        file.accessed = {3, 4};
        file.written = {5, 6};
        file.size = 5;
        file.versionMS = 0x00010002;
        file.versionLS = 0x00030004;
        file.storedLength = 5;
        Append(FileEntryHeadSize(file), [&](BYTE* p) { return WriteFileEntryHead(p, file); });
        bytes.insert(bytes.end(), {'h', 'e', 'l', 'l', 'o'});
        PatchFileGroupEnd(bytes.data() + groupAt, (DWORD)bytes.size());
    }
    template <class F> void Append(DWORD n, F write) {
        size_t at = bytes.size();
        bytes.resize(at + n);
        EXPECT_EQ(write(bytes.data() + at), n);
    }
    FileTableView View() const { return {bytes.data(), 12, (DWORD)bytes.size()}; }
};

}  // namespace

TEST(FileTable, RoundTrip) {
    Sample s;
    FileTableView t = s.View();
    FileGroup g;
    ASSERT_TRUE(ReadFileGroup(t, s.groupAt, g));
    EXPECT_EQ(g.end, t.end);
    EXPECT_EQ(g.overwriteMode, (DWORD)OVERWRITE_IF_NEWER);
    EXPECT_EQ(g.versionMode, (DWORD)VERSION_MODE_BOTH);
    EXPECT_EQ(g.shared, 1u);
    EXPECT_STREQ(g.component, "Docs");
    EXPECT_STREQ(g.destination, "%InstallPath%\\doc");

    FileEntry folder;
    ASSERT_TRUE(ReadFileEntry(t, g.entries, g.end, folder));
    EXPECT_STREQ(folder.name, "docs");
    EXPECT_FALSE(EntryIsFile(folder));
    EXPECT_EQ(folder.next, s.fileAt);

    FileEntry file;
    ASSERT_TRUE(ReadFileEntry(t, folder.next, g.end, file));
    EXPECT_STREQ(file.name, "readme.txt");
    EXPECT_EQ(file.depth, 1u);
    EXPECT_EQ(file.attributes, 0x20u);
    EXPECT_EQ(file.created.high, 2u);
    EXPECT_EQ(file.accessed.low, 3u);
    EXPECT_EQ(file.written.high, 6u);
    EXPECT_EQ(file.size, 5u);
    EXPECT_EQ(file.versionMS, 0x00010002u);
    EXPECT_EQ(file.versionLS, 0x00030004u);
    ASSERT_EQ(file.storedLength, 5u);
    EXPECT_EQ(std::memcmp(file.data, "hello", 5), 0);
    EXPECT_EQ(file.next, g.end);
}

TEST(FileTable, RefusesWhatLiesOutside) {
    struct Case {
        const char* what;
        void (*damage)(Sample&);
        bool groupReads;  // false: the group itself is refused
    } cases[] = {
        {"group end past the table", [](Sample& s) { PatchFileGroupEnd(s.bytes.data() + 12, (DWORD)s.bytes.size() + 1); }, false},
        {"group end inside the head", [](Sample& s) { PatchFileGroupEnd(s.bytes.data() + 12, 20); }, false},
        {"stored length past the group", [](Sample& s) { s.bytes[s.fileAt + 11 + 5 + 44] = 6; }, true},
        {"huge stored length", [](Sample& s) { std::memset(&s.bytes[s.fileAt + 11 + 5 + 44], 0xFF, 4); }, true},
        {"file head cut by the group end", [](Sample& s) { PatchFileGroupEnd(s.bytes.data() + 12, s.fileAt + 20); }, true},
        {"name without its end", [](Sample& s) { PatchFileGroupEnd(s.bytes.data() + 12, s.fileAt + 4); }, true},
    };
    for (auto& c : cases) {
        Sample s;
        c.damage(s);
        FileTableView t = s.View();
        FileGroup g;
        bool read = ReadFileGroup(t, s.groupAt, g);
        EXPECT_EQ(read, c.groupReads) << c.what;
        if (!read) continue;
        FileEntry e;
        DWORD at = g.entries;
        bool all = true;
        while (at < g.end && (all = ReadFileEntry(t, at, g.end, e))) at = e.next;
        EXPECT_FALSE(all) << c.what;
    }
    Sample s;
    FileGroup g;
    FileTableView cut{s.bytes.data(), 12, 30};
    EXPECT_FALSE(ReadFileGroup(cut, 12, g));
    EXPECT_FALSE(ReadFileGroup(s.View(), 11, g));
    EXPECT_FALSE(ReadFileGroup(s.View(), (DWORD)s.bytes.size(), g));
}
