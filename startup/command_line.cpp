// Command-line tokens and the default installation-log path.
#include "startup/command_line.h"

#include "state/app_state.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

int TokeniseCommandLine(char* line, char** argv, int slots) {
    int count = 0;
    char* scan = line;
    while (scan && *scan) {
        while (*scan == ' ') ++scan;
        if (!*scan) break;
        char end = ' ';
        if (*scan == '"') {
            end = '"';
            ++scan;
        }
        char* token = scan;
        while (*scan && *scan != end) ++scan;
        if (*scan) *scan++ = 0;
        // Extra tokens are cut off rather than written past the table.
        if (count < slots) argv[count++] = token;
    }
    return count;
}

void ReadCommandLine(const char* systemCommandLine) {
    app.commandLine = StrDuplicate(systemCommandLine);
    UpperInPlace(app.commandLine);
    app.argc = TokeniseCommandLine(app.commandLine, app.argv, ARGV_SLOTS);
}

bool LogPathGiven() {
    if (app.argc < 2) return false;
    size_t n = StrLength(app.argv[1]);
    return n >= 8 && CompareText(app.argv[1] + n - 4, ".log", false) == 0;
}

char* DefaultLogPath() {
    if (LogPathGiven()) return StrDuplicate(app.argv[1]);
    return Join(app.moduleDir, "\\", app.moduleBaseName, ".log");
}

bool SilentSwitchGiven() { return app.argc >= 2 && app.argv[1] && app.argv[1][0] == 'S'; }
