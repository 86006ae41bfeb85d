// Version rules: from version numbers and registry texts to measured codes.
#include "system/version_rules.h"

#include "util/heap.h"
#include "util/text.h"

LONG WindowsCodeFromVersion(DWORD platform, DWORD major, DWORD minor, const char* servicePack) {
    // The second character of the service-pack text tells the second
    // editions of 95 ("C") and 98 ("A") apart.
    char edition = servicePack && servicePack[0] ? servicePack[1] : 0;
    if (platform == PLATFORM_9X) {
        if (major != 4) return WINDOWS_UNKNOWN;
        if (minor == 0) return edition == 'C' ? WINDOWS_95_OSR2 : WINDOWS_95;
        if (minor == 10) return edition == 'A' ? WINDOWS_98_SE : WINDOWS_98;
        if (minor == 90) return WINDOWS_ME;
        return WINDOWS_UNKNOWN;
    }
    if (platform != PLATFORM_NT) return WINDOWS_UNKNOWN;
    if (major == 3) return minor == 51 ? WINDOWS_NT4 : WINDOWS_UNKNOWN;
    if (major == 4) return WINDOWS_NT4;
    if (major == 5 && minor <= 2) return WINDOWS_2000 + (LONG)minor;
    // Every later NT system meets whatever an older one meets; measuring it
    // as unknown would refuse products that require XP on today's Windows.
    if (major >= 5) return WINDOWS_LATER_NT;
    return WINDOWS_UNKNOWN;
}

// The first four dot-separated numbers of a version text; missing ones are 0.
static void SplitVersion(const char* text, LONG numbers[4]) {
    for (int i = 0; i < 4; ++i) numbers[i] = 0;
    char* copy = StrDuplicate(text);
    if (!copy) return;
    char* cursor = copy;
    for (int i = 0; i < 4 && cursor; ++i) numbers[i] = ReadNumber(NextToken(0, ".", &cursor));
    MemRelease(copy);
}

struct Threshold {
    LONG least;  // the first row whose least value the number reaches wins
    LONG code;
};

template <int N>
static LONG Classify(const Threshold (&rows)[N], LONG number) {
    for (const Threshold& row : rows)
        if (number >= row.least) return row.code;
    return rows[N - 1].code;
}

// 6.0 and later: the build number tells 6.0 (36 to 38) from 6.0 SP1 and
// later (39 to 42).
static const Threshold kIE6Builds[] = {
    {3790, 42}, {3718, 41}, {3663, 40}, {2800, 39}, {2600, 38}, {2479, 37}, {0, 36}};
// The 3.0x releases, also recorded as 4.70.<build> by later setups.
static const Threshold kIE3Builds[] = {{1300, 7}, {1215, 6}, {1158, 5}, {1155, 4}, {0, 2}};
// 4.71 onwards: 4.0 (10), 4.01 (11), 4.01 SP1 (12), 4.01 SP2 (13).
static const Threshold kIE4Builds[] = {{3612, 13}, {3110, 12}, {2106, 11}, {0, 10}};
// 5.00: 5.0 (14) until the 5.01 build 2919, then 5.01 (19), 5.01 SP1 from
// 3100 (24), SP2 from 3300 (26), SP3 and later from 3700 (28).
static const Threshold kIE5Builds[] = {{3700, 28}, {3300, 26}, {3100, 24}, {2919, 19}, {0, 14}};
// 5.50: 5.5 (29), SP1 from 4522 (34), SP2 from 4807 (35).
static const Threshold kIE55Builds[] = {{4807, 35}, {4522, 34}, {0, 29}};

// Versions whose first number is 4 or 5 name their release by the second
// number (4.70 the 3.0x family, 4.71 and 4.72 the 4.0x family, 5.00 the 5.0x
// family, 5.50 the 5.5 family) and their service pack by the build number, so
// they are classified by family first and by build within it. Every other
// first number is classified by the build alone.
LONG IEFineCodeFromVersionText(const char* version) {
    LONG n[4];
    SplitVersion(version, n);
    if (n[0] == 4) return n[1] <= 70 ? Classify(kIE3Builds, n[2]) : Classify(kIE4Builds, n[2]);
    if (n[0] == 5) return n[1] < 50 ? Classify(kIE5Builds, n[2]) : Classify(kIE55Builds, n[2]);
    return Classify(kIE6Builds, n[2]);
}

LONG IEFineCodeFromBuild(LONG build) { return Classify(kIE3Builds, build); }

LONG IEFineCodeFromIVer(LONG iver) {
    if (iver >= 102) return 2;
    return iver == 101 ? 3 : 1;
}

LONG IEPublicCode(LONG fineCode) {
    // Public code of each fine code 0..43.
    static const signed char kPublic[44] = {
        0,  1,  2,  2,  3,  3,  4,  5,  6,  6,  6,  7,  8,  9,  10, 10, 10, 10, 10, 11, 11, 11,
        11, 11, 12, 12, 13, 13, 14, 15, 15, 15, 15, 15, 16, 17, 18, 18, 18, 19, 19, 19, 19, 20};
    return fineCode >= 0 && fineCode < 44 ? kPublic[fineCode] : 0;
}

bool DirectXVersionTextIs81(const char* version) {
    static const char kPrefix[] = "4.08.01";
    if (!version) return false;
    for (int i = 0; kPrefix[i]; ++i)
        if (version[i] != kPrefix[i]) return false;
    return true;
}

LONG AccessCodeFromFileVersion(DWORD mostSignificant, DWORD leastSignificant) {
    // The releases "8.00.00.3512" (97) to "10.00.2627.1" (XP), compared by
    // number, component by component; an exact match is required.
    static const WORD kReleases[7][4] = {
        {8, 0, 0, 3512}, {8, 0, 0, 4122}, {8, 0, 0, 5903}, {8, 0, 0, 2719},
        {8, 0, 0, 3822}, {8, 0, 0, 4506}, {10, 0, 2627, 1}};
    WORD parts[4] = {(WORD)(mostSignificant >> 16), (WORD)mostSignificant,
                     (WORD)(leastSignificant >> 16), (WORD)leastSignificant};
    for (int row = 0; row < 7; ++row) {
        bool same = true;
        for (int i = 0; i < 4; ++i) same = same && parts[i] == kReleases[row][i];
        if (same) return row + 1;
    }
    return 0;
}

LONG DotNet10Code(const char* version) {
    const char* comma = FindCharFromEnd(version, ',', -1, true);
    if (!comma) return DOTNET_10;
    LONG servicePack = ReadNumber(comma + 1);
    if (servicePack < 1 || servicePack > 3) return DOTNET_10;
    return DOTNET_10 + servicePack;
}

LONG DotNetReleaseCode(LONG baseCode, DWORD install, DWORD servicePack) {
    if (install != 1) return DOTNET_NONE;
    return servicePack >= 1 ? baseCode + 1 : baseCode;
}
