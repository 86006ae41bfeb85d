// The setup program reads its own package: the script is loaded from the
// program file (package_loader.cpp does the checking) and, when the script
// asks for it, the whole file is checked against the stored Adler-32.
#include "package/package_reader.h"

#include "package/format.h"
#include "package/package_loader.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/messages.h"

static const char kCaption[] = "Quillmount";

static void ShowError(const char* text) { MessageBoxArgs(0, kCaption, text, 0, MB_ICONERROR); }

static bool ReadAt(const PackageSource& source, DWORD at, void* buffer, DWORD n, DWORD& got) {
    got = 0;
    LONG high = 0;
    HANDLE file = (HANDLE)source.context;
    if (SetFilePointer(file, (LONG)at, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    return ReadFile(file, buffer, n, &got, 0) != 0;
}

// The program's size; false when it is unknown or beyond what the header's
// 32-bit fields can describe.
static bool SelfSize(DWORD& size) {
    DWORD high = 0;
    size = GetFileSize(app.selfFile, &high);
    return !(size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) && high == 0;
}

bool ReadPackage() {
    DWORD size = 0;
    if (!SelfSize(size)) {
        ShowError("Error retrieving the module file size.");
        return false;
    }
    PackageSource source = {ReadAt, app.selfFile, size};
    LoadedPackage loaded;
    switch (LoadPackage(source, loaded)) {
    case LOAD_OK: break;
    case LOAD_NO_HEADER: ShowError("Error reading the module file header."); return false;
    case LOAD_NO_PACKAGE: ShowError("This setup program carries no setup package."); return false;
    case LOAD_DAMAGED: ShowError("The setup file is damaged!"); return false;
    case LOAD_NO_MEMORY: ShowError(SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)); return false;
    }
    for (int i = 0; i < 3; ++i) app.packageHeader[i] = loaded.header[i];
    app.packageChecksum = loaded.storedChecksum;
    MemRelease(app.scriptBuffer);
    app.scriptBuffer = loaded.script;
    app.scriptSize = loaded.scriptSize;
    return true;
}

bool ChecksumFile(HANDLE file, DWORD size, DWORD piece, DWORD& adler) {
    adler = Adler32Update(0, 0, 0);
    LONG high = 0;
    if (SetFilePointer(file, CHECKSUM_START, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    BYTE* buffer = (BYTE*)MemAlloc(piece);
    if (!buffer) return false;
    DWORD remaining = size > CHECKSUM_START ? size - CHECKSUM_START : 0;
    bool ok = true;
    while (remaining && ok) {
        DWORD n = remaining < piece ? remaining : piece;
        DWORD got = 0;
        ok = ReadFile(file, buffer, n, &got, 0) && got == n;
        if (ok) adler = Adler32Update(adler, buffer, n);
        remaining -= n;
    }
    MemRelease(buffer);
    return ok;
}

bool VerifyPackageChecksum() {
    DWORD size = 0;
    if (!SelfSize(size)) {
        ShowError("Error retrieving the module file size.");
        return false;
    }
    DWORD adler = 0;
    if (!ChecksumFile(app.selfFile, size, CHECKSUM_PIECE, adler)) {
        ShowError("Error getting the file CRC.");
        return false;
    }
    if (adler == app.packageChecksum) return true;
    ShowError("The setup file is damaged!");
    return false;
}
