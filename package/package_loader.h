// Finding and unpacking the setup script of a package, from any source of
// bytes: the setup program reads its own file, the tests and the fuzzer read
// memory. Every offset and size the package declares is checked against the
// source before it is used.
#ifndef QM_PACKAGE_PACKAGE_LOADER_H
#define QM_PACKAGE_PACKAGE_LOADER_H

#include "util/platform.h"

struct PackageSource;
// Reads up to n bytes at offset `at`; `got` is what arrived. False on a
// failed read.
typedef bool (*PackageRead)(const PackageSource& source, DWORD at, void* buffer, DWORD n,
                            DWORD& got);

struct PackageSource {
    PackageRead read;
    void* context;
    DWORD size;  // bytes in the source
};

enum PackageLoad {
    LOAD_OK,
    LOAD_NO_HEADER,   // the 64-byte program header cannot be read
    LOAD_NO_PACKAGE,  // a program without a package (or the uninstaller copy)
    LOAD_DAMAGED,     // something points outside the file or the script
    LOAD_NO_MEMORY,
};

struct LoadedPackage {
    DWORD header[3];  // the package header's words
    DWORD storedChecksum;
    BYTE* script;     // scriptSize bytes from the private heap; the caller owns it
    DWORD scriptSize;
    DWORD end;        // where the compressed script ends: the package's end
};

// Reads the program header, the package header, the script size and the
// compressed script, and inflates the script. LOAD_OK only when the script
// is well formed up to its terminating record.
PackageLoad LoadPackage(const PackageSource& source, LoadedPackage& loaded);

// A source over bytes in memory.
PackageSource MemorySource(const BYTE* bytes, DWORD size);

#endif
