// Version resources of PE images: header, section table, the three levels
// of the resource directory (type, name, language), then the fixed file
// information of VS_VERSIONINFO. Every offset is checked before it is used.
#include "builder/pe_version.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "util/byte_order.h"

namespace qp {
namespace {

struct Image {
    std::string_view bytes;

    std::optional<uint32_t> U32(uint64_t at) const {
        if (at + 4 > bytes.size()) return std::nullopt;
        return LoadWord32((const BYTE*)bytes.data() + at);
    }
    std::optional<uint32_t> U16(uint64_t at) const {
        if (at + 2 > bytes.size()) return std::nullopt;
        return LoadWord16((const BYTE*)bytes.data() + at);
    }
};

// File offset of a relative virtual address, through the section table.
std::optional<uint64_t> RvaToOffset(const Image& im, uint64_t sections, uint32_t count, uint32_t rva) {
    for (uint32_t i = 0; i < count && i < 96; ++i) {
        uint64_t s = sections + 40ull * i;
        auto vsize = im.U32(s + 8), va = im.U32(s + 12), rawSize = im.U32(s + 16), raw = im.U32(s + 20);
        if (!vsize || !va || !rawSize || !raw) return std::nullopt;
        uint32_t span = *vsize > *rawSize ? *vsize : *rawSize;
        if (rva >= *va && rva - *va < span) return (uint64_t)*raw + (rva - *va);
    }
    return std::nullopt;
}

// The entry of a resource directory with the given id, or its first entry
// (id < 0). Yields the entry's OffsetToData word.
std::optional<uint32_t> DirectoryEntry(const Image& im, uint64_t dir, int id) {
    auto named = im.U16(dir + 12), ids = im.U16(dir + 14);
    if (!named || !ids) return std::nullopt;
    uint32_t total = *named + *ids;
    for (uint32_t i = 0; i < total; ++i) {
        uint64_t e = dir + 16 + 8ull * i;
        auto name = im.U32(e), data = im.U32(e + 4);
        if (!name || !data) return std::nullopt;
        if (id < 0 || (i >= *named && *name == (uint32_t)id)) return *data;
    }
    return std::nullopt;
}

}  // namespace

FileVersion ReadPeVersion(std::string_view bytes) {
    Image im{bytes};
    if (bytes.size() < 64 || bytes[0] != 'M' || bytes[1] != 'Z') return {};
    auto lfanew = im.U32(0x3C);
    if (!lfanew || im.U32(*lfanew) != 0x00004550u) return {};
    uint64_t coff = *lfanew + 4ull;
    auto sectionCount = im.U16(coff + 2), optionalSize = im.U16(coff + 16);
    if (!sectionCount || !optionalSize) return {};
    uint64_t optional = coff + 20;
    auto magic = im.U16(optional);
    if (!magic || (*magic != 0x10B && *magic != 0x20B)) return {};
    uint64_t dirs = optional + (*magic == 0x10B ? 96 : 112);
    auto dirCount = im.U32(dirs - 4);
    if (!dirCount || *dirCount < 3) return {};
    auto resourceRva = im.U32(dirs + 16);
    uint64_t sections = optional + *optionalSize;
    if (!resourceRva || !*resourceRva) return {};
    auto root = RvaToOffset(im, sections, *sectionCount, *resourceRva);
    if (!root) return {};

    // type 16 (RT_VERSION) → first name → first language → data entry
    uint64_t at = *root;
    int wanted[2] = {16, -1};
    for (int level = 0; level < 2; ++level) {
        auto entry = DirectoryEntry(im, at, wanted[level]);
        if (!entry || !(*entry & 0x80000000u)) return {};
        at = *root + (*entry & 0x7FFFFFFFu);
    }
    auto leaf = DirectoryEntry(im, at, -1);
    if (!leaf || (*leaf & 0x80000000u)) return {};
    uint64_t dataEntry = *root + *leaf;
    auto dataRva = im.U32(dataEntry), dataSize = im.U32(dataEntry + 4);
    if (!dataRva || !dataSize) return {};
    auto data = RvaToOffset(im, sections, *sectionCount, *dataRva);
    if (!data || *dataSize < 92 || *data + *dataSize > bytes.size()) return {};

    // VS_VERSIONINFO: three words, the key "VS_VERSION_INFO" in UTF-16,
    // padding to a 4-byte boundary, then VS_FIXEDFILEINFO.
    auto valueLength = im.U16(*data + 2);
    uint64_t fixed = *data + 40;
    if (!valueLength || *valueLength < 52 || im.U32(fixed) != 0xFEEF04BDu) return {};
    return {*im.U32(fixed + 8), *im.U32(fixed + 12)};
}

// Mapped rather than read: a program may be larger than the memory the
// builder means to use.
FileVersion ReadPeVersion(const std::filesystem::path& file) {
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st;
    FileVersion v;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* at = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) {
            v = ReadPeVersion(std::string_view((const char*)at, (size_t)st.st_size));
            munmap(at, (size_t)st.st_size);
        }
    }
    close(fd);
    return v;
}

}  // namespace qp
