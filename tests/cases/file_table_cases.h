// Cases of the file table's writer and reader, shared by the host tests and
// the Windows-side tests: what is written reads back field for field, and
// every offset or length that points outside the table is refused.
#ifndef QM_TESTS_FILE_TABLE_CASES_H
#define QM_TESTS_FILE_TABLE_CASES_H

#include <string.h>

#include "cases/case_report.h"
#include "package/file_table.h"

// A package of 12 header bytes and one group "%InstallPath%\doc" holding a
// folder "docs" (depth 0) and a file "readme.txt" (depth 1, 5 stored bytes).
struct FileTableSample {
    BYTE bytes[256];
    DWORD size;
    DWORD fileAt;

    // The first 12 bytes stay zero and the group starts at offset 12. size is both the write
    // position and the final table end, and each Write call returns the byte count it appended.
    FileTableSample() : bytes(), size(12), fileAt(0) {
        FileGroup g = {0, OVERWRITE_IF_NEWER, VERSION_MODE_BOTH, 1, "Docs", "%InstallPath%\\doc", 0};
        size += WriteFileGroupHead(bytes + size, g);
        FileEntry folder = {};
        folder.name = "docs";
        size += WriteFileEntryHead(bytes + size, folder);
        // fileAt records where the file entry's head begins. StoredLengthAt and the damage cases
        // that cut the group inside this entry measure from it.
        fileAt = size;
        FileEntry file = {};
        file.name = "readme.txt";
        file.depth = 1;
        file.flags = ENTRY_IS_FILE;
        file.attributes = 0x20;
        file.created.low = 1;
        file.created.high = 2;
        file.accessed.low = 3;
        file.accessed.high = 4;
        file.written.low = 5;
        file.written.high = 6;
        file.size = 5;
        file.versionMS = 0x00010002;
        file.versionLS = 0x00030004;
        file.storedLength = 5;
        size += WriteFileEntryHead(bytes + size, file);
        memcpy(bytes + size, "hello", 5);
        size += 5;
        // The group's end is known only after the file's data is written, so the end offset is
        // patched into the group head at 12 last.
        PatchFileGroupEnd(bytes + 12, size);
    }
    FileTableView View() const {
        // The view covers the table from offset 12 up to size, so the group's recorded end must
        // equal this end.
        FileTableView v = {bytes, 12, size};
        return v;
    }
    // Offset of the file entry's stored length.
    DWORD StoredLengthAt() const { return fileAt + 11 + 5 + 44; }
};

// Walks the sample as a reader would: the group head, then the folder, then the file through the
// folder's next offset, comparing each field with what the constructor wrote.
inline void RunFileTableRoundTrip(CaseRun& run) {
    FileTableSample s;
    FileTableView t = s.View();
    FileGroup g;
    run.Check(ReadFileGroup(t, 12, g), "file-table", 0, "group reads");
    run.SameNumber(g.end, t.end, "file-table", 1);
    run.SameNumber(g.overwriteMode, OVERWRITE_IF_NEWER, "file-table", 2);
    run.SameNumber(g.versionMode, VERSION_MODE_BOTH, "file-table", 3);
    run.SameNumber(g.shared, 1, "file-table", 4);
    run.Same(g.component, "Docs", "file-table", 5);
    run.Same(g.destination, "%InstallPath%\\doc", "file-table", 6);
    FileEntry folder, file;
    run.Check(ReadFileEntry(t, g.entries, g.end, folder), "file-table", 7, "folder reads");
    run.Same(folder.name, "docs", "file-table", 8);
    run.Check(!EntryIsFile(folder), "file-table", 9, "folder is no file");
    // Entries lie back to back, so the folder's next must be exactly the offset where the file's
    // head was written.
    run.SameNumber(folder.next, s.fileAt, "file-table", 10);
    run.Check(ReadFileEntry(t, folder.next, g.end, file), "file-table", 11, "file reads");
    run.Same(file.name, "readme.txt", "file-table", 12);
    // For each timestamp only one half is checked (created.high 2, accessed.low 3, written.high
    // 6). Each half has a different value, so a swap of low and high would show.
    const long want[] = {1, 0x20, 2, 3, 6, 5, 0x00010002, 0x00030004, 5};
    const long got[] = {(long)file.depth, (long)file.attributes, (long)file.created.high,
                        (long)file.accessed.low, (long)file.written.high, (long)file.size,
                        (long)file.versionMS, (long)file.versionLS, (long)file.storedLength};
    for (int i = 0; i < 9; ++i) run.SameNumber(got[i], want[i], "file-table fields", i);
    run.Check(file.storedLength == 5 && memcmp(file.data, "hello", 5) == 0, "file-table", 13, "data");
    // The next offset counts the 5 stored bytes, so after the last entry it lands exactly on the
    // group end.
    run.SameNumber(file.next, g.end, "file-table", 14);
}

// Reads every entry of the first group; false at the first refusal.
inline bool ReadsWhole(const FileTableSample& s, bool& groupRead) {
    FileTableView t = s.View();
    FileGroup g;
    groupRead = ReadFileGroup(t, 12, g);
    if (!groupRead) return false;
    FileEntry e;
    // The walk moves by each entry's next offset; if entries equals the end, no entry is read and
    // the group counts as whole.
    for (DWORD at = g.entries; at < g.end; at = e.next)
        if (!ReadFileEntry(t, at, g.end, e)) return false;
    return true;
}

inline void RunFileTableRefusals(CaseRun& run) {
    // Each kind damages one fresh sample, so the cases do not affect each other.
    enum { GROUP_END_PAST_TABLE, GROUP_END_IN_HEAD, STORED_PAST_GROUP, HUGE_STORED, HEAD_CUT, NAME_CUT };
    struct Case {
        int damage;
        bool groupReads;
    } cases[] = {
        {GROUP_END_PAST_TABLE, false}, {GROUP_END_IN_HEAD, false}, {STORED_PAST_GROUP, true},
        {HUGE_STORED, true},           {HEAD_CUT, true},           {NAME_CUT, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        FileTableSample s;
        switch (c.damage) {
            // An end one byte past the table must refuse the group itself.
            case GROUP_END_PAST_TABLE: PatchFileGroupEnd(s.bytes + 12, s.size + 1); break;
            // Offset 20 is only 8 bytes after the group start, inside the group's own head, so the
            // group is refused.
            case GROUP_END_IN_HEAD: PatchFileGroupEnd(s.bytes + 12, 20); break;
            // Only the low byte changes, from 5 to 6: the data would then run one byte past the
            // group end, which equals the table end.
            case STORED_PAST_GROUP: s.bytes[s.StoredLengthAt()] = 6; break;
            // A stored length of 0xFFFFFFFF, which must be refused even if adding it to an offset
            // overflows.
            case HUGE_STORED: memset(s.bytes + s.StoredLengthAt(), 0xFF, 4); break;
            // The file's stored length sits 60 bytes into its head, so an end 20 bytes in cuts the
            // head before it is complete.
            case HEAD_CUT: PatchFileGroupEnd(s.bytes + 12, s.fileAt + 20); break;
            // The group now ends four bytes into the file entry.
            case NAME_CUT: PatchFileGroupEnd(s.bytes + 12, s.fileAt + 4); break;
        }
        bool groupRead = false;
        bool whole = ReadsWhole(s, groupRead);
        // Only the first two damages touch the group head; for the rest the group must still read
        // and the refusal must come from an entry.
        run.Check(groupRead == c.groupReads, "file-table refusal group", i, "group read or refused");
        // Every damaged sample must make the walk fail somewhere.
        run.Check(!whole, "file-table refusal", i, "damage goes unnoticed");
        ++i;
    }
    FileTableSample s;
    FileGroup g;
    // A table end of 30 falls inside the group head that starts at 12.
    FileTableView cut = {s.bytes, 12, 30};
    run.Check(!ReadFileGroup(cut, 12, g), "file-table bounds", 0, "table cut inside the head");
    // Offset 11 is one byte before the table start of 12.
    run.Check(!ReadFileGroup(s.View(), 11, g), "file-table bounds", 1, "group before the table");
    // A group starting at the table end has no room for a head.
    run.Check(!ReadFileGroup(s.View(), s.size, g), "file-table bounds", 2, "group at the end");
}

#endif
