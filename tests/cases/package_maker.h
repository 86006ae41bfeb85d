// Making whole setup programs for the tests: a program image, a package
// header, a file table and a script compressed the way packages carry it (a
// zlib stream that stops at a sync flush), with the header words and the
// checksum patched in. Used where the package builder is not the subject.
#ifndef QM_TESTS_CASES_PACKAGE_MAKER_H
#define QM_TESTS_CASES_PACKAGE_MAKER_H

#include <zlib.h>

#include <vector>

#include "package/format.h"

typedef std::vector<BYTE> Bytes;

// A zlib stream of data that ends at a sync flush (00 00 FF FF), with no
// final block and no checksum trailer.
inline Bytes DeflateToSyncFlush(const BYTE* data, size_t n, int level = 9) {
    z_stream s = {};
    deflateInit(&s, level);
    Bytes out(deflateBound(&s, (uLong)n) + 64);
    s.next_in = (Bytef*)data;
    s.avail_in = (uInt)n;
    s.next_out = out.data();
    s.avail_out = (uInt)out.size();
    deflate(&s, Z_SYNC_FLUSH);
    out.resize(out.size() - s.avail_out);
    deflateEnd(&s);
    return out;
}

// A complete stream with final block and trailer.
inline Bytes DeflateComplete(const BYTE* data, size_t n) {
    uLongf size = compressBound((uLong)n);
    Bytes out(size);
    compress2(out.data(), &size, data, (uLong)n, 9);
    out.resize(size);
    return out;
}

struct SetupParts {
    Bytes program;        // at least 64 bytes; a plain "MZ" image by default
    Bytes fileTable;      // placed right after the package header
    Bytes script;         // uncompressed record stream
    DWORD totalUnpacked = 0;
    LONG readSizeDelta = 0;  // added to the true compressed size
    bool badChecksum = false;
};

inline Bytes FakeProgram(size_t size) {
    Bytes p(size < 64 ? 64 : size, 0);
    p[0] = 'M';
    p[1] = 'Z';
    for (size_t i = 64; i < p.size(); ++i) p[i] = (BYTE)(i * 7);
    return p;
}

// Word i of the package header sits at start + 4 i.
inline Bytes MakeSetup(const SetupParts& parts) {
    Bytes file = parts.program.empty() ? FakeProgram(4096) : parts.program;
    DWORD start = (DWORD)file.size();
    Bytes packed = DeflateToSyncFlush(parts.script.data(), parts.script.size());
    DWORD tableAt = PACKAGE_HEADER_SIZE;
    DWORD sizeAt = tableAt + (DWORD)parts.fileTable.size();
    file.resize(start + PACKAGE_HEADER_SIZE);
    StoreWord32(&file[start], tableAt);
    StoreWord32(&file[start + 4], sizeAt);
    StoreWord32(&file[start + 8], parts.totalUnpacked);
    file.insert(file.end(), parts.fileTable.begin(), parts.fileTable.end());
    BYTE size[4];
    StoreWord32(size, (DWORD)parts.script.size());
    file.insert(file.end(), size, size + 4);
    file.insert(file.end(), packed.begin(), packed.end());
    ProgramHeader fields = {start, (DWORD)packed.size() + (DWORD)parts.readSizeDelta, 0};
    PatchProgramHeader(file.data(), fields);
    fields.checksum = Adler32Update(1, file.data() + CHECKSUM_START,
                                    (DWORD)file.size() - CHECKSUM_START);
    if (parts.badChecksum) fields.checksum ^= 0x00010001;
    PatchProgramHeader(file.data(), fields);
    return file;
}

inline Bytes ScriptBytes(ByteBuffer& b) {
    PutEndRecord(b);
    Bytes bytes(b.data, b.data + b.size);
    ReleaseByteBuffer(b);
    return bytes;
}

#endif
