// The program's own file as the install worker reads it: one mapping of the
// whole file, but only a bounded window of it mapped into the address space
// at a time, so a package of any size the format allows is read with the
// same few megabytes of address space.
#ifndef QM_INSTALL_PROGRAM_VIEW_H
#define QM_INSTALL_PROGRAM_VIEW_H

#include "util/platform.h"

enum : DWORD {
    VIEW_WINDOW = 16 * 1024 * 1024,  // bytes mapped at a time
    VIEW_GRANULE = 64 * 1024,        // where a window may begin
};

struct ProgramView {
    HANDLE mapping;
    DWORD size;          // bytes of the file
    DWORD packageStart;  // where the package header begins
    const BYTE* window;  // the mapped window, or null
    DWORD from;          // file offset of window[0]
    DWORD to;            // file offset just past its end
};

// Maps nothing yet. False when the file cannot be mapped or is too large
// for the header's 32-bit offsets.
bool OpenProgramView(ProgramView& view);
void CloseProgramView(ProgramView& view);

// The bytes from file offset `at` on: the window is moved when it does not
// hold `want` of them (want at most VIEW_WINDOW - VIEW_GRANULE). *available
// counts the bytes up to the window's end. Null past the file's end or when
// the window cannot be mapped.
const BYTE* ViewBytes(ProgramView& view, DWORD at, DWORD want, DWORD* available);

// The same without moving the window: null when `at` lies outside it.
const BYTE* PeekBytes(const ProgramView& view, DWORD at, DWORD* available);

#endif
