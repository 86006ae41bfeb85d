// Turning a project into a setup program: the setup script, the file table
// and the finished program (stub image + package, header fields patched).
#ifndef QM_BUILDER_PACKAGE_WRITER_H
#define QM_BUILDER_PACKAGE_WRITER_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "builder/project.h"

namespace qp {

// The decompressed setup script of a project (records and the end record);
// unpackedBytes, the size of all its files, goes into the uninstall entry.
// Throws ProjectError for a background image that cannot be used.
std::vector<uint8_t> WriteScript(const Project& project, uint64_t unpackedBytes = 0);

struct BuildOptions {
    std::optional<int64_t> pinnedTime;  // Unix seconds for every file time
    int level = 6;  // 1..12
    unsigned threads = 0;
    std::function<void(uint64_t done, uint64_t total)> progress;
};

struct BuildResult {
    std::vector<uint8_t> setup;  // the finished setup program
    uint32_t files = 0, folders = 0;
    uint64_t unpacked = 0;
};

// Throws ProjectError (project or its files), std::runtime_error (stub or
// reading trouble).
BuildResult BuildSetup(const Project& project, const std::vector<uint8_t>& stub, const BuildOptions& options);

// A BMP file rewritten the way the setup program reads it: 14-byte file
// header, 40-byte info header, colour table, pixels. Empty with a reason
// when the file is not an uncompressed BMP.
std::vector<uint8_t> NormalizeBitmap(const std::vector<uint8_t>& bmp, std::string& why);

}  // namespace qp

#endif
