// The helpers of the file phase: two threads, started with the first queued
// file, that take the queued files in queue order. Three buffers let both
// helpers inflate while the worker writes from the third; a buffer is kept
// for the next file that fits it, and all of them together stay within a
// budget, so a package of large files never holds more than that.
#include "install/inflate_ahead.h"

#include "install/program_view.h"
#include "package/decompress.h"
#include "util/heap.h"

enum : DWORD {
    AHEAD_MIN_SIZE = 256 * 1024,
    AHEAD_MAX_SIZE = 64 * 1024 * 1024,
    AHEAD_BUDGET = 96 * 1024 * 1024,  // all buffers together, at most
    INPUT_STRETCH = 1024 * 1024,      // input inflated between looks at a drop
    HELPERS = 2,
    SLOTS = HELPERS + 1,
};

struct Slot {
    DWORD dataAt;       // identifies the entry: where its stored data begins
    const BYTE* view;   // the helper's own view of the stored data
    const BYTE* data;
    DWORD storedLength;
    DWORD size;
    DWORD produced;
    bool inflated;      // false when zlib could not start
    LONG dropped;       // the worker no longer wants the data
    BYTE* buffer;       // kept from file to file
    DWORD capacity;
    HANDLE done;        // set when the helper has finished with the file
};

struct Helpers {
    Slot slots[SLOTS];
    DWORD first;        // number of the oldest queued file (slot: number % SLOTS)
    DWORD queued;       // number the next queued file gets
    LONG claimed;       // how many the helpers have taken, in queue order
    HANDLE work;        // counts the queued files no helper has taken yet
    HANDLE threads[HELPERS];
    LONG quit;
    int usable;         // 0: not asked yet, 1: yes, -1: no
    DWORD budget;
};

static constinit Helpers h = {};

// Several processors and a system of the NT family: on 9x and on one
// processor the worker inflates alone, as the memory is better kept. A
// machine with little memory keeps a smaller budget.
bool HelpersUsable() {
    if (!h.usable) {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        MEMORYSTATUS memory = {sizeof memory, 0, 0, 0, 0, 0, 0, 0};
        GlobalMemoryStatus(&memory);
        h.budget = memory.dwTotalPhys / 4 < AHEAD_BUDGET ? memory.dwTotalPhys / 4 : AHEAD_BUDGET;
        h.usable = !(GetVersion() & 0x80000000) && system.dwNumberOfProcessors > 1 ? 1 : -1;
    }
    return h.usable > 0;
}

bool WorthInflatingAhead(const FileEntry& entry) {
    return EntryIsFile(entry) && (entry.flags & ENTRY_COMPRESSED) && entry.size >= AHEAD_MIN_SIZE &&
           entry.size <= AHEAD_MAX_SIZE && entry.storedLength <= AHEAD_MAX_SIZE && HelpersUsable() &&
           entry.size <= h.budget;
}

// ---- the helpers' side ----------------------------------------------------------

// The output goes straight into the slot's buffer: each stretch zlib made
// moves the place for the next one.
static bool Advance(void* context, const BYTE*, DWORD length) {
    InflateJob& job = *(InflateJob*)context;
    job.buffer += length;
    job.room -= length;
    return true;
}

static bool Dropped(Slot& s) { return __atomic_load_n(&s.dropped, __ATOMIC_ACQUIRE) != 0; }

static void Inflate(Slot& s) {
    InflateJob job = {0, s.buffer, s.size, s.size, 0, false, Advance, 0, {}, 0};
    job.context = &job;
    s.inflated = InflateStart(job);
    for (DWORD at = 0; s.inflated && at < s.storedLength && !job.ended && !Dropped(s); at += INPUT_STRETCH) {
        DWORD n = s.storedLength - at < INPUT_STRETCH ? s.storedLength - at : INPUT_STRETCH;
        InflatePiece(job, s.data + at, n, false);
    }
    if (s.inflated) InflatePiece(job, 0, 0, true);
    s.produced = job.produced;
    InflateStop(job);
}

static DWORD WINAPI Helper(void*) {
    for (;;) {
        WaitForSingleObject(h.work, INFINITE);
        if (__atomic_load_n(&h.quit, __ATOMIC_ACQUIRE)) return 0;
        LONG number = __atomic_fetch_add(&h.claimed, 1, __ATOMIC_ACQ_REL);
        Slot& s = h.slots[number % SLOTS];
        Inflate(s);
        SetEvent(s.done);
    }
}

// ---- the worker's side ------------------------------------------------------------

static bool StartHelpers() {
    if (h.threads[0]) return true;
    h.work = CreateSemaphoreA(0, 0, SLOTS + HELPERS, 0);
    bool ready = h.work != 0;
    for (Slot& s : h.slots) ready = ready && (s.done = CreateEventA(0, TRUE, FALSE, 0)) != 0;
    DWORD id;
    // One helper is enough to go on with.
    for (DWORD i = 0; ready && i < HELPERS; ++i) h.threads[i] = CreateThread(0, 0, Helper, 0, 0, &id);
    if (h.threads[0]) return true;
    StopInflatingAhead();
    h.usable = -1;
    return false;
}

static bool IsQueued(DWORD index) { return (index + SLOTS - h.first % SLOTS) % SLOTS < h.queued - h.first; }

static DWORD BuffersHeld() {
    DWORD held = 0;
    for (Slot& s : h.slots) held += s.capacity;
    return held;
}

static void ReleaseBuffer(Slot& s) {
    MemRelease(s.buffer);
    s.buffer = 0;
    s.capacity = 0;
}

// A buffer of at least size bytes for slot index, within the budget; the
// buffers of idle slots go first when the budget is short.
static bool MakeRoom(DWORD index, DWORD size) {
    Slot& s = h.slots[index];
    if (s.capacity >= size) return true;
    ReleaseBuffer(s);
    for (DWORD i = 0; i < SLOTS && BuffersHeld() + size > h.budget; ++i)
        if (!IsQueued(i)) ReleaseBuffer(h.slots[i]);
    if (BuffersHeld() + size > h.budget) return false;
    s.buffer = (BYTE*)MemAlloc(size);
    s.capacity = s.buffer ? size : 0;
    return s.buffer != 0;
}

bool InflateAhead(const FileEntry& entry, HANDLE mapping, DWORD fileOffset) {
    DWORD index = h.queued % SLOTS;
    if (h.queued - h.first == SLOTS || !StartHelpers() || !MakeRoom(index, entry.size)) return false;
    Slot& s = h.slots[index];
    DWORD from = fileOffset - fileOffset % VIEW_GRANULE;
    s.view = (const BYTE*)MapViewOfFile(mapping, FILE_MAP_READ, 0, from, fileOffset - from + entry.storedLength);
    if (!s.view) return false;
    s.data = s.view + (fileOffset - from);
    s.dataAt = EntryDataAt(entry);
    s.storedLength = entry.storedLength;
    s.size = entry.size;
    s.produced = 0;
    s.dropped = 0;
    ResetEvent(s.done);
    ++h.queued;
    ReleaseSemaphore(h.work, 1, 0);
    return true;
}

static void DropFirst() {
    Slot& s = h.slots[h.first % SLOTS];
    __atomic_store_n(&s.dropped, 1, __ATOMIC_RELEASE);
    WaitForSingleObject(s.done, INFINITE);
    UnmapViewOfFile(s.view);
    s.view = 0;
    ++h.first;
}

void DropInflatedBefore(DWORD dataAt) {
    while (h.first != h.queued && h.slots[h.first % SLOTS].dataAt < dataAt) DropFirst();
}

const BYTE* TakeInflated(const FileEntry& entry, DWORD* produced) {
    DropInflatedBefore(EntryDataAt(entry));
    Slot& s = h.slots[h.first % SLOTS];
    if (h.first == h.queued || s.dataAt != EntryDataAt(entry)) return 0;
    WaitForSingleObject(s.done, INFINITE);
    *produced = s.produced;
    return s.inflated ? s.buffer : 0;
}

void StopInflatingAhead() {
    while (h.first != h.queued) DropFirst();
    __atomic_store_n(&h.quit, 1, __ATOMIC_RELEASE);
    if (h.work) ReleaseSemaphore(h.work, HELPERS, 0);
    for (HANDLE thread : h.threads) {
        if (!thread) continue;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    for (Slot& s : h.slots) {
        ReleaseBuffer(s);
        if (s.done) CloseHandle(s.done);
    }
    if (h.work) CloseHandle(h.work);
    int usable = h.usable;
    DWORD budget = h.budget;
    h = Helpers{};
    h.usable = usable;
    h.budget = budget;
}
