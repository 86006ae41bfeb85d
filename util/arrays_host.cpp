// Pointer and record arrays on the host: a small container of our own with the
// item count as the header's first word, behaving like the Windows arrays
// (append returns the index, set past the end grows with null items, sort is
// stable).
#include "util/arrays.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
// The header is the first member, so the pointer handed out is the object's own address and P
// casts it back; callers read the count from it without knowing this type.
struct HostPtrArray {
    ArrayHeader header;  // first: callers read the count from here
    std::vector<void*> items;
};
// Records sit back to back in bytes, record i starting at i * recordSize; RecArrayAppend keeps
// header.count itself rather than through Sync.
struct HostRecArray {
    ArrayHeader header;
    int recordSize;
    std::vector<char> bytes;
};
HostPtrArray* P(PtrArray a) { return reinterpret_cast<HostPtrArray*>(a); }
HostRecArray* R(RecArray a) { return reinterpret_cast<HostRecArray*>(a); }
// Every change to items must end here, because callers read header.count directly, never the
// vector's size.
void Sync(HostPtrArray* a) { a->header.count = (int)a->items.size(); }
}  // namespace

bool BindArrayFunctions() { return true; }
void ReleaseArrayFunctions() {}
bool ArrayFunctionsBound() { return true; }

// The grow hint matters only to the Windows arrays; the vector grows on its own.
PtrArray PtrArrayCreate(int) {
    HostPtrArray* a = new HostPtrArray;
    a->header.count = 0;
    return &a->header;
}
void PtrArrayDestroy(PtrArray a) { delete P(a); }
// The new item's index is the count minus one, so the first append into an empty array returns 0.
int PtrArrayAppend(PtrArray a, void* p) {
    if (!a) return -1;
    P(a)->items.push_back(p);
    Sync(P(a));
    return a->count - 1;
}
// Setting index 5 in an array of 2 resizes it to 6, fills indexes 2 to 4 with null, and the count
// becomes 6.
bool PtrArraySet(PtrArray a, int i, void* p) {
    if (!a || i < 0) return false;
    std::vector<void*>& v = P(a)->items;
    if ((size_t)i >= v.size()) v.resize((size_t)i + 1, nullptr);
    v[(size_t)i] = p;
    Sync(P(a));
    return true;
}
void* PtrArrayGet(PtrArray a, int i) {
    if (!a || i < 0 || i >= a->count) return nullptr;
    return P(a)->items[(size_t)i];
}
// Later items shift down by one, so any index a caller holds past i now names the next item.
void* PtrArrayDelete(PtrArray a, int i) {
    if (!a || i < 0 || i >= a->count) return nullptr;
    std::vector<void*>& v = P(a)->items;
    void* p = v[(size_t)i];
    v.erase(v.begin() + i);
    Sync(P(a));
    return p;
}
void PtrArrayDeleteAll(PtrArray a) {
    if (!a) return;
    P(a)->items.clear();
    Sync(P(a));
}
// The key is the comparator's first argument and each item its second; a start at or past the
// count leaves the loop empty and yields -1.
int PtrArraySearch(PtrArray a, void* key, int start, ArrayCompare cmp, long flags) {
    if (!a || start < 0) return -1;
    for (int i = start; i < a->count; ++i)
        if (cmp(key, P(a)->items[(size_t)i], flags) == 0) return i;
    return -1;
}
// std::stable_sort needs a strict less-than, so only a negative result puts x before y and items
// comparing 0 keep their order; the count is unchanged, so no Sync.
void PtrArraySort(PtrArray a, ArrayCompare cmp, long flags) {
    if (!a) return;
    std::vector<void*>& v = P(a)->items;
    std::stable_sort(v.begin(), v.end(), [&](void* x, void* y) { return cmp(x, y, flags) < 0; });
}

RecArray RecArrayCreate(int recordSize, int) {
    HostRecArray* a = new HostRecArray;
    a->header.count = 0;
    a->recordSize = recordSize;
    return &a->header;
}
void RecArrayDestroy(RecArray a) { delete R(a); }
// Exactly recordSize bytes are copied from record; the post-increment returns the new record's
// index.
int RecArrayAppend(RecArray a, const void* record) {
    if (!a) return -1;
    HostRecArray* r = R(a);
    size_t at = r->bytes.size();
    r->bytes.resize(at + (size_t)r->recordSize);
    memcpy(&r->bytes[at], record, (size_t)r->recordSize);
    return a->count++;
}
// The pointer leads into the vector's storage, so a later append that reallocates it leaves the
// pointer dangling.
void* RecArrayItem(RecArray a, int i) {
    if (!a || i < 0 || i >= a->count) return nullptr;
    return &R(a)->bytes[(size_t)i * (size_t)R(a)->recordSize];
}
