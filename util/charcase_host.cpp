// Case folding and comparison on the host: ASCII upper-casing and byte order,
// standing in for the system's code-page rules.
#include "util/charcase.h"

#include <cstring>

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - 32) : c; }

void UpperInPlace(char* s) {
    for (; s && *s; ++s) *s = UpperChar(*s);
}

int CompareText(const char* a, const char* b, bool exact) {
    const unsigned char* x = (const unsigned char*)(a ? a : "");
    const unsigned char* y = (const unsigned char*)(b ? b : "");
    for (;; ++x, ++y) {
        int cx = exact ? *x : (unsigned char)UpperChar((char)*x);
        int cy = exact ? *y : (unsigned char)UpperChar((char)*y);
        if (cx != cy || !cx) return cx - cy;
    }
}
