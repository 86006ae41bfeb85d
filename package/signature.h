// What Authenticode signing changes in a setup program, so that the package
// checksum can pass over it: the PE checksum field and the certificate-table
// directory entry (both in the headers), and the certificate table appended
// after the package (behind up to 7 bytes of alignment padding). A program
// with no certificate table is checked and read exactly as built.
#ifndef QM_PACKAGE_SIGNATURE_H
#define QM_PACKAGE_SIGNATURE_H

#include "util/platform.h"

// The first bytes of the program that FindSignatureMarks wants to see.
enum { SIGNATURE_HEADERS_SIZE = 512 };

struct SignatureMarks {
    DWORD checksumAt;   // the PE checksum field (0: no PE headers found)
    DWORD entryAt;      // the certificate-table directory entry
    DWORD certificate;  // where the certificate table starts; the file size when unsigned
    bool isSigned;      // a certificate table lies in bounds at the end of the file
};

// From the first `n` bytes of a file of `size` bytes. A directory entry that
// does not describe a table inside the file, past the headers and ending at
// the end of the file, is taken for no signature (so the whole file counts).
void FindSignatureMarks(const BYTE* headers, DWORD n, DWORD size, SignatureMarks& marks);

// Zeroes, in a piece of the file read from offset `at`, the bytes of the two
// header fields signing writes: the builder summed them as zeros.
void BlankSignatureFields(BYTE* piece, DWORD at, DWORD n, const SignatureMarks& marks);

// Where the checksum stops: the end of the file, or, when signed, the end of
// the package as its header declares it (`packageEnd`), provided only the
// padding lies between it and the certificate table; else the end of the
// file, which then no longer matches.
DWORD ChecksumEnd(const SignatureMarks& marks, DWORD size, DWORD packageEnd);

// The first `n` bytes (the headers, at least SIGNATURE_HEADERS_SIZE) of a
// program image of `size` bytes signed before the package was added, turned
// back into the headers it was signed with: the package's header words
// zeroed, the certificate-table entry and the PE checksum restored. False
// (nothing changed) when the image was not signed or the words are out of
// bounds.
bool RestoreSignedImage(BYTE* headers, DWORD n, DWORD size);

// The package checksum (Adler-32 from offset 40 to the checksum's end, the
// signed fields as zeros) of a whole file in memory.
DWORD PackageChecksum(const BYTE* bytes, DWORD size, DWORD packageEnd);

#endif
