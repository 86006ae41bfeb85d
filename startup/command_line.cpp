// Command-line tokens and the default installation-log path.
#include "startup/command_line.h"

#include "state/app_state.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

// A token starting with a quote runs to the next quote, with both quotes dropped; an unclosed
// quote runs to the end. For example, A "B C" D gives A, B C and D. Each terminator is overwritten
// with 0.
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
        // When the token ends at the end of the string, scan stays on the 0 and the loop stops.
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
    // At least four characters must come before ".log": "C:\a.log" (8) counts, "ab.log" (6) does
    // not.
    return n >= 8 && CompareText(app.argv[1] + n - 4, ".log", false) == 0;
}

char* DefaultLogPath() {
    if (LogPathGiven()) return StrDuplicate(app.argv[1]);
    return Join(app.moduleDir, "\\", app.moduleBaseName, ".log");
}

// The rest of token after name when token begins with it (letters of token
// in any case), else null.
static const char* ValueAfter(const char* token, const char* name) {
    // name must be in upper case; only the token's letters are folded. A shorter token fails on
    // its terminating 0.
    for (; *name; ++name, ++token)
        if (UpperChar(*token) != *name) return 0;
    return token;
}

int RunOptionOf(const char* token, const char** value) {
    static const char* const names[] = {"/D=", "/LOG=", "/NOBOXES"};
    *value = 0;
    for (int kind = RUN_OPTION_FOLDER; kind < RUN_OPTION_UNKNOWN; ++kind) {
        const char* rest = ValueAfter(token, names[kind]);
        bool takesValue = kind != RUN_OPTION_NO_BOXES;
        // A value option needs text after '=', and /NOBOXES needs none. So "/D=" and "/NOBOXESX"
        // are both unknown.
        if (rest && (*rest != 0) == takesValue) {
            *value = takesValue ? rest : 0;
            return kind;
        }
    }
    return RUN_OPTION_UNKNOWN;
}

// argv was upper-cased by ReadCommandLine, so a lower-case s counts as well.
bool SilentSwitchGiven() { return app.argc >= 2 && app.argv[1] && app.argv[1][0] == 'S'; }
