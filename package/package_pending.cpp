// Stand-in for the package reader that is still being built: it reads the
// program header and tells a program without a package from one whose
// package it cannot read yet.
#include "package/package_reader.h"
#include "package/script.h"
#include "startup/app_state.h"
#include "util/heap.h"
#include "util/messages.h"

static const char kCaption[] = "Quillmount";

bool ReadPackage() {
    BYTE header[64];
    DWORD got = 0;
    SetFilePointer(app.selfFile, 0, 0, FILE_BEGIN);
    if (!ReadFile(app.selfFile, header, sizeof header, &got, 0) || got != sizeof header) {
        MessageBoxArgs(0, kCaption, "Error reading the module file header.", 0, MB_ICONERROR);
        return false;
    }
    DWORD start = header[0x12] | header[0x13] << 8 | header[0x20] << 16 | header[0x21] << 24;
    const char* text = start ? "The setup file is damaged!"
                             : "This setup program carries no setup package.";
    MessageBoxArgs(0, kCaption, text, 0, MB_ICONERROR);
    return false;
}

bool VerifyPackageChecksum() { return false; }
void WalkScript() {}
char* ExpandVariables(const char* text) { return StrDuplicate(text); }
const char* GetVariable(const char*) { return 0; }
