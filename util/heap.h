// The private heap: every run-time string and buffer comes from here, zero
// filled, so a fresh block is always a valid empty string. Releasing memory the
// heap does not own (a literal, a pointer into a block, null) does nothing.
#ifndef QM_UTIL_HEAP_H
#define QM_UTIL_HEAP_H

#include "util/platform.h"

// Creates the heap unless it exists; false with the system's error otherwise.
bool HeapStart();
// Destroys the heap and with it everything still allocated.
void HeapFinish();
bool HeapExists();

void* MemAlloc(size_t n);
void MemRelease(const void* p);
// n = 0 frees p (no validity test) and yields null; null p allocates.
void* MemResize(void* p, size_t n);
void MemMove(void* dst, const void* src, size_t n);

// A new block of length(s) + extra + 1 bytes holding s.
char* StrDuplicate(const char* s, size_t extra = 0);
size_t StrLength(const char* s);

#endif
