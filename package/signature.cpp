// Finding the marks signing leaves in a PE file, every offset checked
// against the bytes at hand and the file's size.
#include "package/signature.h"

#include "package/format.h"
#include "util/byte_order.h"
#include "util/heap.h"

enum {
    PE_OPTIONAL_AT = 24,    // from the PE signature
    PE_CHECKSUM_AT = 64,    // in the optional header
    PE32_DIRECTORIES = 96,  // PE32+ has its directories 16 bytes further
    CERTIFICATE_ENTRY = 4,
    SIGNING_PADDING = 8,
};

// Every result starts as "unsigned, whole file": certificate is the file size and both field
// offsets are 0. Each later return keeps what has been set so far, so a PE file with a table that
// fails the bounds still reports its two field offsets.
void FindSignatureMarks(const BYTE* h, DWORD n, DWORD size, SignatureMarks& m) {
    m.checksumAt = m.entryAt = 0;
    m.certificate = size;
    m.isSigned = false;
    if (n < 64 || h[0] != 'M' || h[1] != 'Z') return;
    DWORD pe = LoadWord32(h + 0x3C);
    // pe is checked against n before the subtraction, so it cannot wrap. The minimum, 24 + 96 + 16
    // + 8 * 5 = 176 bytes, reaches past the certificate entry of a PE32+ header, so every read
    // below stays inside h.
    if (pe > n || n - pe < PE_OPTIONAL_AT + PE32_DIRECTORIES + 16 + 8 * (CERTIFICATE_ENTRY + 1)) return;
    if (LoadWord32(h + pe) != 0x4550) return;  // "PE\0\0"
    DWORD optional = pe + PE_OPTIONAL_AT;
    // 0x20B is the PE32+ magic. Its directories start 112 bytes into the optional header instead
    // of 96.
    DWORD directories = optional + PE32_DIRECTORIES + (LoadWord16(h + optional) == 0x20B ? 16 : 0);
    // The count of directories sits just before them. Fewer than five entries means there is no
    // certificate entry (index 4).
    if (LoadWord32(h + directories - 4) <= CERTIFICATE_ENTRY) return;  // number of directories
    m.checksumAt = optional + PE_CHECKSUM_AT;
    m.entryAt = directories + 8 * CERTIFICATE_ENTRY;
    DWORD at = LoadWord32(h + m.entryAt), length = LoadWord32(h + m.entryAt + 4);
    // The table must lie past the headers read, inside the file, and end exactly at its end. For
    // example, size 10000, at 9000, length 1000 passes; length 999 fails.
    if (length == 0 || at < n || at > size || size - at != length) return;
    m.certificate = at;
    m.isSigned = true;
}

// Zeroes the overlap of the field [from, from+length) with the piece [at, at+n). For example, a
// field at 216 in a piece read from 214 clears piece[2..5].
static void Blank(BYTE* piece, DWORD at, DWORD n, DWORD from, DWORD length) {
    for (DWORD i = 0; i < length; ++i)
        if (from + i >= at && from + i - at < n) piece[from + i - at] = 0;
}

void BlankSignatureFields(BYTE* piece, DWORD at, DWORD n, const SignatureMarks& m) {
    if (!m.isSigned) return;
    Blank(piece, at, n, m.checksumAt, 4);
    Blank(piece, at, n, m.entryAt, 8);
}

DWORD ChecksumEnd(const SignatureMarks& m, DWORD size, DWORD packageEnd) {
    // A gap of up to 7 bytes is taken for padding. With the certificate at 9000, packageEnd 8995
    // gives 8995, but 8990 gives the whole size.
    if (!m.isSigned || packageEnd > m.certificate || m.certificate - packageEnd >= SIGNING_PADDING) return size;
    return packageEnd;
}

DWORD PackageChecksum(const BYTE* bytes, DWORD size, DWORD packageEnd) {
    SignatureMarks marks;
    // A file shorter than 512 bytes lends all its bytes as headers.
    FindSignatureMarks(bytes, size < (DWORD)SIGNATURE_HEADERS_SIZE ? size : (DWORD)SIGNATURE_HEADERS_SIZE, size, marks);
    DWORD end = ChecksumEnd(marks, size, packageEnd), adler = Adler32Update(0, 0, 0);
    BYTE piece[256];
    // The bytes are copied through a local buffer so the signed fields can be blanked without
    // touching the caller's const data.
    for (DWORD at = CHECKSUM_START; at < end;) {
        DWORD n = end - at < sizeof piece ? end - at : (DWORD)sizeof piece;
        MemMove(piece, bytes + at, n);
        BlankSignatureFields(piece, at, n, marks);
        adler = Adler32Update(adler, piece, n);
        at += n;
    }
    return adler;
}

bool RestoreSignedImage(BYTE* h, DWORD n, DWORD size) {
    SignatureMarks m;
    FindSignatureMarks(h, n, size, m);
    DWORD table = LoadWord32(h + HEADER_IMAGE_CERTIFICATE);
    // Only PE headers need to be found, not a valid signature. The stored table offset must lie
    // past the headers and before the file's end, and the new entry's length runs from it to the
    // end.
    if (!m.checksumAt || table < n || table >= size) return false;
    StoreWord32(h + m.entryAt, table);
    StoreWord32(h + m.entryAt + 4, size - table);
    StoreWord32(h + m.checksumAt, LoadWord32(h + HEADER_IMAGE_PE_CHECKSUM));
    // Pairs of header offset and byte count. The stored table offset and checksum were read above,
    // before these words are cleared.
    static const BYTE kPatched[][2] = {{HEADER_PACKAGE_START_LOW, 2}, {HEADER_SCRIPT_READ_SIZE, 4},
                                       {HEADER_PACKAGE_START_HIGH, 2}, {HEADER_CHECKSUM, 4},
                                       {HEADER_IMAGE_CERTIFICATE, 8}};
    for (const BYTE* f : kPatched)
        for (BYTE i = 0; i < f[1]; ++i) h[f[0] + i] = 0;
    return true;
}
