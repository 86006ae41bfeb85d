// Test helper: starts a program as a user who may not shut the system down.
// The program runs with a copy of our token from which the shutdown
// privilege has been deleted, so enabling it fails as it does for such a
// user, and so do its child processes, which inherit the token. Waits for
// the program and ends with its exit code.
//
//   unprivileged COMMAND-LINE
// Exit codes: the program's, or 100 when the token cannot be made, 101 when
// the program cannot be started, 2 bad usage.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    HANDLE token, restricted;
    LUID_AND_ATTRIBUTES drop = {};
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token) ||
        !LookupPrivilegeValueA(0, "SeShutdownPrivilege", &drop.Luid) ||
        !CreateRestrictedToken(token, 0, 0, 0, 1, &drop, 0, 0, &restricted)) {
        fprintf(stderr, "unprivileged: no restricted token (error %lu)\n", GetLastError());
        return 100;
    }
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessAsUserA(restricted, 0, argv[1], 0, 0, FALSE, 0, 0, 0, &start, &process)) {
        fprintf(stderr, "unprivileged: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 101;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    return (int)code;
}
