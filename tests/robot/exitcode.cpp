// Test helper: runs a command line, waits for it and prints its full exit
// code (a Linux shell sees only the low 8 bits of a Wine program's code).
//
//   exitcode PROGRAM [ARGS...]     the rest of the command line, as written
// Exit codes: 0 the code was printed, 2 bad usage, 3 the program did not start.
#include <stdio.h>
#include <windows.h>

// The command line after this program's own name.
static char* Rest(char* line) {
    bool quoted = false;
    for (; *line && (quoted || *line != ' '); ++line)
        if (*line == '"') quoted = !quoted;
    while (*line == ' ') ++line;
    return line;
}

int main() {
    char* command = Rest(GetCommandLineA());
    if (!*command) return 2;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(0, command, 0, 0, FALSE, 0, 0, 0, &start, &process)) {
        fprintf(stderr, "cannot start %s: error %lu\n", command, GetLastError());
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    printf("%lu\n", code);
    return 0;
}
