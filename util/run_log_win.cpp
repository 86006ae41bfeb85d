// The diagnostic log of a run and the no-boxes mode. The log is written
// line by line straight through WriteFile, with no buffer of its own, so
// what was written survives a crash; without /LOG= every call does nothing.
#include "util/run_log.h"

enum { RUN_LOG_LINE = 2048 };

struct RunLogState {
    HANDLE file;
    bool noBoxes;
};

static constinit RunLogState runLog = {};

bool OpenRunLog(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 0, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    if (runLog.file) CloseHandle(runLog.file);
    runLog.file = file;
    return true;
}

void RunLog(const char* a, const char* b, const char* c) {
    if (!runLog.file) return;
    char line[RUN_LOG_LINE];
    int n = 0;
    const char* pieces[] = {a, b, c};
    for (const char* piece : pieces)
        for (; piece && *piece && n < RUN_LOG_LINE - 2; ++piece) line[n++] = *piece == '\r' || *piece == '\n' ? ' ' : *piece;
    while (n && line[n - 1] == ' ') --n;
    line[n++] = '\r';
    line[n++] = '\n';
    // Appended at the end as it is now, also when another run writes there.
    SetFilePointer(runLog.file, 0, 0, FILE_END);
    DWORD written;
    WriteFile(runLog.file, line, (DWORD)n, &written, 0);
}

void RunLogNumber(const char* format, LONG number) {
    char text[256];
    wsprintfA(text, format, number);
    RunLog(text);
}

void SetNoBoxes() { runLog.noBoxes = true; }
bool NoBoxes() { return runLog.noBoxes; }

void RunLogAction(const char* prefix, const char* line) {
    static const char* const kinds[] = {"folder: ",          "file: ",     "registry value: ",
                                        "run at removal: ",  "registry key: ", "call at removal: ",
                                        "shared file: ",     "shortcut: "};
    if (runLog.file && line[0] >= 'a' && line[0] <= 'h' && line[1] == ',') RunLog(prefix, kinds[line[0] - 'a'], line + 2);
}
