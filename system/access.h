// Access rights: the late-bound security functions, the impersonation token,
// access checks and the administrator test.
#ifndef QM_SYSTEM_ACCESS_H
#define QM_SYSTEM_ACCESS_H

#include "util/platform.h"

bool LoadSecurityFunctions();
void FreeSecurityFunctions();
// ImpersonateSelf and OpenThreadToken into ThreadToken; results not consulted.
void OpenImpersonationToken();
// True when the token could be examined; *isAdministrator holds the answer.
bool IsUserAdministrator(BOOL* isAdministrator);

#endif
