// String lists: pointer arrays of strings owned by the list.
#include "util/strlist.h"

#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

// Stores the handle from PtrArrayCreate in l, so the result is false exactly when l stays null.
bool ListCreate(StringList& l, int grow) {
    l = PtrArrayCreate(grow);
    return l != 0;
}

// A null s is appended as a null item; otherwise the list stores its own copy, and that copy is
// released again when the append fails, so the result is the new index, or negative with nothing
// kept.
int ListAppend(StringList l, const char* s) {
    char* copy = 0;
    if (s) {
        copy = StrDuplicate(s);
        if (!copy) return -1;
    }
    int i = PtrArrayAppend(l, copy);
    if (i < 0) MemRelease(copy);
    return i;
}

// The string at i is released before PtrArraySet replaces it; an index at or past the count is
// passed on without releasing anything.
bool ListSet(StringList l, int i, const char* s) {
    if (!l || i < 0) return false;
    char* copy = 0;
    if (s) {
        copy = StrDuplicate(s);
        if (!copy) return false;
    }
    if (i < l->count) MemRelease(PtrArrayGet(l, i));
    if (!PtrArraySet(l, i, copy)) {
        MemRelease(copy);
        return false;
    }
    return true;
}

// The list's own string, not a copy: the caller must not release it, and it stays valid only until
// the item is set, removed or cleared.
char* ListGet(StringList l, int i) {
    if (!l || i < 0 || i >= l->count) return 0;
    return (char*)PtrArrayGet(l, i);
}

// The result is the removed pointer tested for null, so removing a null item also yields false.
bool ListRemove(StringList l, int i) {
    if (!l || i < 0 || i >= l->count) return false;
    void* item = PtrArrayDelete(l, i);
    MemRelease(item);
    return item != 0;
}

// Each string is released before PtrArrayDeleteAll empties the array; the list itself stays
// usable.
void ListClear(StringList l) {
    if (!l) return;
    for (int i = 0; i < l->count; ++i) MemRelease(PtrArrayGet(l, i));
    PtrArrayDeleteAll(l);
}

// Resets the handle to null, so a second call does nothing.
void ListDestroy(StringList& l) {
    if (!l) return;
    ListClear(l);
    PtrArrayDestroy(l);
    l = 0;
}

int QM_CALLBACK ListCompareCallback(void* a, void* b, long flags) { return ListCompare(a, b, flags); }

// The low byte selects the mode: 1 compares text through CompareText, any other value compares
// lengths, e.g. "ab" against "xyz" gives -1, or 1 with LIST_DESCENDING.
int ListCompare(void* a, void* b, long flags) {
    int r;
    if ((flags & 0xFF) == LIST_ALPHABETICAL)
        r = CompareText((const char*)a, (const char*)b, (flags & LIST_EXACT_CASE) != 0);
    else
        r = (int)StrLength((const char*)a) - (int)StrLength((const char*)b);
    return (flags & LIST_DESCENDING) ? -r : r;
}

void ListSort(StringList l, long flags) { PtrArraySort(l, ListCompareCallback, flags); }

// Uses only the case flag; the mode byte and LIST_DESCENDING play no part in finding.
static int QM_CALLBACK ListEqualCallback(void* key, void* item, long flags) {
    return CompareText((const char*)key, (const char*)item, (flags & LIST_EXACT_CASE) != 0);
}

int ListFind(StringList l, const char* s, int start, long flags) {
    return PtrArraySearch(l, (void*)s, start, ListEqualCallback, flags);
}

// True when some item occurs anywhere in text, compared case-sensitively; null and empty items
// never match because FindPattern refuses them.
bool ListContainsAny(StringList l, const char* text) {
    for (int i = 0; i < ListCount(l); ++i)
        if (FindPattern(text, ListGet(l, i), -1, true)) return true;
    return false;
}

// Items 0..last, each followed by a backslash with null items skipped, then tail: {"C:", "Prog"}
// with last 1 and tail "a.txt" needs 3 + 5 + 6 = 14 bytes for "C:\Prog\a.txt". Indexes past the
// count read as null.
char* ListJoinAsPath(StringList l, int last, const char* tail) {
    size_t size = StrLength(tail) + 1;
    for (int i = 0; i <= last; ++i) {
        const char* item = ListGet(l, i);
        if (item) size += StrLength(item) + 1;
    }
    char* path = (char*)MemAlloc(size);
    if (!path) return 0;
    char* end = path;
    for (int i = 0; i <= last; ++i) {
        const char* item = ListGet(l, i);
        if (!item) continue;
        size_t n = StrLength(item);
        MemMove(end, item, n);
        end[n] = '\\';
        end += n + 1;
    }
    MemMove(end, tail, StrLength(tail));
    return path;
}
