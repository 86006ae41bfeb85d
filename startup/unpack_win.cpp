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

extern "C" void UnpackProgram();

// The packer finds this first in the unpacker's section by its tag; its
// layout is the packer's too. Addresses are absolute: the image has a fixed
// base and no relocations.
struct UnpackHeader {
    char tag[8];
    void (*unpack)();
    DWORD base, stream, streamSize, image, imageSize, imports, entry;
    LoadLibraryFunction loadLibrary;
    GetProcAddressFunction getProcAddress;
    DWORD end;
};

extern "C" UnpackHeader unpackHeader;
__attribute__((section(".head"), used)) UnpackHeader unpackHeader = {
    {'Q', 'M', 'U', 'N', 'P', 'A', 'C', 'K'}, UnpackProgram, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Where the loader would have refused to start the program, the user learns
// what is missing, as the loader would have said it.
static void Complain(const char* what, const char* where) {
    HMODULE user = unpackHeader.loadLibrary("USER32.DLL");
    MessageBoxFunction box = user ? (MessageBoxFunction)(void*)unpackHeader.getProcAddress(user, "MessageBoxA") : 0;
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
        const DWORD* names = (const DWORD*)(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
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

extern "C" void UnpackProgram() {
    const UnpackHeader& h = unpackHeader;
    BYTE* base = (BYTE*)(ULONG_PTR)h.base;
    if (RawInflate((const BYTE*)(ULONG_PTR)h.stream, h.streamSize, (BYTE*)(ULONG_PTR)h.image, h.imageSize) !=
        (LONG)h.imageSize) {
        Complain("The setup file is damaged!", "Quillmount");
        return;
    }
    if (!BindImports(base, (const IMAGE_IMPORT_DESCRIPTOR*)(base + h.imports))) return;
    ((void (*)())(ULONG_PTR)h.entry)();
}
