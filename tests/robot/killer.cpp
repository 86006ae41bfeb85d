// Test helper: starts a program and kills it the moment a watched file has
// reached a given size, the way a power cut or the task manager ends a setup
// in the middle of its work. Exit codes: 0 killed, 1 the program ended
// before (or the file never grew within a minute), 2 bad usage.
//
//   killer WATCHED-FILE MIN-SIZE PROGRAM [ARGS...]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static bool Reached(const char* path, unsigned long long size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    return ((unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow) >= size;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    char command[4096] = "";
    for (int i = 3; i < argc; ++i) {
        if (strlen(command) + strlen(argv[i]) + 4 >= sizeof command) return 2;
        strcat(command, "\"");
        strcat(command, argv[i]);
        strcat(command, i + 1 < argc ? "\" " : "\"");
    }
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(0, command, 0, 0, FALSE, 0, 0, 0, &start, &process)) return 2;
    unsigned long long size = strtoull(argv[2], 0, 10);
    for (DWORD begun = GetTickCount(); GetTickCount() - begun < 60000;) {
        if (Reached(argv[1], size)) {
            TerminateProcess(process.hProcess, 9);
            WaitForSingleObject(process.hProcess, INFINITE);
            puts("killed");
            return 0;
        }
        if (WaitForSingleObject(process.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    puts("not killed");
    TerminateProcess(process.hProcess, 9);
    return 1;
}
