// Pointer arrays and record arrays. On Windows they are the common-controls
// library's dynamic arrays, bound by ordinal at start-up; on the host a small
// container of our own behaves the same way. Either way the item count is the
// first 32-bit word of the header and callers read it directly.
#ifndef QM_UTIL_ARRAYS_H
#define QM_UTIL_ARRAYS_H

#include "util/platform.h"

struct ArrayHeader {
    int count;
};
typedef ArrayHeader* PtrArray;
typedef ArrayHeader* RecArray;

// Item comparator for search and sort: (a, b, flags) -> <0, 0, >0.
typedef int(QM_CALLBACK* ArrayCompare)(void* a, void* b, long flags);

// Loads the library and takes all 21 entry points; false (and nothing bound)
// when the library or any entry point is missing.
bool BindArrayFunctions();
void ReleaseArrayFunctions();
bool ArrayFunctionsBound();

PtrArray PtrArrayCreate(int grow);
void PtrArrayDestroy(PtrArray a);
int PtrArrayAppend(PtrArray a, void* p);      // index, or -1
bool PtrArraySet(PtrArray a, int i, void* p);  // grows with null items
void* PtrArrayGet(PtrArray a, int i);          // null out of range
void* PtrArrayDelete(PtrArray a, int i);       // the removed item
void PtrArrayDeleteAll(PtrArray a);
// Linear search from start; index of the first item comparing 0, or -1.
int PtrArraySearch(PtrArray a, void* key, int start, ArrayCompare cmp, long flags);
// Stable sort.
void PtrArraySort(PtrArray a, ArrayCompare cmp, long flags);

RecArray RecArrayCreate(int recordSize, int grow);
void RecArrayDestroy(RecArray a);
int RecArrayAppend(RecArray a, const void* record);  // index, or -1
void* RecArrayItem(RecArray a, int i);               // null out of range

inline int ArrayCount(ArrayHeader* a) { return a ? a->count : 0; }

#endif
