// Inflating the package's zlib streams. This is the one place that calls
// zlib. Streams end at a sync flush, never at a final block, so the loop does
// not wait for the stream's end: it feeds the whole input in 4096-byte pieces
// (so the progress bar moves during large files), then calls once more with
// no input and Z_FINISH, and the output is bounded by the destination.
#include "package/decompress.h"

#include <zlib.h>

#include "package/progress.h"
#include "util/heap.h"
#include "util/percent.h"

static const LONG INPUT_PIECE = 4096;

// zlib's working memory comes from the private heap like everything else.
static voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
    if (size && items > 0xFFFFFFFFu / size) return Z_NULL;
    return MemAlloc((size_t)items * size);
}

static void ZlibFree(voidpf, voidpf block) { MemRelease(block); }

// Where the bar stands after `consumed` input bytes; no source length can
// overflow the percentage.
static DWORD BarPosition(DWORD base, DWORD consumed, DWORD total) { return base + PercentOf(consumed, total); }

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
    if (inflateInit(stream) == Z_OK) return stream;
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
    while (remaining >= 0) {
        uInt piece = remaining < INPUT_PIECE ? (uInt)remaining : INPUT_PIECE;
        stream.next_in = (Bytef*)current;
        stream.avail_in = piece;
        int result = inflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_STREAM_ERROR) break;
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
    return job.stream != 0;
}

void InflateStop(InflateJob& job) {
    if (job.stream) PutStreamBack((z_stream*)job.stream);
    job.stream = 0;
}

bool InflatePiece(InflateJob& job, const BYTE* input, DWORD length, bool finish) {
    z_stream& stream = *(z_stream*)job.stream;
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
