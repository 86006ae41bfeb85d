// String lists: pointer arrays whose items are null or strings owned by the
// list. A list handle is null until the list is created.
#ifndef QM_UTIL_STRLIST_H
#define QM_UTIL_STRLIST_H

#include "util/arrays.h"

typedef PtrArray StringList;

// Comparator and find flags.
enum {
    LIST_ALPHABETICAL = 1,    // low byte 1: compare as strings
    LIST_BY_LENGTH = 2,       // any other low byte: shorter first
    LIST_EXACT_CASE = 0x100,  // lstrcmpA instead of lstrcmpiA
    LIST_DESCENDING = 0x200,
};

inline void ListConstruct(StringList& l) { l = 0; }
bool ListCreate(StringList& l, int grow);
inline int ListCount(StringList l) { return ArrayCount(l); }
int ListAppend(StringList l, const char* s);
bool ListSet(StringList l, int i, const char* s);
char* ListGet(StringList l, int i);
bool ListRemove(StringList l, int i);
void ListClear(StringList l);
void ListDestroy(StringList& l);
void ListSort(StringList l, long flags);
int ListFind(StringList l, const char* s, int start, long flags);
bool ListContainsAny(StringList l, const char* text);
char* ListJoinAsPath(StringList l, int last, const char* tail);
// The list comparator, exposed for the tests of its flags.
int ListCompare(void* a, void* b, long flags);

#endif
