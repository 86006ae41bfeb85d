// Per-thread text buffers on Windows, held in a thread-local-storage slot.
#include "util/heap.h"
#include "util/thread_texts.h"

static DWORD textsSlot = TLS_OUT_OF_INDEXES;

ThreadTexts* CurrentThreadTexts() {
    // The main thread comes here first, in stage 0, before any worker exists.
    if (textsSlot == TLS_OUT_OF_INDEXES) {
        textsSlot = TlsAlloc();
        if (textsSlot == TLS_OUT_OF_INDEXES) return 0;
    }
    ThreadTexts* own = (ThreadTexts*)TlsGetValue(textsSlot);
    if (own) return own;
    own = (ThreadTexts*)MemAlloc(sizeof(ThreadTexts));
    if (!own) return 0;
    ListCreate(own->fields, 15);
    TlsSetValue(textsSlot, own);
    return own;
}

void ReleaseThreadTexts() {
    if (textsSlot == TLS_OUT_OF_INDEXES) return;
    ThreadTexts* own = (ThreadTexts*)TlsGetValue(textsSlot);
    if (!own) return;
    ListDestroy(own->fields);
    MemRelease(own);
    TlsSetValue(textsSlot, 0);
}

char* ScratchText() {
    ThreadTexts* own = CurrentThreadTexts();
    return own ? own->scratchText : 0;
}
