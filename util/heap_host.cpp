// The private heap on the host: blocks from malloc, registered so that
// releasing a pointer the heap does not own is ignored as on Windows.
#include "util/heap.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {
struct HostHeap {
    std::mutex lock;
    std::unordered_map<const void*, size_t> blocks;
    bool started = false;
};
// Created once and never deleted, so the heap stays usable even in code that runs during static
// destruction.
HostHeap& TheHeap() {
    static HostHeap* heap = new HostHeap;
    return *heap;
}
}  // namespace

bool HeapStart() {
    std::lock_guard<std::mutex> g(TheHeap().lock);
    TheHeap().started = true;
    return true;
}

// Frees every block still registered, as destroying the Windows heap frees all its blocks.
void HeapFinish() {
    HostHeap& h = TheHeap();
    std::lock_guard<std::mutex> g(h.lock);
    for (auto& b : h.blocks) free(const_cast<void*>(b.first));
    h.blocks.clear();
    h.started = false;
}

bool HeapExists() { return TheHeap().started; }

// A zero-size request still gets a distinct one-byte block while its registered size stays 0;
// calloc supplies the zero filling the header promises.
void* MemAlloc(size_t n) {
    HostHeap& h = TheHeap();
    void* p = calloc(1, n ? n : 1);
    if (!p) return 0;
    std::lock_guard<std::mutex> g(h.lock);
    h.blocks[p] = n;
    return p;
}

// Only a pointer found in the map is freed; it is erased under the lock before the free, so
// releasing it a second time finds nothing and does nothing.
void MemRelease(const void* p) {
    if (!p) return;
    HostHeap& h = TheHeap();
    {
        std::lock_guard<std::mutex> g(h.lock);
        if (!h.blocks.erase(p)) return;
    }
    free(const_cast<void*>(p));
}

// Moves the data to a new zero-filled block and copies the smaller of the two sizes, so growing a
// 4-byte block to 10 leaves bytes 4 to 9 zero. An unregistered p yields null and is left alone,
// and a failed allocation also keeps p.
void* MemResize(void* p, size_t n) {
    if (n == 0) {
        MemRelease(p);
        return 0;
    }
    if (!p) return MemAlloc(n);
    HostHeap& h = TheHeap();
    size_t old;
    {
        std::lock_guard<std::mutex> g(h.lock);
        auto it = h.blocks.find(p);
        if (it == h.blocks.end()) return 0;
        old = it->second;
    }
    void* q = MemAlloc(n);
    if (!q) return 0;
    memcpy(q, p, old < n ? old : n);
    MemRelease(p);
    return q;
}
