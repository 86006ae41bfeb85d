// The private heap on Windows: one growable heap, every block zero-filled.
#include "util/heap.h"

static HANDLE privateHeap;

bool HeapStart() {
    if (!privateHeap) privateHeap = HeapCreate(0, 0, 0);
    return privateHeap != 0;
}

void HeapFinish() {
    if (privateHeap) HeapDestroy(privateHeap);
    privateHeap = 0;
}

bool HeapExists() { return privateHeap != 0; }

void* MemAlloc(size_t n) {
    if (!privateHeap) return 0;
    return HeapAlloc(privateHeap, HEAP_ZERO_MEMORY, n);
}

void MemRelease(const void* p) {
    // HeapValidate rejects literals, static buffers and pointers into the
    // middle of a block, which makes releasing them harmless.
    if (!p || !privateHeap || !HeapValidate(privateHeap, 0, p)) return;
    HeapFree(privateHeap, 0, (void*)p);
}

void* MemResize(void* p, size_t n) {
    if (n == 0) {
        if (p && privateHeap) HeapFree(privateHeap, 0, p);
        return 0;
    }
    if (!p) return MemAlloc(n);
    return HeapReAlloc(privateHeap, HEAP_ZERO_MEMORY, p, n);
}
