// Open-addressing hash index over a string list, keyed by the case-folded
// text of each item.
#include "install/line_index.h"

#include "util/charcase.h"
#include "util/heap.h"

// FNV-1a over the case-folded bytes. Folding a copy at once keeps the system
// call count at one per line.
static DWORD FoldedHash(const char* text) {
    DWORD hash = 2166136261u;
    char* folded = StrDuplicate(text ? text : "");
    if (!folded) return hash;
    UpperInPlace(folded);
    // Upper-casing before hashing gives lines that differ only in case the same hash, so the
    // case-insensitive comparison in LineIndexFind gets to see them.
    for (const unsigned char* p = (const unsigned char*)folded; *p; ++p) hash = (hash ^ *p) * 16777619u;
    MemRelease(folded);
    return hash;
}

static void PlaceSlot(LineIndexSlot* slots, DWORD capacity, LineIndexSlot slot) {
    // The capacity is a power of two, so the mask works as a modulo. With linear probing, a load
    // of at most one half guarantees a free slot and ends the loop.
    DWORD at = slot.hash & (capacity - 1);
    while (slots[at].item) at = (at + 1) & (capacity - 1);
    slots[at] = slot;
}

// Keeps the load at most one half.
static bool Reserve(LineIndex& index, DWORD items) {
    // For example, 33 items in 64 slots need 66 > 64, so the capacity doubles to 128.
    if (index.capacity && items * 2 <= index.capacity) return true;
    DWORD capacity = index.capacity ? index.capacity : 64;
    while (items * 2 > capacity) capacity *= 2;
    LineIndexSlot* slots = (LineIndexSlot*)MemAlloc(capacity * sizeof(LineIndexSlot));
    if (!slots) return false;
    // Slot positions depend on the capacity, so every used slot is placed again.
    for (DWORD i = 0; i < index.capacity; ++i)
        if (index.slots[i].item) PlaceSlot(slots, capacity, index.slots[i]);
    MemRelease(index.slots);
    index.slots = slots;
    index.capacity = capacity;
    return true;
}

static bool CatchUp(LineIndex& index, StringList list) {
    if (index.list != list || ListCount(list) < index.indexed) {
        LineIndexRelease(index);
        index.list = list;
    }
    int count = ListCount(list);
    // The extra 1 leaves room for the line a caller appends after a miss.
    if (!Reserve(index, (DWORD)count + 1)) return false;
    for (; index.indexed < count; ++index.indexed) {
        // The stored item is the list index plus 1, so that 0 marks a free slot.
        LineIndexSlot slot = {FoldedHash(ListGet(list, index.indexed)), (DWORD)index.indexed + 1};
        PlaceSlot(index.slots, index.capacity, slot);
    }
    return true;
}

int LineIndexFind(LineIndex& index, StringList list, const char* line) {
    // When the slots cannot be allocated, the list's own search is used instead.
    if (!CatchUp(index, list)) return ListFind(list, line, 0, 0);
    DWORD hash = FoldedHash(line);
    int first = -1;
    // Rehashing copies slots in slot order, not list order, so a probe chain is not sorted by
    // item. The loop therefore runs to a free slot and keeps the smallest match.
    for (DWORD at = hash & (index.capacity - 1); index.slots[at].item;
         at = (at + 1) & (index.capacity - 1)) {
        const LineIndexSlot& slot = index.slots[at];
        int item = (int)slot.item - 1;
        if (slot.hash == hash && (first < 0 || item < first) &&
            CompareText(ListGet(list, item), line, false) == 0)
            first = item;
    }
    return first;
}

// An index left like this is rebuilt from item 0 on its next look-up.
void LineIndexRelease(LineIndex& index) {
    MemRelease(index.slots);
    index.slots = 0;
    index.capacity = 0;
    index.indexed = 0;
    index.list = 0;
}
