// Loading a package's script. The layout comes from the file itself, so each
// declared offset and size is compared with the source's size before any
// read or allocation depends on it; a script that does not end in its
// terminating record, or whose records run past it, is damage as well.
#include "package/package_loader.h"

#include "package/decompress.h"
#include "package/format.h"
#include "util/heap.h"

// Deflate cannot expand data by more than about 1032 to 1; a script size
// beyond that bound cannot come from the stream that follows it. Scripts
// are texts and a few pictures: beyond 64 MiB one is taken for damage
// rather than allocated.
enum { DEFLATE_MAX_RATIO = 1032, SCRIPT_SLACK = 4096, SCRIPT_SIZE_LIMIT = 64 << 20 };

static bool ReadExactly(const PackageSource& s, DWORD at, void* buffer, DWORD n) {
    DWORD got = 0;
    return s.read(s, at, buffer, n, got) && got == n;
}

// Where the compressed script lies, once the package header has been read.
struct ScriptPlace {
    DWORD scriptSize;
    DWORD dataAt;
    DWORD readSize;
};

static PackageLoad LocateScript(const PackageSource& source, DWORD start, LoadedPackage& loaded,
                                DWORD declaredReadSize, ScriptPlace& place) {
    BYTE words[PACKAGE_HEADER_SIZE];
    if (!ReadExactly(source, start, words, PACKAGE_HEADER_SIZE)) return LOAD_DAMAGED;
    for (int i = 0; i < 3; ++i) loaded.header[i] = LoadWord32(words + 4 * i);
    DWORD left = source.size - start;
    DWORD table = loaded.header[PACKAGE_FILE_TABLE_OFFSET];
    DWORD sizeAt = loaded.header[PACKAGE_SCRIPT_SIZE_OFFSET];
    if (table < PACKAGE_HEADER_SIZE || table > sizeAt || sizeAt > left || left - sizeAt < 4)
        return LOAD_DAMAGED;
    BYTE size[4];
    if (!ReadExactly(source, start + sizeAt, size, 4)) return LOAD_DAMAGED;
    place.scriptSize = LoadWord32(size);
    place.dataAt = start + sizeAt + 4;
    // A read size beyond the end of the file reads what is there.
    DWORD available = source.size - place.dataAt;
    place.readSize = declaredReadSize < available ? declaredReadSize : available;
    unsigned long long bound = (unsigned long long)place.readSize * DEFLATE_MAX_RATIO + SCRIPT_SLACK;
    if (place.readSize > 0x7FFFFFFF || place.scriptSize < 4 || place.scriptSize > bound ||
        place.scriptSize > SCRIPT_SIZE_LIMIT)
        return LOAD_DAMAGED;
    return LOAD_OK;
}

static PackageLoad InflateScript(const PackageSource& source, const ScriptPlace& place,
                                 LoadedPackage& loaded) {
    BYTE* compressed = (BYTE*)MemAlloc(place.readSize ? place.readSize : 1);
    if (!compressed) return LOAD_NO_MEMORY;
    DWORD got = 0;
    if (place.readSize) source.read(source, place.dataAt, compressed, place.readSize, got);
    BYTE* script = (BYTE*)MemAlloc(place.scriptSize);
    if (script) Decompress(compressed, (LONG)place.readSize, script, place.scriptSize, 0, 0);
    MemRelease(compressed);
    if (!script) return LOAD_NO_MEMORY;
    if (!ScriptIsWellFormed(script, place.scriptSize)) {
        MemRelease(script);
        return LOAD_DAMAGED;
    }
    loaded.script = script;
    loaded.scriptSize = place.scriptSize;
    loaded.end = place.dataAt + place.readSize;
    return LOAD_OK;
}

PackageLoad LoadPackage(const PackageSource& source, LoadedPackage& loaded) {
    loaded = LoadedPackage();
    BYTE header[PROGRAM_HEADER_SIZE];
    if (!ReadExactly(source, 0, header, PROGRAM_HEADER_SIZE)) return LOAD_NO_HEADER;
    ProgramHeader fields;
    ParseProgramHeader(header, fields);
    loaded.storedChecksum = fields.checksum;
    DWORD start = fields.packageStart;
    // The uninstaller is the program's bytes before the package, header
    // words and all: a package start at the very end means no package too.
    if (start == 0 || start == source.size) return LOAD_NO_PACKAGE;
    if (start < PROGRAM_HEADER_SIZE || start > source.size ||
        source.size - start < PACKAGE_HEADER_SIZE)
        return LOAD_DAMAGED;
    ScriptPlace place;
    PackageLoad result = LocateScript(source, start, loaded, fields.scriptReadSize, place);
    if (result != LOAD_OK) return result;
    return InflateScript(source, place, loaded);
}

static bool ReadMemory(const PackageSource& source, DWORD at, void* buffer, DWORD n, DWORD& got) {
    got = 0;
    if (at > source.size) return false;
    got = source.size - at < n ? source.size - at : n;
    MemMove(buffer, (const BYTE*)source.context + at, got);
    return true;
}

PackageSource MemorySource(const BYTE* bytes, DWORD size) {
    PackageSource source = {ReadMemory, (void*)bytes, size};
    return source;
}
