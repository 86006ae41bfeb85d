// Access checks and the administrator test. The three security functions are
// bound late because the 9x family has no security model: there every check
// answers "granted" and nothing is loaded.
#include "system/access.h"

#include "state/app_state.h"
#include "system/prerequisites.h"
#include "util/heap.h"

typedef void(WINAPI* MapGenericMaskFn)(DWORD*, GENERIC_MAPPING*);
typedef BOOL(WINAPI* AccessCheckFn)(PSECURITY_DESCRIPTOR, HANDLE, DWORD, GENERIC_MAPPING*,
                                    PRIVILEGE_SET*, DWORD*, DWORD*, BOOL*);
typedef DWORD(WINAPI* GetNamedSecurityInfoFn)(LPSTR, int, SECURITY_INFORMATION, PSID*, PSID*,
                                              PACL*, PACL*, PSECURITY_DESCRIPTOR*);

struct SecurityFunctions {
    HMODULE library;
    MapGenericMaskFn mapGenericMask;
    AccessCheckFn accessCheck;
    GetNamedSecurityInfoFn getNamedSecurityInfo;
};

static constinit SecurityFunctions security = {};

static const GENERIC_MAPPING kFileMapping = {0x120089, 0x120116, 0x1200A0, 0x1F01FF};
static const GENERIC_MAPPING kRegistryMapping = {0x20019, 0x20006, 0x20019, 0xF003F};

template <typename Fn>
static Fn Bound(const char* name) {
    return (Fn)(void*)GetProcAddress(security.library, name);
}

bool LoadSecurityFunctions() {
    if (security.library || IsWindows95()) return true;
    security.library = LoadLibraryA("ADVAPI32.DLL");
    if (!security.library) return false;
    security.mapGenericMask = Bound<MapGenericMaskFn>("MapGenericMask");
    security.accessCheck = Bound<AccessCheckFn>("AccessCheck");
    security.getNamedSecurityInfo = Bound<GetNamedSecurityInfoFn>("GetNamedSecurityInfoA");
    if (security.mapGenericMask && security.accessCheck && security.getNamedSecurityInfo) return true;
    FreeSecurityFunctions();
    return false;
}

void FreeSecurityFunctions() {
    if (security.library) FreeLibrary(security.library);
    security = {};
}

// Access checks need an impersonation token; impersonating is only the way
// to get one. The token stays valid after the thread reverts, and a main
// thread left impersonating starts the product's programs differently.
void OpenImpersonationToken() {
    ImpersonateSelf(SecurityImpersonation);
    OpenThreadToken(GetCurrentThread(), TOKEN_ALL_ACCESS, TRUE, &app.ThreadToken);
    RevertToSelf();
}

// AccessCheck fills a privilege set whose size it tells only when the one it
// was given is too small. Asked with none at all, some systems fail with
// ERROR_NOACCESS instead of telling it, so the first call offers a set with
// room for no privileges, which is all an ordinary check needs.
static DWORD RunAccessCheck(PSECURITY_DESCRIPTOR descriptor, const AccessRequest* request,
                            DWORD access, GENERIC_MAPPING* mapping) {
    PRIVILEGE_SET none = {};
    DWORD granted = 0, length = sizeof none;
    if (security.accessCheck(descriptor, request->token, access, mapping, &none, &length, &granted,
                             request->status))
        return 0;
    DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER) return error;
    PRIVILEGE_SET* privileges = (PRIVILEGE_SET*)MemAlloc(length);
    if (!privileges) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD result = security.accessCheck(descriptor, request->token, access, mapping, privileges,
                                        &length, &granted, request->status)
                       ? 0
                       : GetLastError();
    MemRelease(privileges);
    return result;
}

DWORD CheckAccess(const AccessRequest* request) {
    *request->status = TRUE;
    if (IsWindows95()) return 0;
    if (!security.library) return 1;
    PSECURITY_DESCRIPTOR descriptor = 0;
    DWORD result = security.getNamedSecurityInfo(
        (LPSTR)request->objectName, request->objectType,
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, 0, 0,
        0, 0, &descriptor);
    if (result) return result;
    GENERIC_MAPPING mapping =
        request->objectType == ACCESS_REGISTRY_KEY ? kRegistryMapping : kFileMapping;
    DWORD access = request->desiredAccess;
    security.mapGenericMask(&access, &mapping);
    result = RunAccessCheck(descriptor, request, access, &mapping);
    LocalFree(descriptor);
    return result;
}

static bool IsAdministratorsGroup(TOKEN_GROUPS* groups, BOOL* isAdministrator) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = 0;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &administrators))
        return false;
    for (DWORD i = 0; i < groups->GroupCount; ++i)
        if (EqualSid(groups->Groups[i].Sid, administrators) &&
            (groups->Groups[i].Attributes & SE_GROUP_ENABLED))
            *isAdministrator = TRUE;
    FreeSid(administrators);
    return true;
}

static TOKEN_GROUPS* ReadTokenGroups(HANDLE token) {
    DWORD size = 0;
    if (!GetTokenInformation(token, TokenGroups, 0, 0, &size) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return 0;
    TOKEN_GROUPS* groups = size ? (TOKEN_GROUPS*)MemAlloc(size) : 0;
    if (groups && !GetTokenInformation(token, TokenGroups, groups, size, &size)) {
        MemRelease(groups);
        groups = 0;
    }
    return groups;
}

bool IsUserAdministrator(BOOL* isAdministrator) {
    *isAdministrator = FALSE;
    HANDLE token = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_GROUPS* groups = ReadTokenGroups(token);
    bool examined = groups && IsAdministratorsGroup(groups, isAdministrator);
    MemRelease(groups);
    CloseHandle(token);
    return examined;
}
