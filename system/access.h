// Access rights: the late-bound security functions, the impersonation token,
// access checks and the administrator test.
#ifndef QM_SYSTEM_ACCESS_H
#define QM_SYSTEM_ACCESS_H

#include "util/platform.h"

#ifdef _WIN32
// True when already bound, on Windows 95 (which has nothing to bind), or when
// the library and its three functions were found; otherwise nothing stays
// bound.
bool LoadSecurityFunctions();
void FreeSecurityFunctions();
// ImpersonateSelf and OpenThreadToken into ThreadToken; results not consulted.
void OpenImpersonationToken();

// Object types of an access check.
enum { ACCESS_FILE_OBJECT = 1, ACCESS_REGISTRY_KEY = 4 };
// Rights the callers ask for on the folder that would receive a new item.
enum { ACCESS_ADD_FILE = 2, ACCESS_ADD_SUBFOLDER = 4 };

struct AccessRequest {
    HANDLE token;
    const char* objectName;
    int objectType;
    DWORD desiredAccess;
    BOOL* status;  // receives TRUE (granted) or FALSE (denied)
};
// 0 when the check ran; otherwise the error of the security call that
// failed. Only a result of 0 with the status FALSE proves a denial.
DWORD CheckAccess(const AccessRequest* request);

// True when the token could be examined; *isAdministrator holds the answer.
bool IsUserAdministrator(BOOL* isAdministrator);
#endif

#endif
