// Pointer and record arrays over the common-controls library's dynamic
// arrays, bound by ordinal because the library does not export them by name
// on every system.
#include "util/arrays.h"

namespace {
typedef void* Any;
// The fields follow kOrdinals entry for entry; the binder fills this struct as a flat row of
// pointers, so the slots typed as Any are bound as well but are not called here.
struct ArrayEntryPoints {
    Any(WINAPI* dpaCreate)(int);
    Any dpaCreateEx;
    Any dpaClone;
    BOOL(WINAPI* dpaDestroy)(Any);
    int(WINAPI* dpaInsertPtr)(Any, int, void*);
    BOOL(WINAPI* dpaSetPtr)(Any, int, void*);
    Any dpaGrow;
    void*(WINAPI* dpaGetPtr)(Any, INT_PTR);
    void*(WINAPI* dpaDeletePtr)(Any, int);
    BOOL(WINAPI* dpaDeleteAllPtrs)(Any);
    int(WINAPI* dpaSearch)(Any, void*, int, ArrayCompare, LPARAM, UINT);
    BOOL(WINAPI* dpaSort)(Any, ArrayCompare, LPARAM);
    Any dpaGetPtrIndex;
    Any(WINAPI* dsaCreate)(int, int);
    BOOL(WINAPI* dsaDestroy)(Any);
    int(WINAPI* dsaInsertItem)(Any, int, const void*);
    Any dsaSetItem;
    Any dsaGetItem;
    void*(WINAPI* dsaGetItemPtr)(Any, int);
    Any dsaDeleteItem;
    Any dsaDeleteAllItems;
};

// One ordinal per field of ArrayEntryPoints, in field order; changing one list without the other
// binds a slot to a different function.
const WORD kOrdinals[] = {328, 340, 331, 329, 334, 335, 330, 332, 336, 337, 339,
                          338, 333, 320, 321, 324, 325, 322, 323, 326, 327};
// A mismatch between the number of fields and the number of ordinals stops the build.
static_assert(sizeof(ArrayEntryPoints) == sizeof(kOrdinals) / sizeof(WORD) * sizeof(Any),
              "one entry point per ordinal");

// Shared by every array in the process and all zero until BindArrayFunctions succeeds, so the
// wrappers below need a successful bind first.
ArrayEntryPoints fn;
HMODULE library;
// The index the insert functions receive to add an item at the end rather than at a position.
const int APPEND_INDEX = 0x7FFFFFFF;

// Zeroes each slot, so a released or failed binding leaves no stale function pointer behind.
void ClearEntryPoints() {
    Any* slot = (Any*)&fn;
    for (unsigned i = 0; i < sizeof(kOrdinals) / sizeof(WORD); ++i) slot[i] = 0;
}
}  // namespace

// A call after a success loads nothing again; one missing entry point releases the library and
// clears every slot, so the binding is all or nothing.
bool BindArrayFunctions() {
    if (library) return true;
    library = LoadLibraryA("COMCTL32.DLL");
    if (!library) return false;
    Any* slot = (Any*)&fn;
    for (unsigned i = 0; i < sizeof(kOrdinals) / sizeof(WORD); ++i) {
        slot[i] = (Any)GetProcAddress(library, MAKEINTRESOURCEA(kOrdinals[i]));
        if (!slot[i]) {
            ReleaseArrayFunctions();
            return false;
        }
    }
    return true;
}

void ReleaseArrayFunctions() {
    if (library) FreeLibrary(library);
    library = 0;
    ClearEntryPoints();
}

// Bound means the library is held; the failure path of BindArrayFunctions resets it to 0.
bool ArrayFunctionsBound() { return library != 0; }

PtrArray PtrArrayCreate(int grow) { return (PtrArray)fn.dpaCreate(grow); }
void PtrArrayDestroy(PtrArray a) {
    if (a) fn.dpaDestroy(a);
}
int PtrArrayAppend(PtrArray a, void* p) { return a ? fn.dpaInsertPtr(a, APPEND_INDEX, p) : -1; }
bool PtrArraySet(PtrArray a, int i, void* p) { return a && i >= 0 && fn.dpaSetPtr(a, i, p); }
void* PtrArrayGet(PtrArray a, int i) { return a ? fn.dpaGetPtr(a, i) : 0; }
void* PtrArrayDelete(PtrArray a, int i) { return a ? fn.dpaDeletePtr(a, i) : 0; }
void PtrArrayDeleteAll(PtrArray a) {
    if (a) fn.dpaDeleteAllPtrs(a);
}
// The start is checked here against the count in the header; the final 0 selects the plain linear
// search the header promises.
int PtrArraySearch(PtrArray a, void* key, int start, ArrayCompare cmp, long flags) {
    if (!a || start < 0 || start >= a->count) return -1;
    return fn.dpaSearch(a, key, start, cmp, flags, 0);
}
void PtrArraySort(PtrArray a, ArrayCompare cmp, long flags) {
    if (a) fn.dpaSort(a, cmp, flags);
}

RecArray RecArrayCreate(int recordSize, int grow) { return (RecArray)fn.dsaCreate(recordSize, grow); }
void RecArrayDestroy(RecArray a) {
    if (a) fn.dsaDestroy(a);
}
int RecArrayAppend(RecArray a, const void* record) {
    return a ? fn.dsaInsertItem(a, APPEND_INDEX, record) : -1;
}
// The bounds are checked here against the header's count before the library is asked.
void* RecArrayItem(RecArray a, int i) {
    if (!a || i < 0 || i >= a->count) return 0;
    return fn.dsaGetItemPtr(a, i);
}
