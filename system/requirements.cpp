// Requirement rows and the comparison of the product's requirements with the
// machine. Row strings are compared ignoring case; because the measured codes
// are ordered, a requirement names at most one row.
#include "system/requirements.h"

#include "state/app_state.h"
#include "util/charcase.h"

// The Windows rows' names do not follow the other tables' pattern.
static const RequirementRow kWindowsRows[] = {
    {"95OSR2", 2}, {"NT4", 3}, {"98", 4}, {"98SE", 5}, {"ME", 6}, {"2000", 7}, {"XP", 8}, {"2003", 9},
};
static const char* const kWindowsNames[] = {
    "Microsoft Windows 95 OSR2", "Microsoft Windows NT4", "Microsoft Windows 98",
    "Microsoft Windows 98 SE",   "Microsoft Windows ME",  "Microsoft Windows 2000",
    "Microsoft Windows XP",      "Microsoft Windows 2003 Server",
};

static const RequirementRow kIERows[] = {
    {"3.0", 3},      {"3.01", 4},     {"3.02", 5},     {"4.0", 6},     {"4.01", 7},    {"4.01SP1", 8},
    {"4.01SP2", 9},  {"5.0", 10},     {"5.01", 11},    {"5.01SP1", 12}, {"5.01SP2", 13}, {"5.01SP3", 14},
    {"5.5", 15},     {"5.5SP1", 16},  {"5.5SP2", 17},  {"6.0", 18},    {"6.0SP1", 19},
};

static const RequirementRow kDirectXRows[] = {
    {"1.0", 0x100}, {"2.0", 0x200}, {"3.0", 0x300}, {"5.0", 0x500}, {"6.0", 0x600},
    {"6.1", 0x601}, {"7.0", 0x700}, {"8.0", 0x800}, {"8.1", 0x801}, {"9.0", 0x900},
};

static const RequirementRow kAccessRows[] = {
    {"97", 1}, {"97SR1", 2}, {"97SR2", 3}, {"2000", 4}, {"2000SR1", 5}, {"2000SR2", 6}, {"XP", 7},
};

static const RequirementRow kDotNetRows[] = {
    {"1.0", 1}, {"1.0SP1", 2}, {"1.0SP2", 3}, {"1.0SP3", 4},
    {"1.1", 5}, {"1.1SP1", 6}, {"2.0", 7},    {"2.0SP1", 8},
};

// A row's display name is the table's prefix and the row's requirement with
// a space before its service-pack part ("4.01SP1" shows as "4.01 SP1"), or
// the table's own name for the row.
struct RowTable {
    const RequirementRow* rows;
    int count;
    const char* prefix;
    const char* const* names;
};

template <int N>
static constexpr RowTable Table(const RequirementRow (&rows)[N], const char* prefix) {
    return {rows, N, prefix, 0};
}

static const RowTable kTables[KIND_COUNT] = {
    {kWindowsRows, 8, 0, kWindowsNames}, Table(kIERows, "Internet Explorer "), Table(kDirectXRows, "DirectX "),
    Table(kAccessRows, "Microsoft Access "), Table(kDotNetRows, ".NET Framework ")};
static_assert(sizeof kWindowsRows / sizeof *kWindowsRows == 8 && sizeof kWindowsNames / sizeof *kWindowsNames == 8);

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Names are built in the slot of their kind, which lives as long as the program.
static const char* DisplayName(int kind, int row) {
    const RowTable& table = kTables[kind];
    if (table.names) return table.names[row];
    static char built[KIND_COUNT][REQUIREMENT_NAME_SIZE];
    char* out = built[kind];
    for (const char* p = table.prefix; *p;) *out++ = *p++;
    const char* requirement = table.rows[row].requirement;
    for (const char* p = requirement; *p; ++p) {
        if (p > requirement && IsDigit(p[-1]) && !IsDigit(*p) && *p != '.') *out++ = ' ';
        *out++ = *p;
    }
    *out = 0;
    return built[kind];
}

const char* FailingRequirement(int kind, const char* requirement, LONG measured) {
    if (kind < 0 || kind >= KIND_COUNT || !requirement || !*requirement) return 0;
    const RowTable& table = kTables[kind];
    for (int i = 0; i < table.count; ++i) {
        const RequirementRow& row = table.rows[i];
        if (CompareText(requirement, row.requirement, false) == 0 && measured < row.minimum)
            return DisplayName(kind, i);
    }
    return 0;
}

// One component kind: a failing row fills its slot and yields the result.
static LONG CompareKind(int kind, const char* requirement, LONG measured, LONG failure) {
    const char* name = FailingRequirement(kind, requirement, measured);
    if (!name) return PREREQUISITES_MET;
    app.RequirementDisplayNames[kind] = name;
    return failure;
}

LONG ComparePrerequisites(bool isNT) {
    for (const char*& slot : app.RequirementDisplayNames) slot = 0;
    if (app.RequiredWindows && CompareText(app.RequiredWindows, "NT", false) == 0 && !isNT)
        return NEEDS_NT;
    LONG result = CompareKind(KIND_WINDOWS, app.RequiredWindows, app.WindowsVersionCode, NEEDS_WINDOWS);
    if (result) return result;
    if (app.AdminRequired && isNT && !app.IsAdministrator) return NEEDS_ADMINISTRATOR;
    if ((result = CompareKind(KIND_IE, app.RequiredIE, app.IEVersionCode, NEEDS_IE))) return result;
    if ((result = CompareKind(KIND_DIRECTX, app.RequiredDirectX, app.DirectXVersion, NEEDS_DIRECTX)))
        return result;
    if ((result = CompareKind(KIND_ACCESS, app.RequiredAccess, app.AccessVersionCode, NEEDS_ACCESS)))
        return result;
    return CompareKind(KIND_DOTNET, app.RequiredDotNet, app.DotNetVersionCode, NEEDS_DOTNET);
}

const char* FailedComponentName(LONG result) {
    if (result < NEEDS_WINDOWS || result > NEEDS_DOTNET) return 0;
    return app.RequirementDisplayNames[result - NEEDS_WINDOWS];
}
