// Compressing the packaged files on every core. Each file becomes one zlib
// stream that ends at a sync flush (the setup program's decompressor reads
// such a stream to its end) or, when that would not make it smaller, is
// stored as it is.
#ifndef QM_BUILDER_COMPRESS_H
#define QM_BUILDER_COMPRESS_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qp {

struct CompressJob {
    std::filesystem::path source;
    uint64_t size = 0;
    bool compress = true;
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

// Compresses (or reads) every job's file and reads the file version of
// those that are Windows programs; results in job order, the same
// bytes whatever the number of threads. Throws std::runtime_error when a
// file cannot be read.
std::vector<CompressedData> CompressFiles(const std::vector<CompressJob>& jobs, const CompressOptions& options);

// One buffer as a zlib stream ending at a sync flush (for the script).
// Throws std::runtime_error if the compressor fails.
std::vector<uint8_t> CompressBuffer(const std::vector<uint8_t>& data, int level);

}  // namespace qp

#endif
