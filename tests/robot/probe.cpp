// A program the launch tests start in place of a real product program. It
// appends one line to the file named by QM_PROBE_LOG: its command line, its
// current folder, the start-up flags and show command it was given, and how
// its wait for the gate ended. With QM_PROBE_GATE set it first waits for that
// file to exist (at most 20 s), so a test can hold it running as long as it
// needs; without it the gate reads "none".
#include <windows.h>

#include <cstdio>

namespace {

const char* WaitForGate() {
    char gate[MAX_PATH];
    if (!GetEnvironmentVariableA("QM_PROBE_GATE", gate, sizeof gate)) return "none";
    for (int i = 0; i < 1000; ++i) {
        if (GetFileAttributesA(gate) != INVALID_FILE_ATTRIBUTES) return "released";
        Sleep(20);
    }
    return "gave-up";
}

void AppendLine(const char* line) {
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("QM_PROBE_LOG", path, sizeof path)) return;
    HANDLE log = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(log, line, lstrlenA(line), &written, NULL);
    CloseHandle(log);
}

}  // namespace

int main() {
    const char* gate = WaitForGate();
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    static char line[8192];
    snprintf(line, sizeof line, "%s\t%s\t%lx\t%u\t%s\n", GetCommandLineA(), folder,
             (unsigned long)startup.dwFlags, (unsigned)startup.wShowWindow, gate);
    AppendLine(line);
    return 0;
}
