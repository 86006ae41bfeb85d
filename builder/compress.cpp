// Parallel compression. Work is cut into pieces of at most 8 MiB: a small
// file is one piece, a large one several. Each piece is deflated on its own
// by libdeflate (denser and faster than zlib's encoder), then turned into a
// stream that does not end: the last block's final bit is cleared and an
// empty stored block (a sync flush, 00 00 FF FF) is appended. Pieces of a
// file laid end to end behind one zlib header thus form a single stream
// that ends at a sync flush, as the setup program expects. zlib's inflate
// finds the block boundaries and proves on the way that every piece
// decompresses to its input. Threads take pieces in order from a shared
// counter and results land in their piece's slot, so the output never
// depends on timing.
#include "builder/compress.h"

#include "builder/pe_version.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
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
};

void ReadAt(const std::filesystem::path& file, uint64_t offset, uint8_t* into, uint64_t length) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + file.string());
    uint64_t done = 0;
    while (done < length) {
        ssize_t n = pread(fd, into + done, length - done, (off_t)(offset + done));
        if (n <= 0) {
            close(fd);
            throw std::runtime_error("cannot read " + file.string() + " (did it change?)");
        }
        done += (uint64_t)n;
    }
    close(fd);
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
    ReadAt(job.source, piece.offset, piece.raw.data(), piece.length);
    if (piece.offset == 0 && piece.length >= 2 && piece.raw[0] == 'M' && piece.raw[1] == 'Z') {
        piece.version = piece.length == job.size
                            ? ReadPeVersion(std::string_view((const char*)piece.raw.data(), piece.length))
                            : ReadPeVersion(job.source);
    }
    if (job.compress) piece.packed = Deflate(piece.raw.data(), piece.length, piece.offset == 0, level);
}

}  // namespace

std::vector<uint8_t> CompressBuffer(const std::vector<uint8_t>& data, int level) {
    return Deflate(data.data(), data.size(), true, level);
}

std::vector<CompressedData> CompressFiles(const std::vector<CompressJob>& jobs, const CompressOptions& options) {
    std::vector<Piece> pieces;
    uint64_t total = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        uint64_t size = jobs[j].size;
        total += size;
        uint64_t at = 0;
        do {
            uint64_t n = std::min(kPiece, size - at);
            pieces.push_back({j, at, n, {}, {}, {}});
            at += n;
        } while (at < size);
    }

    unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    std::atomic<size_t> next{0};
    std::atomic<uint64_t> done{0};
    std::mutex lock;
    std::condition_variable finished;
    unsigned running = threads;
    std::string error;
    auto worker = [&] {
        for (size_t i; (i = next++) < pieces.size();) {
            try {
                Work(pieces[i], jobs[pieces[i].job], options.level);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(lock);
                if (error.empty()) error = e.what();
                next = pieces.size();
            }
            done += pieces[i].length;
        }
        std::lock_guard<std::mutex> g(lock);
        if (--running == 0) finished.notify_all();
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    {
        std::unique_lock<std::mutex> g(lock);
        while (running) {
            finished.wait_for(g, std::chrono::milliseconds(200));
            if (options.progress && running) options.progress(done, total);
        }
    }
    for (auto& t : pool) t.join();
    if (!error.empty()) throw std::runtime_error(error);
    if (options.progress) options.progress(total, total);

    std::vector<CompressedData> out(jobs.size());
    std::vector<uint64_t> packedSize(jobs.size());
    for (const Piece& p : pieces) packedSize[p.job] += p.packed.size();
    for (size_t j = 0; j < jobs.size(); ++j) {
        out[j].compressed = jobs[j].compress && packedSize[j] < jobs[j].size;
        out[j].bytes.reserve(out[j].compressed ? packedSize[j] : jobs[j].size);
    }
    for (Piece& p : pieces) {
        if (p.offset == 0) {
            out[p.job].versionMS = p.version.ms;
            out[p.job].versionLS = p.version.ls;
        }
        std::vector<uint8_t>& from = out[p.job].compressed ? p.packed : p.raw;
        out[p.job].bytes.insert(out[p.job].bytes.end(), from.begin(), from.end());
        std::vector<uint8_t>().swap(p.raw);
        std::vector<uint8_t>().swap(p.packed);
    }
    return out;
}

}  // namespace qp
