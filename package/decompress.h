// The decompressor of the setup package: zlib streams (which may stop at a
// sync flush without a final block) inflated from memory into a buffer of the
// caller's, moving a progress bar as the input is consumed.
#ifndef QM_PACKAGE_DECOMPRESS_H
#define QM_PACKAGE_DECOMPRESS_H

#include "util/platform.h"

// Inflates sourceLength bytes (a negative length inflates nothing) into at
// most destinationLength bytes. With a progress bar and a non-zero total,
// the bar advances by 100 per `progressTotal` bytes of input, from where it
// stood. Returns the bytes written, whatever ended the stream (its end, a
// data error, a full destination), or -1 when zlib cannot start.
LONG Decompress(const BYTE* source, LONG sourceLength, BYTE* destination,
                DWORD destinationLength, HWND progressBar, DWORD progressTotal);

// While true, Decompress keeps one zlib stream between calls instead of
// starting and ending one each time; false releases the kept stream. Set it
// false before the private heap goes.
void KeepInflateStream(bool keep);

#endif
