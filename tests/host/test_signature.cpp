// The package checksum of signed programs: what signing writes is passed
// over, only when a certificate table is really there, and a directory entry
// that points anywhere else leaves the whole file counted.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "package/format.h"
#include "package/signature.h"
#include "util/byte_order.h"

namespace {

const DWORD kPe = 0x80, kOptional = kPe + 24;

// A program with PE headers (PE32, or PE32+ with `wide`) and `size` bytes.
std::vector<BYTE> Program(DWORD size, bool wide = false) {
    std::vector<BYTE> f(size);
    for (DWORD i = 0; i < size; ++i) f[i] = (BYTE)(i * 2654435761u >> 11);
    f[0] = 'M', f[1] = 'Z';
    for (DWORD i = HEADER_PACKAGE_START_LOW; i < HEADER_IMAGE_PE_CHECKSUM + 4; ++i) f[i] = 0;  // as the builder needs
    StoreWord32(&f[0x3C], kPe);
    StoreWord32(&f[kPe], 0x4550);
    StoreWord16(&f[kOptional], wide ? 0x20B : 0x10B);
    DWORD dirs = kOptional + 96 + (wide ? 16 : 0);
    StoreWord32(&f[dirs - 4], 16);
    StoreWord32(&f[kOptional + 64], 0);
    for (int i = 0; i < 8; ++i) f[dirs + 32 + i] = 0;
    return f;
}

DWORD EntryAt(bool wide) { return kOptional + 96 + (wide ? 16 : 0) + 32; }

DWORD Whole(const std::vector<BYTE>& f) {
    return (DWORD)adler32(1, f.data() + CHECKSUM_START, (uInt)(f.size() - CHECKSUM_START));
}

// What signing does: a new PE checksum, padding to 8 bytes, the table
// appended and the directory entry pointing at it.
std::vector<BYTE> Signed(std::vector<BYTE> f, DWORD tableSize, bool wide = false) {
    StoreWord32(&f[kOptional + 64], 0x1234567);
    f.resize((f.size() + 7) & ~7u);
    DWORD at = (DWORD)f.size();
    for (DWORD i = 0; i < tableSize; ++i) f.push_back((BYTE)(i * 7 + 1));
    StoreWord32(&f[EntryAt(wide)], at);
    StoreWord32(&f[EntryAt(wide) + 4], tableSize);
    return f;
}

}  // namespace

TEST(Signature, UnsignedProgramsAreSummedWhole) {
    for (DWORD size : {600u, 1001u, 4096u}) {
        std::vector<BYTE> f = Program(size);
        SignatureMarks m;
        FindSignatureMarks(f.data(), SIGNATURE_HEADERS_SIZE, size, m);
        EXPECT_FALSE(m.isSigned);
        EXPECT_EQ(m.certificate, size);
        EXPECT_EQ(m.checksumAt, kOptional + 64);
        // Whatever the package's declared end, the whole file counts.
        EXPECT_EQ(PackageChecksum(f.data(), size, size - 100), Whole(f)) << size;
        EXPECT_EQ(ChecksumEnd(m, size, size - 3), size);
    }
}

TEST(Signature, SigningLeavesTheChecksumAsBuilt) {
    for (bool wide : {false, true}) {
        for (DWORD size : {1001u, 1024u, 5003u}) {
            std::vector<BYTE> built = Program(size, wide);
            std::vector<BYTE> f = Signed(built, 776, wide);
            SignatureMarks m;
            FindSignatureMarks(f.data(), SIGNATURE_HEADERS_SIZE, (DWORD)f.size(), m);
            ASSERT_TRUE(m.isSigned) << size;
            EXPECT_EQ(m.certificate, (size + 7) & ~7u);
            EXPECT_EQ(m.entryAt, EntryAt(wide));
            EXPECT_EQ(PackageChecksum(f.data(), (DWORD)f.size(), size), Whole(built)) << wide << size;
            // Signed again: a new table and a new checksum field.
            std::vector<BYTE> again = f;
            again.resize(m.certificate);
            again = Signed(again, 1500, wide);
            EXPECT_EQ(PackageChecksum(again.data(), (DWORD)again.size(), size), Whole(built));
            // The package is still covered, up to its last byte and from its first.
            for (DWORD at : {(DWORD)CHECKSUM_START, kOptional + 63, kOptional + 68, m.entryAt + 8, size - 1}) {
                std::vector<BYTE> damaged = f;
                damaged[at] ^= 0x10;
                EXPECT_NE(PackageChecksum(damaged.data(), (DWORD)damaged.size(), size), Whole(built)) << at;
            }
        }
    }
}

TEST(Signature, BlankingIsTheSameInAnyPieces) {
    std::vector<BYTE> f = Signed(Program(2001), 300);
    SignatureMarks m;
    FindSignatureMarks(f.data(), SIGNATURE_HEADERS_SIZE, (DWORD)f.size(), m);
    DWORD expected = PackageChecksum(f.data(), (DWORD)f.size(), 2001);
    for (DWORD piece : {1u, 3u, 5u, 13u, 64u, 4096u}) {
        DWORD adler = Adler32Update(0, 0, 0);
        for (DWORD at = CHECKSUM_START; at < 2001; at += piece) {
            DWORD n = 2001 - at < piece ? 2001 - at : piece;
            std::vector<BYTE> part(f.begin() + at, f.begin() + at + n);
            BlankSignatureFields(part.data(), at, n, m);
            adler = Adler32Update(adler, part.data(), n);
        }
        EXPECT_EQ(adler, expected) << piece;
    }
}

// A directory entry that does not describe a table at the end of the file,
// past the headers, is no signature: nothing is passed over.
TEST(Signature, HostileEntriesHideNothing) {
    const DWORD size = 3000;
    struct Case {
        const char* what;
        DWORD at, length;
    } cases[] = {
        {"empty table", 2000, 0},
        {"beyond the end", size + 8, 8},
        {"length past the end", 2000, 1008},
        {"length short of the end", 2000, 900},
        {"length wrapping around", 2000, 0xFFFFFFFFu - 1000},
        {"inside the headers", 64, size - 64},
        {"at the start", 0, size},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> f = Program(size);
        StoreWord32(&f[EntryAt(false)], c.at);
        StoreWord32(&f[EntryAt(false) + 4], c.length);
        SignatureMarks m;
        FindSignatureMarks(f.data(), SIGNATURE_HEADERS_SIZE, size, m);
        EXPECT_FALSE(m.isSigned) << c.what;
        EXPECT_EQ(m.certificate, size) << c.what;
        EXPECT_EQ(PackageChecksum(f.data(), size, 1000), Whole(f)) << c.what;
    }
    // A package declared to end well before the table: the whole file counts.
    std::vector<BYTE> f = Signed(Program(2000), 200);
    SignatureMarks m;
    FindSignatureMarks(f.data(), SIGNATURE_HEADERS_SIZE, (DWORD)f.size(), m);
    EXPECT_EQ(ChecksumEnd(m, (DWORD)f.size(), 1992), (DWORD)f.size());
    EXPECT_EQ(ChecksumEnd(m, (DWORD)f.size(), 2001), (DWORD)f.size());
}

TEST(Signature, HeadersThatAreNotPeAreNotSigned) {
    struct Case {
        const char* what;
        DWORD at, value;
    } cases[] = {
        {"PE offset beyond the bytes at hand", 0x3C, 0x1F0},
        {"PE offset far away", 0x3C, 0xFFFFFFF0u},
        {"no PE signature", kPe, 0x4551},
        {"four directories", kOptional + 92, 4},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> f = Signed(Program(1500), 100);
        StoreWord32(&f[c.at], c.value);
        SignatureMarks m;
        FindSignatureMarks(f.data(), SIGNATURE_HEADERS_SIZE, (DWORD)f.size(), m);
        EXPECT_FALSE(m.isSigned) << c.what;
        EXPECT_EQ(m.checksumAt, 0u) << c.what;
        EXPECT_EQ(PackageChecksum(f.data(), (DWORD)f.size(), 1500), Whole(f)) << c.what;
    }
    SignatureMarks m;
    FindSignatureMarks((const BYTE*)"MZ", 2, 2, m);
    EXPECT_FALSE(m.isSigned);
}

// The uninstaller of an image signed on its own: the headers it was signed
// with come back; anything that does not describe such an image changes
// nothing.
TEST(Signature, SignedImageHeadersComeBack) {
    std::vector<BYTE> image = Signed(Program(1001), 300);
    SignatureMarks m;
    FindSignatureMarks(image.data(), SIGNATURE_HEADERS_SIZE, (DWORD)image.size(), m);
    ASSERT_TRUE(m.isSigned);
    // What the builder makes of it: fields zeroed, header words patched.
    std::vector<BYTE> setup = image;
    StoreWord32(&setup[m.checksumAt], 0);
    for (int i = 0; i < 8; ++i) setup[m.entryAt + i] = 0;
    PatchProgramHeader(setup.data(), {(DWORD)image.size(), 99, 0xABCDEF});
    StoreWord32(&setup[HEADER_IMAGE_CERTIFICATE], m.certificate);
    StoreWord32(&setup[HEADER_IMAGE_PE_CHECKSUM], 0x1234567);
    std::vector<BYTE> copy = setup;
    ASSERT_TRUE(RestoreSignedImage(copy.data(), SIGNATURE_HEADERS_SIZE, (DWORD)image.size()));
    EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + SIGNATURE_HEADERS_SIZE, image.begin()));

    struct Case {
        const char* what;
        DWORD table;
    } cases[] = {{"unsigned image", 0}, {"table inside the headers", 100}, {"table at the end", 1308},
                 {"table beyond the end", 5000}};
    for (const Case& c : cases) {
        std::vector<BYTE> bad = setup;
        StoreWord32(&bad[HEADER_IMAGE_CERTIFICATE], c.table);
        std::vector<BYTE> before = bad;
        EXPECT_FALSE(RestoreSignedImage(bad.data(), SIGNATURE_HEADERS_SIZE, (DWORD)image.size())) << c.what;
        EXPECT_EQ(bad, before) << c.what;
    }
}
