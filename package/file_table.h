// The file table of a setup package: file groups, each with its destination
// folder and copy rules, followed by folder and file entries. The install
// worker reads it in place from the mapped program; the package builder
// writes it. Every offset here is relative to the package start, like the
// package header's own offsets, and every read is checked against the
// table's end, because the bytes come from a file that may be damaged.
#ifndef QM_PACKAGE_FILE_TABLE_H
#define QM_PACKAGE_FILE_TABLE_H

#include "util/platform.h"

enum {
    FILE_GROUP_HEAD_SIZE = 20,  // end, overwrite, version, shared, reserved
    FILE_ENTRY_DATA_HEAD = 48,  // attributes .. stored length of a file entry
    ENTRY_IS_FILE = 1,          // flags bit 0: file (clear: folder)
    ENTRY_COMPRESSED = 2,       // flags bit 1: the data is a zlib stream
};

// Overwrite modes of a group: when an existing file is replaced.
enum {
    OVERWRITE_ALWAYS = 0,
    OVERWRITE_IF_NEWER = 1,
    OVERWRITE_IF_NOT_OLDER = 2,
    OVERWRITE_IF_OLDER = 3,
    OVERWRITE_NEVER = 4,
};

// Version modes of a group: which of time and version decide.
enum {
    VERSION_MODE_TIME = 0,
    VERSION_MODE_VERSION = 1,
    VERSION_MODE_BOTH = 2,
    VERSION_MODE_IGNORE = 3,
};

// A FILETIME, spelled out so the host can use it too.
struct PackedTime {
    DWORD low;
    DWORD high;
};

struct FileGroup {
    DWORD end;  // where the next group begins
    DWORD overwriteMode;
    DWORD versionMode;
    DWORD shared;
    const char* component;    // "" for none
    const char* destination;  // with variables and placeholders unexpanded
    DWORD entries;            // offset of the first entry (reading only)
};

struct FileEntry {
    const char* name;
    DWORD depth;
    BYTE flags;
    // File entries only:
    DWORD attributes;
    PackedTime created;
    PackedTime accessed;
    PackedTime written;
    DWORD sizeHigh;
    DWORD size;  // bytes written at installation (unpacked size)
    DWORD versionMS;
    DWORD versionLS;
    DWORD storedLength;
    const BYTE* data;  // storedLength bytes
    DWORD next;        // offset of the following entry (reading only)
};

inline bool EntryIsFile(const FileEntry& e) { return (e.flags & ENTRY_IS_FILE) != 0; }
// Offset of a file entry's stored data from the package start.
inline DWORD EntryDataAt(const FileEntry& e) { return e.next - e.storedLength; }

// The table as it lies in memory: package points at the package start, the
// table spans [begin, end) of it (the package header's words 0 and 1).
struct FileTableView {
    const BYTE* package;
    DWORD begin;
    DWORD end;
};

// Reads the group that starts at `at`. False when its head, names or end lie
// outside the table or its end lies before its first entry.
bool ReadFileGroup(const FileTableView& table, DWORD at, FileGroup& group);
// Reads the entry at `at` of a group ending at groupEnd. False when any part
// of it, its data included, lies outside the group.
bool ReadFileEntry(const FileTableView& table, DWORD at, DWORD groupEnd, FileEntry& entry);

// The same reads from a piece of the package that holds bytes [at, at +
// length): names and heads must lie inside it, while an entry's data only
// has to lie inside its group (data stays null; EntryDataAt says where).
bool ReadFileGroupHead(const BYTE* bytes, DWORD length, DWORD at, DWORD tableEnd, FileGroup& group);
bool ReadFileEntryHead(const BYTE* bytes, DWORD length, DWORD at, DWORD groupEnd, FileEntry& entry);

// True for an entry name no file or folder on Windows can have: a device
// name (CON, PRN, AUX, NUL, COM1..9, LPT1..9, with or without extension), a
// name ending in a dot or a blank, an empty name, or one holding a path
// separator, a colon, a wildcard or a control character.
bool NameCannotExist(const char* name);

// Writing: the sizes first, so the caller can place everything, then the
// bytes. The group's end is patched in when the group is complete.
DWORD FileGroupHeadSize(const FileGroup& group);
DWORD WriteFileGroupHead(BYTE* out, const FileGroup& group);
void PatchFileGroupEnd(BYTE* groupHead, DWORD end);
// Size and bytes of an entry without its stored data (which follows it).
DWORD FileEntryHeadSize(const FileEntry& entry);
DWORD WriteFileEntryHead(BYTE* out, const FileEntry& entry);

#endif
