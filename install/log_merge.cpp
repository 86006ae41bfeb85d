// Reading an earlier installation log's action lines for the log that
// replaces it.
#include "install/log_merge.h"

#include "install/log_format.h"
#include "util/heap.h"
#include "util/text.h"

bool TakeEarlierLogLines(const char* text, const char* keyName, StringList lines) {
    char* copy = StrDuplicate(text ? text : "");
    char* at = copy;
    bool same = copy && CutHeaderOfProduct(&at, keyName);
    for (char* line; same && (line = CutLogLine(&at));) {
        if (!*line) continue;
        char* kept = Join(line, "\n");
        ListAppend(lines, kept);
        MemRelease(kept);
    }
    MemRelease(copy);
    return same;
}
