// Text, path and number helpers.
#include "util/text.h"

#include "util/charcase.h"
#include "util/heap.h"
#include "util/thread_texts.h"

static bool SameChar(char a, char b, bool exact) {
    return a == b || (!exact && UpperChar(a) == UpperChar(b));
}

// Stops with false at the end of the text, so a pattern longer than what remains never reads past
// its NUL.
static bool MatchesAt(const char* at, const char* pattern, size_t length, bool exact) {
    for (size_t j = 0; j < length; ++j)
        if (!at[j] || !SameChar(at[j], pattern[j], exact)) return false;
    return true;
}

// With n >= 0 only the first n characters may hold the match: n = 5 and "abc" give 3 start
// positions (0..2), the last ending at index 4; n below the pattern length gives none. Null or
// empty patterns find nothing.
const char* FindPattern(const char* text, const char* pattern, int n, bool exact) {
    if (!text || !pattern || !*pattern) return 0;
    long length = (long)StrLength(pattern);
    long positions = n < 0 ? 0x7FFFFFFFL : (long)n - length + 1;
    for (long i = 0; i < positions && text[i]; ++i)
        if (MatchesAt(text + i, pattern, (size_t)length, exact)) return text + i;
    return 0;
}

// Searching for NUL finds nothing, since the loop ends at the terminator.
const char* FindChar(const char* text, char c, int n, bool exact) {
    if (!text) return 0;
    for (long i = 0; (n < 0 || i < n) && text[i]; ++i)
        if (SameChar(text[i], c, exact)) return text + i;
    return 0;
}

// Looks backward through the first n characters (all when n is -1 or too large): in "a\b\c" the
// search starts at index 4 and finds the backslash at 3.
const char* FindCharFromEnd(const char* text, char c, int n, bool exact) {
    if (!text) return 0;
    long length = (long)StrLength(text);
    long i = (n < 0 || n > length) ? length : n;
    while (--i >= 0)
        if (SameChar(text[i], c, exact)) return text + i;
    return 0;
}

// Each hit builds a new string of length - patternLength + replacementLength and releases the old
// one: "aXbX" with "X" to "YY" gives "aYYbX", resumes at 3, then "aYYbYY". A failed allocation
// ends with null; an empty pattern yields an unchanged copy.
char* ReplaceAll(const char* text, const char* pattern, const char* replacement, bool exact) {
    if (!text) return 0;
    char* current = StrDuplicate(text);
    size_t patternLength = StrLength(pattern);
    size_t replacementLength = StrLength(replacement);
    size_t resume = 0;
    while (current) {
        const char* hit = FindPattern(current + resume, pattern, -1, exact);
        if (!hit) break;
        size_t at = (size_t)(hit - current);
        size_t length = StrLength(current);
        char* next = (char*)MemAlloc(length - patternLength + replacementLength + 1);
        if (next) {
            MemMove(next, current, at);
            MemMove(next + at, replacement, replacementLength);
            MemMove(next + at + replacementLength, hit + patternLength,
                    length - at - patternLength);
        }
        MemRelease(current);
        current = next;
        resume = at + replacementLength;
    }
    return current;
}

char* Quote(const char* s) { return Join("\"", s, "\""); }

char* Join(const char* a, const char* b, const char* c, const char* d, const char* e,
           const char* f) {
    const char* parts[6] = {a, b, c, d, e, f};
    size_t size = 1;
    for (const char* p : parts) size += StrLength(p);
    char* joined = (char*)MemAlloc(size);
    if (!joined) return 0;
    char* end = joined;
    for (const char* p : parts) {
        size_t n = StrLength(p);
        MemMove(end, p, n);
        end += n;
    }
    return joined;
}

// Yields 99 for any other character, so the hexadecimal loop's test below 16 stops there.
static int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Leading blanks are not skipped. "0x1F" gives 31 and "017" gives 15, but "08" and "0" fall
// through to decimal; a minus sign is only read before decimal digits, so "-0x10" gives 0.
LONG ReadNumber(const char* s) {
    if (!s) return 0;
    DWORD value = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        for (s += 2; DigitValue(*s) < 16; ++s) value = value * 16 + (DWORD)DigitValue(*s);
        return (LONG)value;
    }
    if (s[0] == '0' && s[1] >= '0' && s[1] <= '7') {
        for (++s; *s >= '0' && *s <= '7'; ++s) value = value * 8 + (DWORD)(*s - '0');
        return (LONG)value;
    }
    bool negative = *s == '-';
    if (negative) ++s;
    for (; *s >= '0' && *s <= '9'; ++s) value = value * 10 + (DWORD)(*s - '0');
    return (LONG)(negative ? 0u - value : value);
}

// A non-empty text restarts the scan; null or "" continues from the cursor. Each delimiter is cut
// to NUL in place and skipped whole: "a,,b" with "," gives "a", "", "b", then null, because the
// last token clears the cursor.
char* NextToken(char* text, const char* delimiter, char** cursor) {
    if (!cursor) {
        ThreadTexts* own = CurrentThreadTexts();
        if (!own) return 0;
        cursor = &own->tokenCursor;
    }
    if (text && *text) *cursor = text;
    char* token = *cursor;
    if (!token) return 0;
    char* end = FindPattern(token, delimiter, -1, true);
    if (end) {
        *end = 0;
        *cursor = end + StrLength(delimiter);
    } else {
        *cursor = 0;
    }
    return token;
}

// Only backslashes count as separators, not forward slashes.
const char* NamePart(const char* path) {
    const char* slash = FindCharFromEnd(path, '\\', -1, true);
    return slash ? slash + 1 : path;
}

// The dot is searched in the name only, so "C:\v1.0\a.b.txt" gives "a.b".
char* BaseName(const char* path) {
    char* name = StrDuplicate(NamePart(path));
    char* dot = FindCharFromEnd(name, '.', -1, true);
    if (dot) *dot = 0;
    return name;
}

// Cuts at the last backslash: "C:\x\y.txt" gives "C:\x", "C:\a" gives "C:", and a path without one
// is copied whole.
char* FolderPart(const char* path) {
    char* folder = StrDuplicate(path);
    char* slash = FindCharFromEnd(folder, '\\', -1, true);
    if (slash) *slash = 0;
    return folder;
}

// Removes one trailing backslash or slash, not a run of them.
void StripSeparator(char* path) {
    size_t n = StrLength(path);
    if (n && (path[n - 1] == '\\' || path[n - 1] == '/')) path[n - 1] = 0;
}

// A relative part with a colon anywhere is taken as complete and copied; otherwise one leading
// backslash is dropped and one separator put between: "C:\Prog\" and "\bin" give "C:\Prog\bin". An
// empty relative yields base without its trailing separator; the +2 covers that separator and the
// terminator.
char* Combine(const char* base, const char* relative) {
    if (FindChar(relative, ':', -1, true)) return StrDuplicate(relative);
    const char* rest = relative ? relative : "";
    if (*rest == '\\') ++rest;
    char* joined = (char*)MemAlloc(StrLength(base) + StrLength(rest) + 2);
    if (!joined) return 0;
    size_t n = StrLength(base);
    MemMove(joined, base, n);
    StripSeparator(joined);
    if (*rest) {
        n = StrLength(joined);
        joined[n] = '\\';
        MemMove(joined + n + 1, rest, StrLength(rest));
    }
    return joined;
}
