// Test helper: starts a program with less than our rights, as the system
// would for an ordinary user. The program runs with a restricted copy of our
// token, which its child processes inherit; waits for it and ends with its
// exit code.
//
//   restricted no-admin COMMAND-LINE      the Administrators group counts only
//                                         to deny: the system's access checks
//                                         and the program's own administrator
//                                         test see an ordinary user
//   restricted no-shutdown COMMAND-LINE   the shutdown privilege is deleted, so
//                                         enabling it fails
// Exit codes: the program's, or 100 when the token cannot be made, 101 when
// the program cannot be started, 2 bad usage.
#include <windows.h>

#include <cstdio>
#include <cstring>

static bool Restrict(HANDLE token, const char* what, HANDLE* restricted) {
    if (!strcmp(what, "no-admin")) {
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        SID_AND_ATTRIBUTES administrators = {};
        return AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                        0, 0, &administrators.Sid) &&
               CreateRestrictedToken(token, 0, 1, &administrators, 0, 0, 0, 0, restricted);
    }
    LUID_AND_ATTRIBUTES drop = {};
    return LookupPrivilegeValueA(0, "SeShutdownPrivilege", &drop.Luid) &&
           CreateRestrictedToken(token, 0, 0, 0, 1, &drop, 0, 0, restricted);
}

int main(int argc, char** argv) {
    if (argc != 3 || (strcmp(argv[1], "no-admin") && strcmp(argv[1], "no-shutdown"))) return 2;
    HANDLE token, restricted;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token) || !Restrict(token, argv[1], &restricted)) {
        fprintf(stderr, "restricted: no token (error %lu)\n", GetLastError());
        return 100;
    }
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessAsUserA(restricted, 0, argv[2], 0, 0, FALSE, 0, 0, 0, &start, &process)) {
        fprintf(stderr, "restricted: cannot start %s (error %lu)\n", argv[2], GetLastError());
        return 101;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    return (int)code;
}
