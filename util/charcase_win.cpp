// Case folding and comparison by the system's rules for the ANSI code page.
#include "util/charcase.h"
#include "util/platform.h"

char UpperChar(char c) { return (char)(BYTE)(DWORD_PTR)CharUpperA((LPSTR)(DWORD_PTR)(BYTE)c); }

void UpperInPlace(char* s) {
    if (s) CharUpperA(s);
}

int CompareText(const char* a, const char* b, bool exact) {
    return exact ? lstrcmpA(a ? a : "", b ? b : "") : lstrcmpiA(a ? a : "", b ? b : "");
}
