// The helper thread of the file phase: one job at a time, each on a thread of
// its own, so nothing lingers between jobs.
#include "install/inflate_ahead.h"

#include "install/program_view.h"
#include "package/decompress.h"
#include "util/heap.h"

enum : DWORD {
    AHEAD_MIN_SIZE = 256 * 1024,
    AHEAD_MAX_SIZE = 64 * 1024 * 1024,
};

struct AheadJob {
    DWORD dataAt;  // identifies the entry: where its stored data begins
    const BYTE* view;  // the helper's own view of the stored data
    const BYTE* data;
    DWORD storedLength;
    DWORD size;
    BYTE* buffer;
    HANDLE thread;
};

static constinit AheadJob job = {};

bool WorthInflatingAhead(const FileEntry& entry) {
    return EntryIsFile(entry) && (entry.flags & ENTRY_COMPRESSED) && entry.size >= AHEAD_MIN_SIZE &&
           entry.size <= AHEAD_MAX_SIZE && entry.storedLength <= AHEAD_MAX_SIZE;
}

static DWORD WINAPI Inflate(void*) {
    Decompress(job.data, (LONG)job.storedLength, job.buffer, job.size, 0, 0);
    return 0;
}

static void Clear() {
    if (job.view) UnmapViewOfFile(job.view);
    job = AheadJob{};
}

void InflateAhead(const FileEntry& entry, HANDLE mapping, DWORD fileOffset) {
    if (job.thread || !WorthInflatingAhead(entry)) return;
    DWORD from = fileOffset - fileOffset % VIEW_GRANULE;
    const BYTE* view = (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, from,
                                                  fileOffset - from + entry.storedLength);
    BYTE* buffer = view ? (BYTE*)MemAlloc(entry.size) : 0;
    job = AheadJob{EntryDataAt(entry), view, view + (fileOffset - from), entry.storedLength, entry.size, buffer, 0};
    DWORD id;
    if (buffer) job.thread = CreateThread(0, 0, Inflate, 0, 0, &id);
    if (!job.thread) {
        MemRelease(buffer);
        Clear();
    }
}

static BYTE* Finish() {
    WaitForSingleObject(job.thread, INFINITE);
    CloseHandle(job.thread);
    BYTE* buffer = job.buffer;
    Clear();
    return buffer;
}

BYTE* TakeInflated(const FileEntry& entry) {
    if (!job.thread || job.dataAt > EntryDataAt(entry)) return 0;
    bool forEntry = job.dataAt == EntryDataAt(entry);
    BYTE* buffer = Finish();
    if (forEntry) return buffer;
    MemRelease(buffer);
    return 0;
}

void DiscardInflated() {
    if (job.thread) MemRelease(Finish());
}
