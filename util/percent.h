// Percentages of 32-bit amounts without 64-bit division, which would link
// the compiler's long-division routine into the setup program.
#ifndef QM_UTIL_PERCENT_H
#define QM_UTIL_PERCENT_H

#include "util/platform.h"

// part * 100 / whole, rounded down and kept to 32 bits, as if the product
// had been formed in 64 bits; whole must not be 0.
DWORD PercentOf(DWORD part, DWORD whole);

#endif
