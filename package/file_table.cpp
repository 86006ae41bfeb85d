// Reading and writing the file table's groups and entries. Reads never
// trust a length or an offset: each one is compared with the bounds of the
// table or group before anything behind it is touched.
#include "package/file_table.h"

#include "util/byte_order.h"

// Stores v through StoreWord32 and returns the position just past its four bytes.
static BYTE* PutWord(BYTE* p, DWORD v) {
    StoreWord32(p, v);
    return p + 4;
}

static DWORD TextLength(const char* s) {
    DWORD n = 0;
    // A null text counts as empty, so a writer treats a missing component or name as "".
    if (s)
        while (s[n]) ++n;
    return n;
}

// Writes the text and its terminator, n + 1 bytes as the size functions count them; a null text
// becomes a lone zero byte.
static BYTE* PutText(BYTE* p, const char* s) {
    DWORD n = TextLength(s);
    for (DWORD i = 0; i < n; ++i) p[i] = (BYTE)s[i];
    p[n] = 0;
    return p + n + 1;
}

// The string at `at`, which must end before `limit`; `at` moves past it.
static const char* GetText(const BYTE* base, DWORD& at, DWORD limit) {
    // Scans only up to limit, exclusive. With no terminator there it returns null and leaves at
    // unchanged, so a name cut off by the group's or the piece's end is refused.
    for (DWORD i = at; i < limit; ++i) {
        if (base[i] == 0) {
            const char* s = (const char*)base + at;
            at = i + 1;
            return s;
        }
    }
    return 0;
}

// Copies `n` words starting at p into out.
static void GetWords(const BYTE* p, DWORD* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = LoadWord32(p + 4 * i);
}

bool ReadFileGroupHead(const BYTE* bytes, DWORD length, DWORD at, DWORD tableEnd, FileGroup& group) {
    if (length < FILE_GROUP_HEAD_SIZE) return false;
    DWORD words[4];
    GetWords(bytes, words, 4);
    group.end = words[0];
    group.overwriteMode = words[1];
    group.versionMode = words[2];
    group.shared = words[3];
    // The group must end after its own start and no later than the table, so every group moves the
    // reader forward and stays inside the table.
    if (group.end > tableEnd || group.end <= at) return false;
    // Names must lie inside both the piece and the group: with at 100, end 160 and a 4096-byte
    // piece, limit is 60, so both names must end before byte 60 of the piece.
    DWORD limit = group.end - at < length ? group.end - at : length;
    DWORD cursor = FILE_GROUP_HEAD_SIZE;
    group.component = GetText(bytes, cursor, limit);
    if (!group.component) return false;
    group.destination = GetText(bytes, cursor, limit);
    if (!group.destination) return false;
    // The cursor counts from the piece; adding at turns it back into a package offset.
    group.entries = at + cursor;
    return true;
}

bool ReadFileGroup(const FileTableView& table, DWORD at, FileGroup& group) {
    if (at < table.begin || at >= table.end) return false;
    return ReadFileGroupHead(table.package + at, table.end - at, at, table.end, group);
}

bool ReadFileEntryHead(const BYTE* bytes, DWORD length, DWORD at, DWORD groupEnd, FileEntry& entry) {
    if (at >= groupEnd) return false;
    DWORD room = groupEnd - at;  // the entry, its data included, lies in here
    DWORD limit = room < length ? room : length;
    DWORD cursor = 0;
    entry.name = GetText(bytes, cursor, limit);
    // GetText leaves cursor at most limit, so the subtraction cannot wrap; the five bytes are the
    // depth word and the flags byte.
    if (!entry.name || limit - cursor < 5) return false;
    entry.depth = LoadWord32(bytes + cursor);
    entry.flags = bytes[cursor + 4];
    entry.data = 0;
    cursor += 5;
    // A folder entry has no data head: the next entry follows its flags, and its file fields are
    // left as they were.
    if (!EntryIsFile(entry)) {
        entry.next = at + cursor;
        return true;
    }
    if (limit - cursor < FILE_ENTRY_DATA_HEAD) return false;
    DWORD w[12];
    GetWords(bytes + cursor, w, 12);
    entry.attributes = w[0];
    entry.created = {w[1], w[2]};
    entry.accessed = {w[3], w[4]};
    entry.written = {w[5], w[6]};
    entry.sizeHigh = w[7];
    entry.size = w[8];
    entry.versionMS = w[9];
    entry.versionLS = w[10];
    entry.storedLength = w[11];
    cursor += FILE_ENTRY_DATA_HEAD;
    // The data is checked against the group, not the piece, as room - cursor, which cannot wrap,
    // so the sum cannot overflow. Example: at 200, group end 300, name "a": cursor 55, room 100,
    // so at most 45 bytes and next at most 300.
    if (entry.storedLength > room - cursor) return false;
    entry.next = at + cursor + entry.storedLength;
    return true;
}

bool ReadFileEntry(const FileTableView& table, DWORD at, DWORD groupEnd, FileEntry& entry) {
    if (groupEnd > table.end || at < table.begin || at >= groupEnd) return false;
    if (!ReadFileEntryHead(table.package + at, groupEnd - at, at, groupEnd, entry)) return false;
    // The data pointer is set only here, where the whole package is in memory; it starts right
    // after the head.
    if (EntryIsFile(entry)) entry.data = table.package + EntryDataAt(entry);
    return true;
}

static bool IsForbidden(BYTE c) {
    for (const char* p = "\\/:*?\"<>|"; *p; ++p)
        if (c == (BYTE)*p) return true;
    return false;
}

// Names Windows refuses to create, or would create under another name:
// devices (with or without an extension), a trailing dot or blank,
// characters no file name may hold, and anything that would leave the
// entry's folder.
bool NameCannotExist(const char* name) {
    static const char kDevices[][5] = {"CON", "PRN", "AUX", "NUL", "COM", "LPT"};
    DWORD n = TextLength(name);
    if (!n || name[n - 1] == '.' || name[n - 1] == ' ') return true;
    for (DWORD i = 0; i < n; ++i) {
        BYTE c = (BYTE)name[i];
        if (c < 32 || IsForbidden(c)) return true;
    }
    // The stem is everything before the first dot, so "nul.txt" matches a device while "console"
    // does not.
    DWORD stem = 0;
    while (stem < n && name[stem] != '.') ++stem;
    for (int d = 0; d < 6; ++d) {
        DWORD k = d < 4 ? 3 : 4;
        if (stem != k) continue;
        bool same = true;
        // Clearing bit 5 upper-cases ASCII letters: "com3" has a stem of 4, C, O and M match at d
        // = 4, and 3 lies in 1..9, so it is refused; "COM0" is not.
        for (DWORD i = 0; i < 3; ++i) same = same && (name[i] & ~0x20) == kDevices[d][i];
        if (same && (d < 4 || (name[3] >= '1' && name[3] <= '9'))) return true;
    }
    return false;
}

DWORD FileGroupHeadSize(const FileGroup& group) {
    return FILE_GROUP_HEAD_SIZE + TextLength(group.component) + 1 +
           TextLength(group.destination) + 1;
}

// Five head words, the last always zero, then both names; the count matches FileGroupHeadSize for
// the same group.
DWORD WriteFileGroupHead(BYTE* out, const FileGroup& group) {
    BYTE* p = PutWord(out, group.end);
    p = PutWord(p, group.overwriteMode);
    p = PutWord(p, group.versionMode);
    p = PutWord(p, group.shared);
    p = PutWord(p, 0);
    p = PutText(p, group.component);
    p = PutText(p, group.destination);
    return (DWORD)(p - out);
}

// The end is the head's first word, so it can be patched in place once the group is complete.
void PatchFileGroupEnd(BYTE* groupHead, DWORD end) { PutWord(groupHead, end); }

DWORD FileEntryHeadSize(const FileEntry& entry) {
    DWORD n = TextLength(entry.name) + 1 + 5;
    return EntryIsFile(entry) ? n + FILE_ENTRY_DATA_HEAD : n;
}

DWORD WriteFileEntryHead(BYTE* out, const FileEntry& entry) {
    BYTE* p = PutText(out, entry.name);
    p = PutWord(p, entry.depth);
    *p++ = entry.flags;
    if (EntryIsFile(entry)) {
        const DWORD w[12] = {entry.attributes,   entry.created.low,  entry.created.high,
                             entry.accessed.low, entry.accessed.high, entry.written.low,
                             entry.written.high, entry.sizeHigh,      entry.size,
                             entry.versionMS,    entry.versionLS,     entry.storedLength};
        // The twelve words go out in the order ReadFileEntryHead reads back into w[0..11], 48
        // bytes in all.
        for (DWORD v : w) p = PutWord(p, v);
    }
    return (DWORD)(p - out);
}
