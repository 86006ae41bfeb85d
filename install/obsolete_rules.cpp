// The check of an obsolete-file pattern before any search is made with it.
#include "install/obsolete_rules.h"

#include "util/heap.h"
#include "util/text.h"

// The first part below the root: past "X:\" or past "\\server\share\".
static const char* BelowRoot(const char* path) {
    if (((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' && path[2] == '\\') return path + 3;
    if (path[0] != '\\' || path[1] != '\\') return 0;
    const char* server = FindChar(path + 2, '\\', -1, true);
    const char* share = server ? FindChar(server + 1, '\\', -1, true) : 0;
    return server && server > path + 2 && share && share > server + 1 ? share + 1 : 0;
}

bool ObsoletePatternAllowed(const char* pattern) {
    const char* part = pattern ? BelowRoot(pattern) : 0;
    // The parts below the root: at least a folder and the last part.
    int parts = 0;
    while (part) {
        const char* end = FindChar(part, '\\', -1, true);
        size_t n = end ? (size_t)(end - part) : StrLength(part);
        bool dots = (n == 1 && part[0] == '.') || (n == 2 && part[0] == '.' && part[1] == '.');
        if (!n || dots) return false;
        for (size_t i = 0; end && i < n; ++i)
            if (part[i] == '*' || part[i] == '?') return false;
        ++parts;
        part = end ? end + 1 : 0;
    }
    return parts >= 2;
}

bool HasWildcard(const char* text) { return FindChar(text, '*', -1, true) || FindChar(text, '?', -1, true); }

const char* ObsoleteEntryMistake(const char* entry) {
    const char* rest = entry;
    char opening = entry ? entry[0] : 0;
    if (opening == '%' || opening == '<') {
        const char* closing = FindChar(entry + 1, opening == '%' ? '%' : '>', -1, true);
        rest = closing && closing > entry + 1 && closing[1] == '\\' ? closing + 1 : 0;
        if (!rest) return "an obsolete path begins with a variable or a placeholder followed by a backslash";
    }
    // A stand-in for the value, two folders below a drive's root.
    char* sample = Join(rest != entry ? "C:\\Q\\R" : "", rest);
    bool allowed = ObsoletePatternAllowed(sample);
    MemRelease(sample);
    if (!allowed)
        return "an obsolete path must be a full path with a folder below the drive, wildcards (* ?) only in "
               "its last part, and no . or .. parts";
    if (opening == '<' && !FindChar(rest + 1, '\\', -1, true) && HasWildcard(rest))
        return "a wildcard right in a placeholder's folder would reach other programs' files";
    return 0;
}
