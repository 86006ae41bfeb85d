// Parallel compression. Work is cut into pieces of at most 8 MiB: a small
// file is one piece, a large one several. Each piece is deflated on its own
// by libdeflate (denser and faster than zlib's encoder), then turned into a
// stream that does not end: the last block's final bit is cleared and an
// empty stored block (a sync flush, 00 00 FF FF) is appended. Pieces of a
// file laid end to end behind one zlib header thus form a single stream
// that ends at a sync flush, as the setup program expects. zlib's inflate
// finds the block boundaries and proves on the way that every piece
// decompresses to its input. Threads take pieces in order from a shared
// counter, never more than a few ahead of the piece being handed over, and
// results land in their piece's slot, so neither the output nor the memory
// used depends on timing or on the files' sizes.
#include "builder/compress.h"

#include "builder/pe_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qp {
namespace {

const uint64_t kPiece = 8 << 20;

struct Piece {
    size_t job;
    uint64_t offset, length;
    std::vector<uint8_t> raw;  // the piece's own bytes
    std::vector<uint8_t> packed;
    FileVersion version;       // first pieces only
    bool done = false;
};

// Nanoseconds of a stat's modification time.
int64_t ModifiedNs(const struct stat& st) { return (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec; }

void CheckUnchanged(int fd, const CompressJob& job) {
    struct stat st;
    if (fstat(fd, &st) != 0) throw std::runtime_error("cannot read " + job.source.string());
    if ((uint64_t)st.st_size != job.size || (job.modified >= 0 && ModifiedNs(st) != job.modified))
        throw SourceChanged(job.source.string() + " changed while the setup program was being built");
}

// The zlib header for a level (window 32 KiB, no dictionary).
void ZlibHeader(std::vector<uint8_t>& out, int level) {
    unsigned flevel = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned cmf = 0x78, flg = flevel << 6;
    flg += (31 - (cmf * 256 + flg) % 31) % 31;
    out.push_back((uint8_t)cmf);
    out.push_back((uint8_t)flg);
}

// Clears the final bit of a complete raw deflate stream and ends it with an
// empty stored block instead. Inflates the stream to find its blocks and
// checks that it reproduces `data`.
void EndAtSyncFlush(std::vector<uint8_t>& stream, const uint8_t* data, size_t length) {
    std::vector<uint8_t> check(length + 1);
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("zlib cannot start a check");
    z.next_in = stream.data();
    z.avail_in = (uInt)stream.size();
    z.next_out = check.data();
    z.avail_out = (uInt)check.size();
    // Z_BLOCK stops before each block header and once after the final block
    // (bit 64 then set); the low bits count the unused bits of the last byte.
    uint64_t lastHeader = 0;  // bit position of the final block's header
    unsigned unused = 0;
    int rc;
    while ((rc = inflate(&z, Z_BLOCK)) == Z_OK) {
        if (!(z.data_type & 128)) continue;
        if (z.data_type & 64) unused = z.data_type & 7;
        else lastHeader = (uint64_t)z.total_in * 8 - (z.data_type & 7);
    }
    bool ok = rc == Z_STREAM_END && z.total_out == length && (length == 0 || std::memcmp(check.data(), data, length) == 0);
    size_t used = z.total_in;
    inflateEnd(&z);
    if (!ok) throw std::runtime_error("the compressor's output does not decompress to its input");
    stream.resize(used);
    stream[lastHeader >> 3] &= (uint8_t)~(1u << (lastHeader & 7));
    if (unused) stream.back() &= (uint8_t)(0xFF >> unused);
    if (unused < 3) stream.push_back(0);  // the stored block's three header bits
    for (uint8_t b : {0x00, 0x00, 0xFF, 0xFF}) stream.push_back(b);
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t length, bool first, int level) {
    // One compressor per thread and level; it keeps its tables between pieces.
    struct Compressor {
        int level = 0;
        libdeflate_compressor* c = nullptr;
        ~Compressor() { libdeflate_free_compressor(c); }
    };
    thread_local Compressor mine;
    if (mine.level != level) {
        libdeflate_free_compressor(mine.c);
        mine.c = libdeflate_alloc_compressor(level);
        mine.level = mine.c ? level : 0;
    }
    if (!mine.c) throw std::runtime_error("cannot start the compressor");
    std::vector<uint8_t> body(libdeflate_deflate_compress_bound(mine.c, length));
    size_t n = libdeflate_deflate_compress(mine.c, data, length, body.data(), body.size());
    if (!n) throw std::runtime_error("the compressor failed");
    body.resize(n);
    EndAtSyncFlush(body, data, length);
    std::vector<uint8_t> out;
    out.reserve(body.size() + 2);
    if (first) ZlibHeader(out, level);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void Work(Piece& piece, const CompressJob& job, int level) {
    piece.raw.resize(piece.length);
    ReadPiece(job, piece.offset, piece.raw.data(), piece.length);
    if (piece.offset == 0 && piece.length >= 2 && piece.raw[0] == 'M' && piece.raw[1] == 'Z') {
        piece.version = piece.length == job.size
                            ? ReadPeVersion(std::string_view((const char*)piece.raw.data(), piece.length))
                            : ReadPeVersion(job.source);
    }
    if (job.compress) piece.packed = Deflate(piece.raw.data(), piece.length, piece.offset == 0, level);
}

std::vector<Piece> CutIntoPieces(const std::vector<CompressJob>& jobs) {
    std::vector<Piece> pieces;
    for (size_t j = 0; j < jobs.size(); ++j) {
        uint64_t size = jobs[j].size, at = 0;
        do {
            uint64_t n = std::min(kPiece, size - at);
            pieces.push_back({j, at, n, {}, {}, {}, false});
            at += n;
        } while (at < size);
    }
    return pieces;
}

}  // namespace

void ReadPiece(const CompressJob& job, uint64_t offset, uint8_t* into, uint64_t length) {
    int fd = open(job.source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + job.source.string() + ": " + strerror(errno));
    uint64_t done = 0;
    while (done < length) {
        ssize_t n = pread(fd, into + done, length - done, (off_t)(offset + done));
        if (n <= 0) {
            close(fd);
            throw SourceChanged(job.source.string() + " changed while the setup program was being built");
        }
        done += (uint64_t)n;
    }
    // Checked after the read: a change before or during it shows here.
    try {
        CheckUnchanged(fd, job);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
}

std::vector<uint8_t> CompressBuffer(const std::vector<uint8_t>& data, int level) {
    return Deflate(data.data(), data.size(), true, level);
}

void CompressPieces(const std::vector<CompressJob>& jobs, const CompressOptions& options, const PieceSink& sink) {
    std::vector<Piece> pieces = CutIntoPieces(jobs);
    uint64_t total = 0;
    for (const CompressJob& j : jobs) total += j.size;
    unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    const size_t window = 2 * threads + 2;  // pieces in memory at once

    std::mutex lock;
    std::condition_variable changed;
    size_t next = 0, handed = 0;  // next piece to take, next to hand over
    bool stop = false, sourceChanged = false;
    std::string error;
    auto worker = [&] {
        std::unique_lock<std::mutex> g(lock);
        for (;;) {
            changed.wait(g, [&] { return stop || next >= pieces.size() || next < handed + window; });
            if (stop || next >= pieces.size()) return;
            size_t i = next++;
            g.unlock();
            try {
                Work(pieces[i], jobs[pieces[i].job], options.level);
            } catch (const std::exception& e) {
                g.lock();
                if (error.empty()) error = e.what(), sourceChanged = dynamic_cast<const SourceChanged*>(&e) != nullptr;
                stop = true;
                changed.notify_all();
                return;
            }
            g.lock();
            pieces[i].done = true;
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
        for (auto& t : pool) t.join();
    };
    uint64_t done = 0;
    try {
        while (handed < pieces.size()) {
            {
                std::unique_lock<std::mutex> g(lock);
                while (!stop && !pieces[handed].done) {
                    changed.wait_for(g, std::chrono::milliseconds(200));
                    if (options.progress) options.progress(done, total);
                }
                if (!pieces[handed].done) break;
            }
            Piece& p = pieces[handed];
            if (p.offset == 0 && sink.begin) sink.begin(p.job, p.version.ms, p.version.ls);
            if (sink.piece) sink.piece(p.job, p.raw, p.packed);
            if (p.offset + p.length == jobs[p.job].size && sink.end) sink.end(p.job);
            done += p.length;
            std::vector<uint8_t>().swap(p.raw);
            std::vector<uint8_t>().swap(p.packed);
            std::lock_guard<std::mutex> g(lock);
            ++handed;
            changed.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (!error.empty()) {
        if (sourceChanged) throw SourceChanged(error);
        throw std::runtime_error(error);
    }
    if (options.progress) options.progress(total, total);
}

std::vector<CompressedData> CompressFiles(const std::vector<CompressJob>& jobs, const CompressOptions& options) {
    std::vector<CompressedData> out(jobs.size());
    std::vector<std::vector<uint8_t>> raw(jobs.size());
    PieceSink sink;
    sink.begin = [&](size_t job, uint32_t ms, uint32_t ls) {
        out[job].versionMS = ms;
        out[job].versionLS = ls;
    };
    sink.piece = [&](size_t job, const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& packed) {
        raw[job].insert(raw[job].end(), bytes.begin(), bytes.end());
        out[job].bytes.insert(out[job].bytes.end(), packed.begin(), packed.end());
    };
    sink.end = [&](size_t job) {
        out[job].compressed = jobs[job].compress && out[job].bytes.size() < jobs[job].size;
        if (!out[job].compressed) out[job].bytes.swap(raw[job]);
        std::vector<uint8_t>().swap(raw[job]);
    };
    CompressPieces(jobs, options, sink);
    return out;
}

}  // namespace qp
