// The packed program's entry: inflates the program into its place, binds its
// imports as the loader would have, and enters it. scripts/pack_program.py
// fills in the header and gives the image its one import (kernel32's
// LoadLibraryA and GetProcAddress, into the header's table).
//
// This runs before anything else is bound: it may call nothing but its own
// code and those two functions. It is compiled on its own, without link-time
// optimisation, into sections the linker keeps apart from the program; the
// build refuses the object if it refers to any symbol it does not define (a
// stack probe, or a memset the compiler made of a loop, would be one).
#include "util/raw_inflate.h"

// The inflater is part of this object rather than of the program's library,
// so it travels uncompressed with the unpacker.
#include "util/raw_inflate.cpp"

typedef HMODULE(WINAPI* LoadLibraryFunction)(LPCSTR);
typedef FARPROC(WINAPI* GetProcAddressFunction)(HMODULE, LPCSTR);
typedef int(WINAPI* MessageBoxFunction)(HWND, LPCSTR, LPCSTR, UINT);

extern "C" int UnpackProgram();

// The packer finds this first in the unpacker's section by its tag; its
// layout is the packer's too. base, stream, image and entry are addresses
// (the image has a fixed base and no relocations); imports is relative to
// base, as the addresses in the import table are.
struct UnpackHeader {
    char tag[8];
    int (*unpack)();
    DWORD base, stream, streamSize, image, imageSize, adler32, imports, entry;
    LoadLibraryFunction loadLibrary;
    GetProcAddressFunction getProcAddress;
    DWORD end;
};

static_assert(sizeof(UnpackHeader) == 56 && __builtin_offsetof(UnpackHeader, loadLibrary) == 44,
              "pack_program.py writes this layout");

extern "C" UnpackHeader unpackHeader;
__attribute__((section(".head"), used)) UnpackHeader unpackHeader = {
    {'Q', 'M', 'U', 'N', 'P', 'A', 'C', 'K'}, UnpackProgram, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Where the loader would have refused to start the program, the user learns
// what is missing (or that the file is damaged) instead of seeing nothing.
static void Complain(const char* what, const char* where) {
    HMODULE user = unpackHeader.loadLibrary("USER32.DLL");
    MessageBoxFunction box =
        user ? (MessageBoxFunction)(void*)unpackHeader.getProcAddress(user, "MessageBoxA") : 0;
    if (box) box(0, what, where, MB_ICONERROR);
}

static bool BindImports(BYTE* base, const IMAGE_IMPORT_DESCRIPTOR* d) {
    for (; d->Name; ++d) {
        const char* library = (const char*)(base + d->Name);
        HMODULE module = unpackHeader.loadLibrary(library);
        if (!module) {
            Complain(library, "Quillmount");
            return false;
        }
        DWORD* slot = (DWORD*)(base + d->FirstThunk);
        // Without the lookup table the address table itself holds the names;
        // each is read before its slot is overwritten.
        DWORD lookup = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
        const DWORD* names = (const DWORD*)(base + lookup);
        for (; *names; ++names, ++slot) {
            bool ordinal = (*names & IMAGE_ORDINAL_FLAG32) != 0;
            LPCSTR name = ordinal ? (LPCSTR)(ULONG_PTR)(*names & 0xFFFF) : (LPCSTR)(base + *names + 2);
            FARPROC f = unpackHeader.getProcAddress(module, name);
            if (!f) {
                Complain(ordinal ? library : name, library);
                return false;
            }
            *slot = (DWORD)(ULONG_PTR)f;
        }
    }
    return true;
}

// Deflate itself checks nothing: a damaged stream may well inflate to the
// right size, and running it would crash.
static DWORD Adler32(const BYTE* p, DWORD n) {
    DWORD a = 1, b = 0;
    while (n--) {
        a += *p++;
        if (a >= 65521) a -= 65521;
        b += a;
        if (b >= 65521) b -= 65521;
    }
    return b << 16 | a;
}

// What this returns is the exit code: a program that cannot unpack itself
// cannot run, as with a damaged package (4).
extern "C" int UnpackProgram() {
    const UnpackHeader& h = unpackHeader;
    BYTE* base = (BYTE*)(ULONG_PTR)h.base;
    BYTE* image = (BYTE*)(ULONG_PTR)h.image;
    if (RawInflate((const BYTE*)(ULONG_PTR)h.stream, h.streamSize, image, h.imageSize) != (LONG)h.imageSize ||
        Adler32(image, h.imageSize) != h.adler32) {
        Complain("The setup file is damaged!", "Quillmount");
        return 4;
    }
    if (!BindImports(base, (const IMAGE_IMPORT_DESCRIPTOR*)(base + h.imports))) return 4;
    ((void (*)())(ULONG_PTR)h.entry)();
    return 0;
}
