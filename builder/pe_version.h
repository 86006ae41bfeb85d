// The file version of a Windows program or library, read from its own
// version resource the way the setup program reads it on the target.
#ifndef QM_BUILDER_PE_VERSION_H
#define QM_BUILDER_PE_VERSION_H

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace qp {

struct FileVersion {
    uint32_t ms = 0;  // major << 16 | minor
    uint32_t ls = 0;  // build << 16 | revision
};

// The fixed file version of a PE image in memory; {0, 0} when it is not a
// PE image or has no version resource. Never reads outside the bytes.
FileVersion ReadPeVersion(std::string_view image);
FileVersion ReadPeVersion(const std::filesystem::path& file);

}  // namespace qp

#endif
