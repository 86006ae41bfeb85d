// Character case and string comparison as the system sees them: on Windows
// the active ANSI code page decides (CharUpperA, lstrcmpA, lstrcmpiA); on the
// host an ASCII stand-in with the same shape.
#ifndef QM_UTIL_CHARCASE_H
#define QM_UTIL_CHARCASE_H

char UpperChar(char c);
void UpperInPlace(char* s);
// exact: lstrcmpA; otherwise lstrcmpiA. Null sorts as the empty string.
int CompareText(const char* a, const char* b, bool exact);

#endif
