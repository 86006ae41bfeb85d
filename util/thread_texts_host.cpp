// Per-thread text buffers on the host.
#include "util/heap.h"
#include "util/thread_texts.h"

// Each thread's own set, null until its first use and again after ReleaseThreadTexts.
static thread_local ThreadTexts* ownTexts;

// Later calls on the same thread return the same block; the field list is created together with
// it.
ThreadTexts* CurrentThreadTexts() {
    if (ownTexts) return ownTexts;
    ownTexts = (ThreadTexts*)MemAlloc(sizeof(ThreadTexts));
    if (ownTexts) ListCreate(ownTexts->fields, 15);
    return ownTexts;
}

// Clearing the pointer lets the next call allocate a fresh set.
void ReleaseThreadTexts() {
    if (!ownTexts) return;
    ListDestroy(ownTexts->fields);
    MemRelease(ownTexts);
    ownTexts = 0;
}

char* ScratchText() {
    ThreadTexts* own = CurrentThreadTexts();
    return own ? own->scratchText : 0;
}
