// Block helpers shared by both heaps.
#include "util/heap.h"

// Null counts as length 0.
size_t StrLength(const char* s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

// Copies forward when the target lies below the source and backward otherwise, so overlapping
// ranges move intact.
void MemMove(void* dst, const void* src, size_t n) {
    char* d = (char*)dst;
    const char* s = (const char*)src;
    if (d == s || n == 0) return;
    if (d < s) {
        for (size_t i = 0; i < n; ++i) d[i] = s[i];
    } else {
        for (size_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
    }
}

// The terminator and the extra bytes are already zero because the heap zero-fills, so only the
// characters are copied; a null s yields an empty string and a failed allocation yields null.
char* StrDuplicate(const char* s, size_t extra) {
    size_t n = StrLength(s);
    char* p = (char*)MemAlloc(n + extra + 1);
    if (p && n) MemMove(p, s, n);
    return p;
}
