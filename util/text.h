// Text, path and number helpers over NUL-terminated ANSI strings. Builders
// yield new strings from the private heap that the caller releases; searches
// yield positions inside the string passed in. A limit n of -1 means the whole
// string; exact = false compares with case folding.
#ifndef QM_UTIL_TEXT_H
#define QM_UTIL_TEXT_H

#include "util/platform.h"

const char* FindPattern(const char* text, const char* pattern, int n, bool exact);
const char* FindChar(const char* text, char c, int n, bool exact);
const char* FindCharFromEnd(const char* text, char c, int n, bool exact);
inline char* FindPattern(char* t, const char* p, int n, bool e) { return (char*)FindPattern((const char*)t, p, n, e); }
inline char* FindChar(char* t, char c, int n, bool e) { return (char*)FindChar((const char*)t, c, n, e); }
inline char* FindCharFromEnd(char* t, char c, int n, bool e) { return (char*)FindCharFromEnd((const char*)t, c, n, e); }

// Every occurrence of pattern replaced; the search resumes after each inserted
// replacement, so a replacement that contains the pattern still ends.
char* ReplaceAll(const char* text, const char* pattern, const char* replacement, bool exact);
char* Quote(const char* s);
char* Join(const char* a, const char* b = 0, const char* c = 0, const char* d = 0,
           const char* e = 0, const char* f = 0);

// Decimal with optional '-', "0x" hexadecimal, leading-zero octal; wraps.
LONG ReadNumber(const char* s);

// Splits line at commas into this thread's 15-item field list. With quotes
// honoured a field may be enclosed in double quotes, inside which a doubled
// quote is one quote character.
enum { FIELD_COUNT = 15 };
void SplitFields(const char* line, bool honourQuotes);
// Field i (0..14) of this thread's last split; never null.
const char* Field(int i);
inline LONG FieldNumber(int i) { return ReadNumber(Field(i)); }

// Private copies of the first fields of this thread's last split, for a
// caller that calls out before it is done with them: programs and library
// functions may let windows repaint, and painting splits lines of its own.
struct FieldCopies {
    char* item[FIELD_COUNT];
};
// False when a copy could not be made; release the copies either way.
bool CopyFields(FieldCopies& copies, int count);
void ReleaseFieldCopies(FieldCopies& copies);
// Copy i, or "" beyond the count copied.
inline const char* FieldCopy(const FieldCopies& c, int i) { return c.item[i] ? c.item[i] : ""; }

// Splits text in place at each delimiter; with no cursor variable this
// thread's own cursor is used.
char* NextToken(char* text, const char* delimiter, char** cursor = 0);

const char* NamePart(const char* path);
inline char* NamePart(char* path) { return (char*)NamePart((const char*)path); }
char* BaseName(const char* path);
char* FolderPart(const char* path);
void StripSeparator(char* path);
char* Combine(const char* base, const char* relative);

#endif
