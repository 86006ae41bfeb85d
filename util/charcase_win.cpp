// Case folding and comparison by the system's rules for the ANSI code page.
#include "util/charcase.h"
#include "util/platform.h"

// Every ANSI code page keeps ASCII below 0x80, where the system's folding is
// a-z to A-Z and nothing else; asking it for each of these characters made
// the script's case-blind searches cost a silent run more than its files.
char UpperChar(char c) {
    BYTE b = (BYTE)c;
    if (b < 0x80) return (char)(b >= 'a' && b <= 'z' ? b - 32 : b);
    return (char)(BYTE)(DWORD_PTR)CharUpperA((LPSTR)(DWORD_PTR)b);
}

void UpperInPlace(char* s) {
    if (s) CharUpperA(s);
}

int CompareText(const char* a, const char* b, bool exact) {
    return exact ? lstrcmpA(a ? a : "", b ? b : "") : lstrcmpiA(a ? a : "", b ? b : "");
}
