// Inflating large compressed files ahead of the worker: two helper threads
// inflate the next large files of the table, in table order, into buffers of
// their own, while the worker writes stored files and the files already
// inflated. The helpers touch nothing but their buffers; every decision
// about a file (questions, skipping, logging, the order of writes) stays
// with the worker, which takes the data only when it writes the file.
#ifndef QM_INSTALL_INFLATE_AHEAD_H
#define QM_INSTALL_INFLATE_AHEAD_H

#include "package/file_table.h"

// Whether a file is worth a helper: compressed, large, and small enough
// that whole buffers of it fit in the memory the helpers may hold. Never
// on one processor or on Windows 9x, where the worker inflates every file
// itself, piece by piece.
bool WorthInflatingAhead(const FileEntry& entry);

// Whether helpers may be used at all on this machine.
bool HelpersUsable();

// Queues entry, whose stored data begins at fileOffset of the program's
// mapping, for the helpers (started on the first call). False when no
// buffer is free for it now: entries behind it must wait as well, so the
// data is ready in table order.
bool InflateAhead(const FileEntry& entry, HANDLE mapping, DWORD fileOffset);

// Drops every queued file whose data lies before dataAt: the worker has
// passed it (written, skipped, or in a group it left out).
void DropInflatedBefore(DWORD dataAt);

// The entry's inflated data, once the helper is done with it: *produced
// bytes, the rest of the file's size is the caller's to fill. Null when no
// helper has the entry. The data stays valid until the entry is dropped.
const BYTE* TakeInflated(const FileEntry& entry, DWORD* produced);

// Drops everything, ends the helpers and releases their buffers.
void StopInflatingAhead();

#endif
