// Requirement rows and the comparison of the product's requirements with the
// machine. Row strings are compared ignoring case; because the measured codes
// are ordered, a requirement names at most one row.
#include "system/requirements.h"

#include "state/app_state.h"
#include "util/charcase.h"

static const RequirementRow kWindowsRows[] = {
    {"95OSR2", 2, "Microsoft Windows 95 OSR2"}, {"NT4", 3, "Microsoft Windows NT4"},
    {"98", 4, "Microsoft Windows 98"},          {"98SE", 5, "Microsoft Windows 98 SE"},
    {"ME", 6, "Microsoft Windows ME"},          {"2000", 7, "Microsoft Windows 2000"},
    {"XP", 8, "Microsoft Windows XP"},          {"2003", 9, "Microsoft Windows 2003 Server"},
};

static const RequirementRow kIERows[] = {
    {"3.0", 3, "Internet Explorer 3.0"},           {"3.01", 4, "Internet Explorer 3.01"},
    {"3.02", 5, "Internet Explorer 3.02"},         {"4.0", 6, "Internet Explorer 4.0"},
    {"4.01", 7, "Internet Explorer 4.01"},         {"4.01SP1", 8, "Internet Explorer 4.01 SP1"},
    {"4.01SP2", 9, "Internet Explorer 4.01 SP2"},  {"5.0", 10, "Internet Explorer 5.0"},
    {"5.01", 11, "Internet Explorer 5.01"},        {"5.01SP1", 12, "Internet Explorer 5.01 SP1"},
    {"5.01SP2", 13, "Internet Explorer 5.01 SP2"}, {"5.01SP3", 14, "Internet Explorer 5.01 SP3"},
    {"5.5", 15, "Internet Explorer 5.5"},          {"5.5SP1", 16, "Internet Explorer 5.5 SP1"},
    {"5.5SP2", 17, "Internet Explorer 5.5 SP2"},   {"6.0", 18, "Internet Explorer 6.0"},
    {"6.0SP1", 19, "Internet Explorer 6.0 SP1"},
};

static const RequirementRow kDirectXRows[] = {
    {"1.0", 0x100, "DirectX 1.0"}, {"2.0", 0x200, "DirectX 2.0"}, {"3.0", 0x300, "DirectX 3.0"},
    {"5.0", 0x500, "DirectX 5.0"}, {"6.0", 0x600, "DirectX 6.0"}, {"6.1", 0x601, "DirectX 6.1"},
    {"7.0", 0x700, "DirectX 7.0"}, {"8.0", 0x800, "DirectX 8.0"}, {"8.1", 0x801, "DirectX 8.1"},
    {"9.0", 0x900, "DirectX 9.0"},
};

static const RequirementRow kAccessRows[] = {
    {"97", 1, "Microsoft Access 97"},          {"97SR1", 2, "Microsoft Access 97 SR1"},
    {"97SR2", 3, "Microsoft Access 97 SR2"},   {"2000", 4, "Microsoft Access 2000"},
    {"2000SR1", 5, "Microsoft Access 2000 SR1"}, {"2000SR2", 6, "Microsoft Access 2000 SR2"},
    {"XP", 7, "Microsoft Access XP"},
};

static const RequirementRow kDotNetRows[] = {
    {"1.0", 1, ".NET Framework 1.0"},       {"1.0SP1", 2, ".NET Framework 1.0 SP1"},
    {"1.0SP2", 3, ".NET Framework 1.0 SP2"}, {"1.0SP3", 4, ".NET Framework 1.0 SP3"},
    {"1.1", 5, ".NET Framework 1.1"},       {"1.1SP1", 6, ".NET Framework 1.1 SP1"},
    {"2.0", 7, ".NET Framework 2.0"},       {"2.0SP1", 8, ".NET Framework 2.0 SP1"},
};

struct RowTable {
    const RequirementRow* rows;
    int count;
};

template <int N>
static constexpr RowTable Table(const RequirementRow (&rows)[N]) {
    return {rows, N};
}

static const RowTable kTables[KIND_COUNT] = {
    Table(kWindowsRows), Table(kIERows), Table(kDirectXRows), Table(kAccessRows), Table(kDotNetRows)};

const char* FailingRequirement(int kind, const char* requirement, LONG measured) {
    if (kind < 0 || kind >= KIND_COUNT || !requirement || !*requirement) return 0;
    const RowTable& table = kTables[kind];
    for (int i = 0; i < table.count; ++i) {
        const RequirementRow& row = table.rows[i];
        if (CompareText(requirement, row.requirement, false) == 0 && measured < row.minimum)
            return row.displayName;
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
