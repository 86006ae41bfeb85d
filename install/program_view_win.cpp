// The bounded window over the program's own file.
#include "install/program_view.h"

#include "package/format.h"
#include "state/app_state.h"

bool OpenProgramView(ProgramView& view) {
    // Cleared first, so CloseProgramView on a failed open releases only what this call made.
    view = ProgramView{};
    DWORD high = 0;
    DWORD size = GetFileSize(app.selfFile, &high);
    // A nonzero high part means 4 GiB or more, which 32-bit offsets cannot address.
    if (size == INVALID_FILE_SIZE || high || size < PROGRAM_HEADER_SIZE) return false;
    view.mapping = CreateFileMappingA(app.selfFile, 0, PAGE_READONLY, 0, 0, 0);
    if (!view.mapping) return false;
    view.size = size;
    DWORD got;
    const BYTE* head = ViewBytes(view, 0, PROGRAM_HEADER_SIZE, &got);
    if (!head) {
        CloseProgramView(view);
        return false;
    }
    ProgramHeader header;
    ParseProgramHeader(head, header);
    // A package start past the end is clamped to the file size.
    view.packageStart = header.packageStart < size ? header.packageStart : size;
    return true;
}

void CloseProgramView(ProgramView& view) {
    if (view.window) UnmapViewOfFile(view.window);
    if (view.mapping) CloseHandle(view.mapping);
    view = ProgramView{};
}

const BYTE* PeekBytes(const ProgramView& view, DWORD at, DWORD* available) {
    if (!view.window || at < view.from || at >= view.to) return 0;
    *available = view.to - at;
    return view.window + (at - view.from);
}

const BYTE* ViewBytes(ProgramView& view, DWORD at, DWORD want, DWORD* available) {
    const BYTE* p = PeekBytes(view, at, available);
    // The current window is kept when it holds want bytes or already reaches the file's end, where
    // no later window could hold more.
    if (p && (*available >= want || view.to == view.size)) return p;
    if (at >= view.size) return 0;
    if (view.window) UnmapViewOfFile(view.window);
    // The start is rounded down to a 64 KiB granule; for example, at 0x12345 maps from 0x10000.
    // Because at most one granule falls before at, a want of at most VIEW_WINDOW - VIEW_GRANULE
    // always fits when the file is long enough.
    view.from = at - at % VIEW_GRANULE;
    DWORD length = view.size - view.from < VIEW_WINDOW ? view.size - view.from : VIEW_WINDOW;
    view.window = (const BYTE*)MapViewOfFile(view.mapping, FILE_MAP_READ, 0, view.from, length);
    // A failed map leaves to equal to from, so PeekBytes then yields null.
    view.to = view.window ? view.from + length : view.from;
    return PeekBytes(view, at, available);
}
