// Reference counts of shared files in the system's SharedDLLs list: one
// REG_DWORD value per file, named by its full path.
#ifndef QM_INSTALL_SHARED_COUNTS_H
#define QM_INSTALL_SHARED_COUNTS_H

#include "util/platform.h"

// Increments the count of path, or decrements it (a count of 0 stays 0);
// a count that reaches 0 by decrementing is removed. Yields the new count.
// Counts other programs stored in another type are read from the first
// bytes of their data, at most four.
DWORD ChangeSharedCount(const char* path, bool decrement);

#endif
