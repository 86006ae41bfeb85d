// A small inflater for raw deflate streams, for the program's start-up
// unpacker: it runs before any library is bound, so it must stand alone (no
// library calls, nothing but its own code and constant tables), and it is
// compiled once more for the host tests.
#ifndef QM_UTIL_RAW_INFLATE_H
#define QM_UTIL_RAW_INFLATE_H

#include "util/platform.h"

// Inflates the raw deflate stream in[0..inSize) (no zlib header) into
// out[0..outCap). Yields the number of bytes written, or -1 when the stream
// is damaged, ends early, or would write past outCap.
LONG RawInflate(const BYTE* in, DWORD inSize, BYTE* out, DWORD outCap);

#endif
