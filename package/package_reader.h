// Reading the package appended to the program and verifying its checksum.
#ifndef QM_PACKAGE_PACKAGE_READER_H
#define QM_PACKAGE_PACKAGE_READER_H

#include "util/platform.h"

// Reads the header fields, the package header and the setup script into
// scriptBuffer; false (after its own message) when setup cannot go on: the
// header cannot be read, there is no package, or the package is damaged.
bool ReadPackage();
// True when the stored checksum matches; shows its own message otherwise.
bool VerifyPackageChecksum();

#ifdef _WIN32
// Pieces the checksum reads the program in (under Wine a read that names
// its offset is one request to the server, so pieces are large), and the
// least size worth a second thread.
enum { CHECKSUM_PIECE = 1 << 20, CHECKSUM_SPLIT = 4 << 20 };
struct SignatureMarks;
// Adler-32 of the file's bytes from offset 40 to `size`, read in pieces of
// `piece` bytes, the fields signing writes read as zeros when `marks` says
// signed; false when a piece cannot be read in full.
bool ChecksumFile(HANDLE file, DWORD size, DWORD piece, DWORD& adler, const SignatureMarks* marks = 0);
#endif

#endif
