// File versions: what a library says of itself through DllGetVersion, else
// the fixed block of its version resource, read from a private copy because
// VerQueryValueA may write into the block it is given.
#include "system/prerequisites.h"
#include "util/charcase.h"
#include "util/heap.h"

// GetFileVersion first asks the library itself: when binaryTest is off, or the file is a 32- or
// 64-bit Windows binary ending in .dll, .ocx or .tlb, it is loaded as code and its DllGetVersion
// export fills the 20-byte record below, whose size field is set before the call. Failing that,
// ReadVersionResource maps the file as data, takes the first RT_VERSION resource and reads its
// fixed block from a copy. Both paths give the version as a high and a low DWORD, which
// FormatFileVersion prints as four 16-bit parts.
struct LibraryVersion {  // the 20-byte record DllGetVersion fills
    DWORD size;
    DWORD major;
    DWORD minor;
    DWORD build;
    DWORD platform;
};
typedef HRESULT(CALLBACK* DllGetVersionFn)(LibraryVersion*);

static bool IsWindowsProgram(const char* path) {
    DWORD type = 0;
    return GetBinaryTypeA(path, &type) && (type == SCS_32BIT_BINARY || type == SCS_64BIT_BINARY);
}

// Under four characters there is no room for a suffix, so the answer is false.
static bool HasLibrarySuffix(const char* path) {
    int length = lstrlenA(path);
    if (length < 4) return false;
    const char* suffix = path + length - 4;
    return !CompareText(suffix, ".dll", false) || !CompareText(suffix, ".ocx", false) ||
           !CompareText(suffix, ".tlb", false);
}

// The first version resource's name: an id, or a string kept as a copy
// because the enumeration's own text does not outlive the callback.
struct ResourceName {
    LPCSTR id;
    char text[MAX_PATH];
};

static BOOL CALLBACK FirstName(HMODULE, LPCSTR, LPSTR found, LONG_PTR param) {
    ResourceName* name = (ResourceName*)param;
    if (IS_INTRESOURCE(found)) {
        name->id = found;
    } else {
        lstrcpynA(name->text, found, MAX_PATH);
        name->id = name->text;
    }
    // Returning FALSE stops the enumeration after the first name, so only the first version
    // resource is read.
    return FALSE;
}

static bool FixedBlockVersion(const void* resource, DWORD size, DWORD* high, DWORD* low) {
    // The copy has room for twice the resource plus four bytes; only the first size bytes are
    // filled.
    char* copy = (char*)MemAlloc((size_t)size * 2 + 4);
    if (!copy) return false;
    MemMove(copy, resource, size);
    VS_FIXEDFILEINFO* fixed = 0;
    UINT length = 0;
    bool found = VerQueryValueA(copy, "\\", (void**)&fixed, &length) && fixed &&
                 length >= sizeof(VS_FIXEDFILEINFO) && fixed->dwSignature == 0xFEEF04BD;
    if (found) {
        *high = fixed->dwFileVersionMS;
        *low = fixed->dwFileVersionLS;
    }
    MemRelease(copy);
    return found;
}

static bool ResourceVersion(HMODULE module, DWORD* high, DWORD* low) {
    ResourceName name = {};
    EnumResourceNamesA(module, (LPCSTR)RT_VERSION, FirstName, (LONG_PTR)&name);
    HRSRC found = name.id ? FindResourceA(module, name.id, (LPCSTR)RT_VERSION) : 0;
    HGLOBAL loaded = found ? LoadResource(module, found) : 0;
    const void* data = loaded ? LockResource(loaded) : 0;
    DWORD size = found ? SizeofResource(module, found) : 0;
    return data && size && FixedBlockVersion(data, size, high, low);
}

bool ReadVersionResource(const char* path, DWORD* mostSignificant, DWORD* leastSignificant,
                         bool binaryTest) {
    if (binaryTest && !IsWindowsProgram(path)) return false;
    // As a data file the module is only mapped, so its code never runs, unlike the LoadLibraryA of
    // ExportedVersion.
    HMODULE module = LoadLibraryExA(path, 0, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return false;
    bool found = ResourceVersion(module, mostSignificant, leastSignificant);
    FreeLibrary(module);
    return found;
}

static bool ExportedVersion(const char* path, DWORD* high, DWORD* low) {
    HMODULE library = LoadLibraryA(path);
    if (!library) return false;
    DllGetVersionFn get = (DllGetVersionFn)(void*)GetProcAddress(library, "DllGetVersion");
    LibraryVersion version = {sizeof version, 0, 0, 0, 0};
    bool found = get && SUCCEEDED(get(&version));
    if (found) {
        *high = version.major << 16 | (version.minor & 0xFFFF);
        *low = version.build << 16;
    }
    FreeLibrary(library);
    return found;
}

bool GetFileVersion(const char* path, DWORD* mostSignificant, DWORD* leastSignificant,
                    bool binaryTest) {
    bool askLibrary = !binaryTest || (IsWindowsProgram(path) && HasLibrarySuffix(path));
    if (askLibrary && ExportedVersion(path, mostSignificant, leastSignificant)) return true;
    return ReadVersionResource(path, mostSignificant, leastSignificant, binaryTest);
}

bool FormatFileVersion(const char* path, char* text, bool binaryTest) {
    DWORD high = 0, low = 0;
    // Emptied first, so the text is empty whenever false is returned.
    text[0] = 0;
    if (!GetFileVersion(path, &high, &low, binaryTest)) return false;
    wsprintfA(text, "%u.%u.%u.%u", (UINT)HIWORD(high), (UINT)LOWORD(high), (UINT)HIWORD(low),
              (UINT)LOWORD(low));
    return true;
}
