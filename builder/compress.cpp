// Parallel compression. Work is cut into pieces of at most 1 MiB: a small
// file is one piece, a large one several. A piece after the first starts a
// raw deflate stream primed with the 32 KiB before it and every piece ends
// at a sync flush, so the pieces of a file, laid end to end behind the first
// piece's zlib header, form one stream that compresses as well as a single
// pass would. Threads take pieces in order from a shared counter; results
// land in their piece's slot, so the output never depends on timing.
#include "builder/compress.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qp {
namespace {

const uint64_t kPiece = 1 << 20;
const uint64_t kWindow = 32768;

struct Piece {
    size_t job;
    uint64_t offset, length;
    std::vector<uint8_t> raw;  // the piece's own bytes
    std::vector<uint8_t> packed;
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

// Deflates `data` (the piece is its last `length` bytes; what precedes it
// primes the window) and ends with a sync flush.
std::vector<uint8_t> Deflate(const uint8_t* data, uint64_t before, uint64_t length, bool first, int level) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, first ? 15 : -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib cannot start a stream");
    if (before) deflateSetDictionary(&z, data, (uInt)before);
    std::vector<uint8_t> out(deflateBound(&z, (uLong)length) + 16);
    z.next_in = const_cast<uint8_t*>(data + before);
    z.avail_in = (uInt)length;
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    int rc = deflate(&z, Z_SYNC_FLUSH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_OK || z.avail_in) throw std::runtime_error("zlib could not compress a piece");
    return out;
}

void Work(Piece& piece, const CompressJob& job, int level) {
    uint64_t before = job.compress ? std::min(piece.offset, kWindow) : 0;
    std::vector<uint8_t> buffer(before + piece.length);
    ReadAt(job.source, piece.offset - before, buffer.data(), buffer.size());
    if (job.compress) piece.packed = Deflate(buffer.data(), before, piece.length, piece.offset == 0, level);
    piece.raw.assign(buffer.begin() + before, buffer.end());
}

}  // namespace

std::vector<uint8_t> CompressBuffer(const std::vector<uint8_t>& data, int level) {
    return Deflate(data.data(), 0, data.size(), true, level);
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
            pieces.push_back({j, at, n, {}, {}});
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
        std::vector<uint8_t>& from = out[p.job].compressed ? p.packed : p.raw;
        out[p.job].bytes.insert(out[p.job].bytes.end(), from.begin(), from.end());
        std::vector<uint8_t>().swap(p.raw);
        std::vector<uint8_t>().swap(p.packed);
    }
    return out;
}

}  // namespace qp
