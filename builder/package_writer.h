// Turning a project into a setup program: the setup script, the file table
// and the finished program (stub image + package, header fields patched).
#ifndef QM_BUILDER_PACKAGE_WRITER_H
#define QM_BUILDER_PACKAGE_WRITER_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "builder/collect.h"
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
    std::filesystem::path output;  // the file being written: never packaged
};

// What a project packages, found before anything is compressed.
struct BuildPlan {
    std::vector<CollectedGroup> groups;
    std::vector<std::filesystem::path> inputs;  // every file the build reads
    std::vector<std::string> warnings;          // "file:line: warning: what"
    uint64_t unpacked = 0;
};

struct BuildResult {
    uint64_t size = 0;  // of the finished setup program
    uint32_t files = 0, folders = 0;
    uint64_t unpacked = 0;
};

// The output cannot be written: the system's reason.
struct OutputFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Collects the files and checks what can be checked before compressing:
// the limits of the package format (with a program image of `stubSize`
// bytes) and programs run from the installation folder that the package
// does not hold (a warning). Throws ProjectError.
BuildPlan PlanBuild(const Project& project, uint64_t stubSize, const BuildOptions& options);

// Writes the setup program into `fd`, an empty file open for reading and
// writing, piece by piece: memory stays bounded whatever the files' sizes.
// Throws ProjectError (project or its files), SourceChanged (a file changed
// since it was listed), OutputFailed, std::runtime_error (stub or reading
// trouble).
BuildResult WriteSetup(const Project& project, const BuildPlan& plan, const std::vector<uint8_t>& stub, int fd,
                       const BuildOptions& options);

// A BMP file rewritten the way the setup program reads it: 14-byte file
// header, 40-byte info header, colour table, pixels. Empty with a reason
// when the file is not an uncompressed BMP.
std::vector<uint8_t> NormalizeBitmap(const std::vector<uint8_t>& bmp, std::string& why);

}  // namespace qp

#endif
