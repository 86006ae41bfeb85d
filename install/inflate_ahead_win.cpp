// The helper thread of the file phase: one job at a time, each on a thread of
// its own, so nothing lingers between jobs.
#include "install/inflate_ahead.h"

#include "package/decompress.h"
#include "util/heap.h"

enum : DWORD {
    AHEAD_MIN_SIZE = 256 * 1024,
    AHEAD_MAX_SIZE = 64 * 1024 * 1024,
};

struct AheadJob {
    const BYTE* data;  // identifies the entry: its stored data in the view
    DWORD storedLength;
    DWORD size;
    BYTE* buffer;
    HANDLE thread;
};

static constinit AheadJob job = {};

bool WorthInflatingAhead(const FileEntry& entry) {
    return EntryIsFile(entry) && (entry.flags & ENTRY_COMPRESSED) && entry.size >= AHEAD_MIN_SIZE &&
           entry.size <= AHEAD_MAX_SIZE;
}

static DWORD WINAPI Inflate(void*) {
    Decompress(job.data, (LONG)job.storedLength, job.buffer, job.size, 0, 0);
    return 0;
}

void InflateAhead(const FileEntry& entry) {
    if (job.thread || !WorthInflatingAhead(entry)) return;
    BYTE* buffer = (BYTE*)MemAlloc(entry.size);
    if (!buffer) return;
    job = AheadJob{entry.data, entry.storedLength, entry.size, buffer, 0};
    DWORD id;
    job.thread = CreateThread(0, 0, Inflate, 0, 0, &id);
    if (!job.thread) {
        MemRelease(buffer);
        job = AheadJob{};
    }
}

static BYTE* Finish() {
    WaitForSingleObject(job.thread, INFINITE);
    CloseHandle(job.thread);
    BYTE* buffer = job.buffer;
    job = AheadJob{};
    return buffer;
}

BYTE* TakeInflated(const FileEntry& entry) {
    if (!job.thread || job.data > entry.data) return 0;
    bool forEntry = job.data == entry.data;
    BYTE* buffer = Finish();
    if (forEntry) return buffer;
    MemRelease(buffer);
    return 0;
}

void DiscardInflated() {
    if (job.thread) MemRelease(Finish());
}
