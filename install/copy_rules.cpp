// The replace decision, progress arithmetic and path rules of the file phase.
#include "install/copy_rules.h"

#include "util/heap.h"
#include "util/percent.h"

// Compares the high halves first and the low halves only when those are equal, giving 1, -1 or 0;
// for example 2.0/5 against 1.0/9 gives 1.
static int CompareVersions(DWORD ms1, DWORD ls1, DWORD ms2, DWORD ls2) {
    if (ms1 != ms2) return ms1 > ms2 ? 1 : -1;
    if (ls1 != ls2) return ls1 > ls2 ? 1 : -1;
    return 0;
}

bool NeedsExistingVersion(DWORD overwriteMode, DWORD versionMode) {
    return overwriteMode >= 1 && overwriteMode <= 3 && (versionMode == 1 || versionMode == 2);
}

bool ShouldReplace(DWORD overwriteMode, DWORD versionMode, const ExistingFile& existing,
                   DWORD packagedMS, DWORD packagedLS) {
    // Mode 4 never replaces; mode 0 and modes above 4 always replace, before any time or version
    // is looked at.
    if (overwriteMode == 4) return false;
    if (overwriteMode < 1 || overwriteMode > 4) return true;
    // An existing file without a version compares as 0.0, so any packaged version above zero
    // counts as newer.
    int version = CompareVersions(packagedMS, packagedLS, existing.hasVersion ? existing.versionMS : 0,
                                  existing.hasVersion ? existing.versionLS : 0);
    LONG time = existing.timeOrder;
    bool timeRule, versionRule;
    // Mode 1 wants the packaged file strictly newer, mode 2 newer or equal, mode 3 strictly older
    // (timeOrder -1).
    if (overwriteMode == 1) {
        timeRule = time == 1;
        versionRule = version > 0;
    } else if (overwriteMode == 2) {
        timeRule = time == 0 || time == 1;
        versionRule = version >= 0;
    } else {
        timeRule = time == -1;
        versionRule = version < 0;
    }
    // Version mode 0 decides by time alone, 1 by version where the existing file has one, 2 by
    // both; other modes replace.
    switch (versionMode) {
    case 0: return timeRule;
    case 1: return existing.hasVersion ? versionRule : true;
    case 2: return existing.hasVersion ? versionRule && timeRule : timeRule;
    default: return true;
    }
}

DWORD ProgressPercent(DWORD offset, DWORD total) {
    if (!total) return 0;
    if (offset >= total) return 100;
    return PercentOf(offset, total);
}

static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "C:\dir" gives 3 and "dir" gives 1. For "\\srv\share\x" the scan stops after the second
// backslash past the leading pair, at 12; a UNC path without that backslash gives its full length.
int ChainRootLength(const char* path) {
    int n = (int)StrLength(path);
    if (n >= 2 && path[1] == ':') return n < 3 ? n : 3;
    if (n >= 2 && path[0] == '\\' && path[1] == '\\') {
        // Past the server name, the share name and the backslash behind it.
        int at = 2, separators = 0;
        while (at < n && separators < 2)
            if (path[at++] == '\\') ++separators;
        return at;
    }
    return n ? 1 : 0;
}

static bool HasAdjacentBackslashes(const char* text) {
    for (; *text; ++text)
        if (text[0] == '\\' && text[1] == '\\') return true;
    return false;
}

bool IsValidInstallPath(const char* path) {
    if (!path || !*path) return false;
    int n = (int)StrLength(path);
    for (int i = 0; i < n; ++i) {
        char c = path[i];
        if (c == '?' || c == '*' || c == '/' || c == '<' || c == '>' || c == '|') return false;
        if (c == ':' && i >= 2) return false;
    }
    // The leading pair is skipped by the adjacent check. A share must follow the server's
    // backslash: "\\srv\" fails on the terminator, "\\srv" on at == n.
    if (path[0] == '\\' && path[1] == '\\') {
        if (HasAdjacentBackslashes(path + 1)) return false;
        int at = 2;
        while (at < n && path[at] != '\\') ++at;
        // The server name ends in a backslash that a share name follows.
        return at < n && (unsigned char)path[at + 1] >= 1 && (unsigned char)path[at + 1] <= 127;
    }
    if (HasAdjacentBackslashes(path)) return false;
    // A drive letter and colon, then the end or a backslash: "C:" passes, "C:x" fails.
    return n >= 2 && IsLetter(path[0]) && path[1] == ':' && (n == 2 || path[2] == '\\');
}
