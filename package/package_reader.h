// Reading the package appended to the program and verifying its checksum.
#ifndef QM_PACKAGE_PACKAGE_READER_H
#define QM_PACKAGE_PACKAGE_READER_H

// Reads the header fields, the package header and the setup script into
// scriptBuffer; false (after its own message) when setup cannot go on.
bool ReadPackage();
// True when the stored checksum matches; shows its own message otherwise.
bool VerifyPackageChecksum();

#endif
