// Compressing the packaged files on every core. Each file becomes one zlib
// stream that ends at a sync flush (the setup program's decompressor reads
// such a stream to its end) or, when that would not make it smaller, is
// stored as it is.
#ifndef QM_BUILDER_COMPRESS_H
#define QM_BUILDER_COMPRESS_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qp {

struct CompressJob {
    std::filesystem::path source;
    uint64_t size = 0;
    bool compress = true;
    int64_t modified = -1;  // nanoseconds as listed; -1: not checked
};

struct CompressedData {
    std::vector<uint8_t> bytes;
    bool compressed = false;
    uint32_t versionMS = 0, versionLS = 0;  // of a Windows program, else 0
};

struct CompressOptions {
    int level = 6;  // 1..12
    unsigned threads = 0;  // 0: one per core
    // Called now and then from the calling thread with bytes done so far.
    std::function<void(uint64_t done, uint64_t total)> progress;
};

// A file that differs from what was listed (size or modification time).
struct SourceChanged : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Receives the results in job order, on the calling thread: for each job
// its first piece (with the version of a Windows program), then every
// piece; `raw` is the piece's bytes, `packed` its compressed form (empty
// when the job is not compressed). The buffers are reused afterwards.
struct PieceSink {
    std::function<void(size_t job, uint32_t versionMS, uint32_t versionLS)> begin;
    std::function<void(size_t job, const std::vector<uint8_t>& raw, const std::vector<uint8_t>& packed)> piece;
    std::function<void(size_t job)> end;
};

// Reads and compresses the jobs' files in pieces on several threads while
// the sink takes them in order; only a few pieces are in memory at once,
// whatever the files' sizes. Throws SourceChanged for a file that changed
// since it was listed, std::runtime_error when one cannot be read.
void CompressPieces(const std::vector<CompressJob>& jobs, const CompressOptions& options, const PieceSink& sink);

// The same, each file's result in memory: the compressed stream, or the
// bytes as they are when that would not be smaller.
std::vector<CompressedData> CompressFiles(const std::vector<CompressJob>& jobs, const CompressOptions& options);

// Reads part of a job's file, checking that it is still as listed.
void ReadPiece(const CompressJob& job, uint64_t offset, uint8_t* into, uint64_t length);

// One buffer as a zlib stream ending at a sync flush (for the script).
// Throws std::runtime_error if the compressor fails.
std::vector<uint8_t> CompressBuffer(const std::vector<uint8_t>& data, int level);

}  // namespace qp

#endif
