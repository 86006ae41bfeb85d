// Reading an earlier installation log's action lines for the log that
// replaces it.
#include "install/log_merge.h"

#include "install/log_format.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

// Cuts the line at *at and moves *at past its line feed; null when no line
// feed ends it.
static char* CutLine(char** at) {
    char* line = *at;
    char* end = (char*)FindChar(line, '\n', -1, true);
    if (!end) return 0;
    *end = 0;
    *at = end + 1;
    return line;
}

static bool SameProduct(char** at, const char* keyName) {
    const char* header = CutLine(at);
    if (!header || CompareText(header, kLogHeaderLine, true) != 0 || !CutLine(at)) return false;
    const char* key = CutLine(at);
    return key && keyName && CompareText(key, keyName, false) == 0 && CutLine(at);
}

bool TakeEarlierLogLines(const char* text, const char* keyName, StringList lines) {
    char* copy = StrDuplicate(text ? text : "");
    char* at = copy;
    bool same = copy && SameProduct(&at, keyName);
    for (char* line; same && (line = CutLine(&at));) {
        if (!*line) continue;
        char* kept = Join(line, "\n");
        ListAppend(lines, kept);
        MemRelease(kept);
    }
    MemRelease(copy);
    return same;
}
