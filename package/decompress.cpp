// Inflating the package's zlib streams. This is the one place that calls
// zlib. Streams end at a sync flush, never at a final block, so the loop does
// not wait for the stream's end: it feeds the whole input in 4096-byte pieces
// (so the progress bar moves during large files), then calls once more with
// no input and Z_FINISH, and the output is bounded by the destination.
// Such a stream never reaches its Adler-32 trailer, so zlib's running check
// value over every output byte would be work for nothing: the two header
// bytes are checked here as zlib checks them, and the deflate data behind
// them is inflated raw. What a damaged stream yields stays the same.
#include "package/decompress.h"

#include <zlib.h>

#include "package/progress.h"
#include "util/heap.h"
#include "util/percent.h"

static const LONG INPUT_PIECE = 4096;
enum { HEADER_SIZE = 2, DEFLATE_METHOD = 8, LARGEST_WINDOW_CODE = 7, PRESET_DICTIONARY = 0x20 };

// zlib's working memory comes from the private heap like everything else.
static voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
    if (size && items > 0xFFFFFFFFu / size) return Z_NULL;
    return MemAlloc((size_t)items * size);
}

static void ZlibFree(voidpf, voidpf block) { MemRelease(block); }

// Where the bar stands after `consumed` input bytes; no source length can
// overflow the percentage.
static DWORD BarPosition(DWORD base, DWORD consumed, DWORD total) { return base + PercentOf(consumed, total); }

// The zlib header as zlib itself refuses it: a check that is no multiple of
// 31, another method than deflate, a window over 32 KiB, or a preset
// dictionary (which no package stream has: zlib would stop there too).
static bool HeaderIsSound(const BYTE* header) {
    BYTE method = header[0], flags = header[1];
    return ((method << 8) | flags) % 31 == 0 && (method & 0x0F) == DEFLATE_METHOD &&
           (method >> 4) <= LARGEST_WINDOW_CODE && !(flags & PRESET_DICTIONARY);
}

// Takes header bytes from the front of the input until both are seen.
// HEADER_WAIT while they are not, HEADER_BAD for a refused header.
enum HeaderState { HEADER_WAIT, HEADER_BAD, HEADER_DONE };
static HeaderState TakeHeader(BYTE* header, BYTE& seen, const BYTE*& input, DWORD& length) {
    while (seen < HEADER_SIZE && length) {
        header[seen++] = *input++;
        --length;
    }
    if (seen < HEADER_SIZE) return HEADER_WAIT;
    return HeaderIsSound(header) ? HEADER_DONE : HEADER_BAD;
}

// A package holds thousands of small streams: starting zlib for each would
// allocate and clear its state and 32 KiB window every time. While the
// installer asks for it (the file phase), one started stream is kept between
// calls and reset instead; a caller that finds it taken (the helper thread
// inflating ahead) starts one of its own. Outside that stretch nothing is
// kept, so no stream outlives the heap it came from.
static bool keepStream = false;
static z_stream* spareStream = 0;

static void EndStream(z_stream* stream) {
    if (!stream) return;
    inflateEnd(stream);
    MemRelease(stream);
}

static z_stream* TakeStream() {
    z_stream* stream = __atomic_exchange_n(&spareStream, (z_stream*)0, __ATOMIC_ACQ_REL);
    if (stream) {
        if (inflateReset(stream) == Z_OK) return stream;
        EndStream(stream);
    }
    stream = (z_stream*)MemAlloc(sizeof(z_stream));
    if (!stream) return 0;
    stream->zalloc = ZlibAlloc;
    stream->zfree = ZlibFree;
    if (inflateInit2(stream, -MAX_WBITS) == Z_OK) return stream;
    MemRelease(stream);
    return 0;
}

static void PutStreamBack(z_stream* stream) {
    if (!__atomic_load_n(&keepStream, __ATOMIC_ACQUIRE)) {
        EndStream(stream);
        return;
    }
    EndStream(__atomic_exchange_n(&spareStream, stream, __ATOMIC_ACQ_REL));
}

void KeepInflateStream(bool keep) {
    __atomic_store_n(&keepStream, keep, __ATOMIC_RELEASE);
    if (!keep) EndStream(__atomic_exchange_n(&spareStream, (z_stream*)0, __ATOMIC_ACQ_REL));
}

LONG Decompress(const BYTE* source, LONG sourceLength, BYTE* destination,
                DWORD destinationLength, HWND progressBar, DWORD progressTotal) {
    z_stream* kept = TakeStream();
    if (!kept) return -1;
    z_stream& stream = *kept;
    stream.next_out = destination;
    stream.avail_out = destinationLength;
    bool showProgress = progressBar && progressTotal;
    DWORD base = progressBar ? ProgressPosition(progressBar) : 0;
    DWORD lastSent = base;
    LONG remaining = sourceLength;
    const BYTE* current = source;
    BYTE header[HEADER_SIZE];
    BYTE seen = 0;
    HeaderState state = HEADER_WAIT;
    while (remaining >= 0) {
        uInt piece = remaining < INPUT_PIECE ? (uInt)remaining : INPUT_PIECE;
        const BYTE* input = current;
        DWORD length = piece;
        if (state == HEADER_WAIT) state = TakeHeader(header, seen, input, length);
        if (state == HEADER_BAD) break;
        if (state == HEADER_DONE) {
            stream.next_in = (Bytef*)input;
            stream.avail_in = length;
            int result = inflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_STREAM_ERROR) break;
        }
        if (remaining == 0) break;
        // The whole piece counts as consumed, even what a full destination
        // left untaken: it is never offered again.
        current += piece;
        remaining -= (LONG)piece;
        if (showProgress) {
            DWORD position = BarPosition(base, (DWORD)(current - source), progressTotal);
            if (position != lastSent) {
                SetProgressPosition(progressBar, position);
                lastSent = position;
            }
        }
    }
    LONG produced = (LONG)(stream.next_out - destination);
    PutStreamBack(kept);
    return produced;
}

bool InflateStart(InflateJob& job) {
    job.stream = TakeStream();
    job.produced = 0;
    job.ended = false;
    job.headerSeen = 0;
    return job.stream != 0;
}

void InflateStop(InflateJob& job) {
    if (job.stream) PutStreamBack((z_stream*)job.stream);
    job.stream = 0;
}

bool InflatePiece(InflateJob& job, const BYTE* input, DWORD length, bool finish) {
    z_stream& stream = *(z_stream*)job.stream;
    if (!job.ended && job.headerSeen < HEADER_SIZE) {
        HeaderState state = TakeHeader(job.header, job.headerSeen, input, length);
        if (state == HEADER_BAD) job.ended = true;
        // Both header bytes must have come before the data can.
        if (state != HEADER_DONE) return true;
    }
    stream.next_in = (Bytef*)input;
    stream.avail_in = length;
    while (!job.ended) {
        DWORD room = job.limit - job.produced < job.room ? job.limit - job.produced : job.room;
        if (!room) {
            job.ended = true;
            break;
        }
        stream.next_out = job.buffer;
        stream.avail_out = room;
        int result = inflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
        DWORD made = room - stream.avail_out;
        job.produced += made;
        if (made && !job.sink(job.context, job.buffer, made)) return false;
        if (result != Z_OK && result != Z_BUF_ERROR) job.ended = true;
        // Room left over means zlib took all it was given for now.
        if (stream.avail_out) break;
    }
    return true;
}
