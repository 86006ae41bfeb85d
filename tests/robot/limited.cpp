// Test helper: starts a program as a user who is no administrator. The
// program runs with a copy of our token in which the Administrators group is
// for denying only, so the system's access checks and the program's own
// administrator test see an ordinary user; its child processes inherit that
// token. Waits for the program and ends with its exit code.
//
//   limited COMMAND-LINE
// Exit codes: the program's, or 100 when the token cannot be made, 101 when
// the program cannot be started, 2 bad usage.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    SID_AND_ATTRIBUTES administrators = {};
    HANDLE token, limited;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &administrators.Sid) ||
        !OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token) ||
        !CreateRestrictedToken(token, 0, 1, &administrators, 0, 0, 0, 0, &limited)) {
        fprintf(stderr, "limited: no token (error %lu)\n", GetLastError());
        return 100;
    }
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessAsUserA(limited, 0, argv[1], 0, 0, FALSE, 0, 0, 0, &start, &process)) {
        fprintf(stderr, "limited: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 101;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    return (int)code;
}
