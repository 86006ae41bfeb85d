// The read-only mapping of a whole file.
#include "builder/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qp {

// The current mapping is released through the destructor before taking over the other object's
// pointer and size. The other object is left empty so that only one of the two ever unmaps.
// Without the self-assignment check the object would unmap its own bytes and keep the stale
// pointer.
MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        this->~MappedFile();
        bytes_ = other.bytes_;
        size_ = other.size_;
        other.bytes_ = nullptr;
        other.size_ = 0;
    }
    return *this;
}

MappedFile::~MappedFile() {
    if (bytes_) munmap(const_cast<uint8_t*>(bytes_), size_);
    bytes_ = nullptr;
    size_ = 0;
}

// Any earlier mapping is dropped first. A regular file of size zero returns true with no bytes and
// no mmap call. Anything that is not a regular file returns false. The descriptor is closed right
// after mmap, and the mapping stays valid.
bool MappedFile::Open(const std::filesystem::path& file) {
    this->~MappedFile();
    int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && st.st_size > 0) {
        void* p = mmap(nullptr, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        ok = p != MAP_FAILED;
        if (ok) {
            bytes_ = static_cast<const uint8_t*>(p);
            size_ = (size_t)st.st_size;
        }
    }
    close(fd);
    return ok;
}

}  // namespace qp
