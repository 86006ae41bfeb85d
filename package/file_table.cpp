// Reading and writing the file table's groups and entries. Reads never
// trust a length or an offset: each one is compared with the bounds of the
// table or group before anything behind it is touched.
#include "package/file_table.h"

#include "util/byte_order.h"

static BYTE* PutWord(BYTE* p, DWORD v) {
    StoreWord32(p, v);
    return p + 4;
}

static DWORD TextLength(const char* s) {
    DWORD n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

static BYTE* PutText(BYTE* p, const char* s) {
    DWORD n = TextLength(s);
    for (DWORD i = 0; i < n; ++i) p[i] = (BYTE)s[i];
    p[n] = 0;
    return p + n + 1;
}

// The string at `at`, which must end before `limit`; `at` moves past it.
static const char* GetText(const BYTE* base, DWORD& at, DWORD limit) {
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

bool ReadFileGroup(const FileTableView& table, DWORD at, FileGroup& group) {
    if (at < table.begin || at >= table.end || table.end - at < FILE_GROUP_HEAD_SIZE)
        return false;
    const BYTE* p = table.package + at;
    DWORD words[4];
    GetWords(p, words, 4);
    group.end = words[0];
    group.overwriteMode = words[1];
    group.versionMode = words[2];
    group.shared = words[3];
    if (group.end > table.end) return false;
    DWORD cursor = at + FILE_GROUP_HEAD_SIZE;
    group.component = GetText(table.package, cursor, group.end);
    if (!group.component) return false;
    group.destination = GetText(table.package, cursor, group.end);
    if (!group.destination) return false;
    group.entries = cursor;
    return true;
}

bool ReadFileEntry(const FileTableView& table, DWORD at, DWORD groupEnd, FileEntry& entry) {
    if (groupEnd > table.end || at < table.begin || at >= groupEnd) return false;
    DWORD cursor = at;
    entry.name = GetText(table.package, cursor, groupEnd);
    if (!entry.name || groupEnd - cursor < 5) return false;
    entry.depth = LoadWord32(table.package + cursor);
    entry.flags = table.package[cursor + 4];
    cursor += 5;
    if (!EntryIsFile(entry)) {
        entry.next = cursor;
        return true;
    }
    if (groupEnd - cursor < FILE_ENTRY_DATA_HEAD) return false;
    DWORD w[12];
    GetWords(table.package + cursor, w, 12);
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
    if (entry.storedLength > groupEnd - cursor) return false;
    entry.data = table.package + cursor;
    entry.next = cursor + entry.storedLength;
    return true;
}

DWORD FileGroupHeadSize(const FileGroup& group) {
    return FILE_GROUP_HEAD_SIZE + TextLength(group.component) + 1 +
           TextLength(group.destination) + 1;
}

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
        for (DWORD v : w) p = PutWord(p, v);
    }
    return (DWORD)(p - out);
}
