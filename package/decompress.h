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

// A stream inflated piece by piece: every stretch of output goes through
// `sink` from `buffer` (room bytes, the caller's), so files of any size are
// inflated with the same memory. At most `limit` bytes come out in all.
typedef bool (*InflateSink)(void* context, const BYTE* data, DWORD length);
struct InflateJob {
    void* stream;
    BYTE* buffer;
    DWORD room;
    DWORD limit;
    DWORD produced;  // bytes handed to the sink so far
    bool ended;      // the stream ended, broke, or reached the limit
    InflateSink sink;
    void* context;
    BYTE header[2];   // the zlib header, checked once both bytes came
    BYTE headerSeen;
};
// False when zlib cannot start.
bool InflateStart(InflateJob& job);
// Inflates `length` more input bytes; finish marks the last call (it may
// carry no input). False when the sink refused a stretch.
bool InflatePiece(InflateJob& job, const BYTE* input, DWORD length, bool finish);
void InflateStop(InflateJob& job);

// While true, Decompress keeps one zlib stream between calls instead of
// starting and ending one each time; false releases the kept stream. Set it
// false before the private heap goes.
void KeepInflateStream(bool keep);

#endif
