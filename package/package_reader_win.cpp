// The setup program reads its own package: the script is loaded from the
// program file (package_loader.cpp does the checking) and, when the script
// asks for it, the whole file is checked against the stored Adler-32.
#include "package/package_reader.h"

#include "package/format.h"
#include "package/package_loader.h"
#include "package/signature.h"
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

// The signature marks of the program (none when its headers cannot be read).
static void SelfMarks(DWORD size, SignatureMarks& marks) {
    BYTE headers[SIGNATURE_HEADERS_SIZE];
    DWORD got = 0;
    PackageSource source = {ReadAt, app.selfFile, size};
    if (!ReadAt(source, 0, headers, sizeof headers, got)) got = 0;
    FindSignatureMarks(headers, got, size, marks);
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
    // A certificate table appended by signing is no part of the package.
    SignatureMarks marks;
    SelfMarks(size, marks);
    PackageSource source = {ReadAt, app.selfFile, marks.certificate};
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
    app.packageEnd = loaded.end;
    MemRelease(app.scriptBuffer);
    app.scriptBuffer = loaded.script;
    app.scriptSize = loaded.scriptSize;
    return true;
}

// One stretch of the file, summed piece by piece. With `positioned` every
// read names its offset, so two threads can read the same handle at once;
// the 9x family cannot do that and reads on from the file pointer.
struct ChecksumPart {
    HANDLE file;
    DWORD from, length, piece;
    bool positioned;
    const SignatureMarks* marks;
    DWORD adler;
    bool ok;
};

static DWORD WINAPI SumPart(void* parameter) {
    ChecksumPart& part = *(ChecksumPart*)parameter;
    part.adler = Adler32Update(0, 0, 0);
    BYTE* buffer = (BYTE*)MemAlloc(part.piece);
    part.ok = buffer != 0;
    for (DWORD done = 0; part.ok && done < part.length;) {
        DWORD n = part.length - done < part.piece ? part.length - done : part.piece;
        OVERLAPPED at = {};
        at.Offset = part.from + done;
        DWORD got = 0;
        part.ok = ReadFile(part.file, buffer, n, &got, part.positioned ? &at : 0) && got == n;
        if (part.ok && part.marks) BlankSignatureFields(buffer, part.from + done, n, *part.marks);
        if (part.ok) part.adler = Adler32Update(part.adler, buffer, n);
        done += n;
    }
    MemRelease(buffer);
    return 0;
}

// A large file is summed in two halves on two processors (each thread reads
// and sums at memory speed, so two take half the time), joined by the
// Adler-32 combination.
bool ChecksumFile(HANDLE file, DWORD size, DWORD piece, DWORD& adler, const SignatureMarks* marks) {
    DWORD total = size > CHECKSUM_START ? size - CHECKSUM_START : 0;
    bool positioned = !(GetVersion() & 0x80000000);
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    DWORD half = positioned && system.dwNumberOfProcessors > 1 && total >= CHECKSUM_SPLIT ? total / 2 : 0;
    ChecksumPart first = {file, CHECKSUM_START, total - half, piece, positioned, marks, 0, false};
    ChecksumPart second = {file, CHECKSUM_START + first.length, half, piece, positioned, marks, 1, true};
    LONG high = 0;
    if (!positioned && SetFilePointer(file, CHECKSUM_START, &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    HANDLE helper = half ? CreateThread(0, 0, SumPart, &second, 0, 0) : 0;
    SumPart(&first);
    if (helper) {
        WaitForSingleObject(helper, INFINITE);
        CloseHandle(helper);
    } else if (half) {
        SumPart(&second);
    }
    adler = Adler32Combine(first.adler, second.adler, half);
    return first.ok && second.ok;
}

bool VerifyPackageChecksum() {
    DWORD size = 0;
    if (!SelfSize(size)) {
        ShowError("Error retrieving the module file size.");
        return false;
    }
    SignatureMarks marks;
    SelfMarks(size, marks);
    DWORD adler = 0;
    if (!ChecksumFile(app.selfFile, ChecksumEnd(marks, size, app.packageEnd), CHECKSUM_PIECE, adler, &marks)) {
        ShowError("Error getting the file CRC.");
        return false;
    }
    if (adler == app.packageChecksum) return true;
    ShowError("The setup file is damaged!");
    return false;
}
