// Text buffers that the main thread and a worker would otherwise share: the
// field list of the splitter, the next-token cursor, the scratch text and the
// system-error text. Each thread gets its own set on first use, so two threads
// never overwrite each other's text.
#ifndef QM_UTIL_THREAD_TEXTS_H
#define QM_UTIL_THREAD_TEXTS_H

#include "util/strlist.h"

enum { SCRATCH_TEXT_SIZE = 32768, ERROR_TEXT_SIZE = 1024 };

struct ThreadTexts {
    StringList fields;
    char* tokenCursor;
    char scratchText[SCRATCH_TEXT_SIZE];
    char errorText[ERROR_TEXT_SIZE];
};

// Null only when the heap cannot supply the block.
ThreadTexts* CurrentThreadTexts();
// Releases the calling thread's set; a worker calls it before it ends.
void ReleaseThreadTexts();
char* ScratchText();

#endif
