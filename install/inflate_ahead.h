// Inflating large compressed files on a second thread: while the worker
// inflates one file, the next large one is inflated beside it, so both cores
// work on a package of big compressed files. The helper touches nothing but
// its own buffer; every decision about a file stays with the worker.
#ifndef QM_INSTALL_INFLATE_AHEAD_H
#define QM_INSTALL_INFLATE_AHEAD_H

#include "package/file_table.h"

// Whether a file is worth a second thread (compressed, large, and not so
// large that two buffers would strain the address space).
bool WorthInflatingAhead(const FileEntry& entry);

// Starts inflating entry, whose stored data begins at fileOffset of the
// program's mapping, on the helper unless the helper is busy. The helper
// maps a view of that data alone.
void InflateAhead(const FileEntry& entry, HANDLE mapping, DWORD fileOffset);

// The entry's inflated data (entry.size bytes, the caller releases it), or
// null when the helper was not working on it. Waits for the helper when it
// is; a job for an entry that lies before this one is dropped.
BYTE* TakeInflated(const FileEntry& entry);

// Waits for the helper and drops whatever it made.
void DiscardInflated();

#endif
