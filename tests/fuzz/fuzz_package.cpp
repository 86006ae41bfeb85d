// Fuzzer over a whole setup program: the package loader (header words,
// package header, script size, read size, inflation, the script's framing)
// and, when it accepts the package, the record walk into a fresh state.
#include <stddef.h>
#include <stdint.h>

#include "cases/script_maker.h"
#include "package/package_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeapStart();
    if (size > 0xFFFFFFFF) return 0;
    LoadedPackage loaded;
    if (LoadPackage(MemorySource(data, (DWORD)size), loaded) != LOAD_OK) return 0;
    FreshScriptState();
    app.scriptBuffer = loaded.script;
    app.scriptSize = loaded.scriptSize;
    WalkScript();
    ReleaseScriptState();
    return 0;
}
