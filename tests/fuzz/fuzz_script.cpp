// Fuzzer over a decompressed setup script: the framing test, the record walk
// (which must stay inside the script whether or not the framing test passed)
// and the variable operations over whatever variables the script defined.
#include <stddef.h>
#include <stdint.h>

#include "cases/script_maker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HeapStart();
    if (size > 0xFFFFFFFF) return 0;
    FreshScriptState();
    // A block of exactly the script's size, so any read beyond it is caught.
    app.scriptBuffer = (BYTE*)MemAlloc(size);
    if (size) MemMove(app.scriptBuffer, data, size);
    app.scriptSize = (DWORD)size;
    ScriptIsWellFormed(app.scriptBuffer, app.scriptSize);
    WalkScript();
    for (int i = 0; i < ListCount(app.variableNames) && i < 16; ++i) {
        const char* name = ListGet(app.variableNames, i);
        char* expanded = ExpandVariables(name);
        SetVariable(name, expanded);
        MemRelease(expanded);
        GetVariable(name);
    }
    ReleaseScriptState();
    return 0;
}
