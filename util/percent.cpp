// Percentages of 32-bit amounts in 32-bit arithmetic.
#include "util/percent.h"

DWORD PercentOf(DWORD part, DWORD whole) {
    // The whole multiples count 100 each; the rest, below whole, is added to
    // itself a hundred times, carrying one each time the sum passes whole.
    DWORD percent = part / whole * 100, rest = part % whole, sum = 0;
    for (int i = 0; i < 100; ++i) {
        if (sum >= whole - rest) {
            sum -= whole - rest;
            ++percent;
        } else {
            sum += rest;
        }
    }
    return percent;
}
