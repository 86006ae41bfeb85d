// Little-endian numbers in byte buffers: every number the package, its
// records, bitmaps and program images hold is stored low byte first, and the
// host that reads or writes them may not be.
#ifndef QM_UTIL_BYTE_ORDER_H
#define QM_UTIL_BYTE_ORDER_H

#include "util/platform.h"

inline WORD LoadWord16(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }
inline DWORD LoadWord32(const BYTE* p) {
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}
inline void StoreWord16(BYTE* p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}
inline void StoreWord32(BYTE* p, DWORD v) {
    StoreWord16(p, (WORD)v);
    StoreWord16(p + 2, (WORD)(v >> 16));
}

#endif
