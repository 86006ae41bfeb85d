// A file read through a read-only mapping, so that inspecting or extracting a
// setup program of gigabytes costs address space, not memory.
#ifndef QP_MAPPED_FILE_H
#define QP_MAPPED_FILE_H

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace qp {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept { *this = static_cast<MappedFile&&>(other); }
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // False when the file cannot be opened or mapped; an empty file maps to
    // no bytes.
    bool Open(const std::filesystem::path& file);
    const uint8_t* data() const { return bytes_; }
    size_t size() const { return size_; }
    uint8_t operator[](size_t i) const { return bytes_[i]; }

private:
    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

}  // namespace qp

#endif
