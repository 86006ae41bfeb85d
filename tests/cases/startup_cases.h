// Cases of the command-line tokens and the default log path, shared by the
// host tests and the Windows-side tests.
#ifndef QM_TESTS_STARTUP_CASES_H
#define QM_TESTS_STARTUP_CASES_H

#include "cases/case_report.h"
#include "startup/command_line.h"
#include "state/app_state.h"
#include "util/heap.h"

// Each case gives a line, the expected token count and up to four tokens. Only spaces separate,
// and quotes group and are dropped. An unclosed quote runs to the end, and a closing quote ends a
// token even with no space after it.
inline void RunCommandLineCases(CaseRun& run) {
    struct { const char* line; int count; const char* tokens[4]; } cases[] = {
        {"SETUP.EXE S", 2, {"SETUP.EXE", "S"}},
        {"\"C:\\A B\\SETUP.EXE\"  \"A B\" C", 3, {"C:\\A B\\SETUP.EXE", "A B", "C"}},
        {"X\tY Z", 2, {"X\tY", "Z"}},  // only spaces separate
        {"  ", 0, {}},
        {"\"open", 1, {"open"}},
        {"\"A\"B", 2, {"A", "B"}},
    };
    int i = 0;
    for (auto& c : cases) {
        // The tokeniser gets a writable copy, released only after its tokens are checked.
        char* line = StrDuplicate(c.line);
        char* argv[ARGV_SLOTS] = {};
        int count = TokeniseCommandLine(line, argv, ARGV_SLOTS);
        run.SameNumber(count, c.count, "tokens", i * 10);
        for (int t = 0; t < c.count && t < 4; ++t) run.Same(argv[t], c.tokens[t], "tokens", i * 10 + t + 1);
        MemRelease(line);
        ++i;
    }
    // More tokens than slots: cut to ten, nothing written past the table.
    char many[] = "0 1 2 3 4 5 6 7 8 9 10 11 12";
    // One slot more than the limit, so a write past the table would show as a non-null last entry.
    char* argv[ARGV_SLOTS + 1] = {};
    run.SameNumber(TokeniseCommandLine(many, argv, ARGV_SLOTS), ARGV_SLOTS, "tokens-cut", 0);
    run.Same(argv[9], "9", "tokens-cut", 1);
    run.Check(argv[ARGV_SLOTS] == 0, "tokens-cut", 2, "slot past the table untouched");

    // ReadCommandLine drops the quotes and upper-cases the argument. The command line it keeps is
    // released below.
    ReadCommandLine("setup.exe \"c:\\x\\a b.log\"");
    run.Same(app.argv[1], "C:\\X\\A B.LOG", "read-command-line", 0);
    run.SameNumber(app.argc, 2, "read-command-line", 1);
    MemRelease(app.commandLine);
}

inline void RunOptionCases(CaseRun& run) {
    struct { const char* token; int kind; const char* value; } cases[] = {
        {"/D=C:\\My Apps\\Notes", RUN_OPTION_FOLDER, "C:\\My Apps\\Notes"},
        {"/d=c:\\x", RUN_OPTION_FOLDER, "c:\\x"},  // the value keeps its case
        {"/LOG=C:\\run.txt", RUN_OPTION_LOG, "C:\\run.txt"},
        {"/Log==x", RUN_OPTION_LOG, "=x"},
        {"/NOBOXES", RUN_OPTION_NO_BOXES, 0},
        {"/noBoxes", RUN_OPTION_NO_BOXES, 0},
        {"/D=", RUN_OPTION_UNKNOWN, 0},  // a value is needed
        {"/LOG=", RUN_OPTION_UNKNOWN, 0},
        {"/NOBOXES=1", RUN_OPTION_UNKNOWN, 0},
        {"/NOBOX", RUN_OPTION_UNKNOWN, 0},
        {"/D", RUN_OPTION_UNKNOWN, 0},
        {"-D=C:\\x", RUN_OPTION_UNKNOWN, 0},
        {"D=C:\\x", RUN_OPTION_UNKNOWN, 0},
        {"/DIR=C:\\x", RUN_OPTION_UNKNOWN, 0},
        {"", RUN_OPTION_UNKNOWN, 0},
    };
    int i = 0;
    for (auto& c : cases) {
        // Starting from a non-null marker shows that RunOptionOf writes the value in every case,
        // null when the option takes none or is unknown.
        const char* value = "unset";
        run.SameNumber(RunOptionOf(c.token, &value), c.kind, "run-option", i * 10);
        run.Same(value, c.value, "run-option", i * 10 + 1);
        ++i;
    }
}

inline void RunLogPathCases(CaseRun& run) {
    char dir[] = "C:\\F";
    char base[] = "Setup";
    app.moduleDir = dir;
    app.moduleBaseName = base;
    // The first argument becomes the log path only when it is at least eight characters long and
    // ends in .LOG once upper-cased, as ABCD.LOG shows. Otherwise the path is the module folder
    // and base name with .log.
    struct { const char* line; const char* want; } cases[] = {
        {"setup.exe", "C:\\F\\Setup.log"},
        {"setup.exe c:\\x\\a.LOG", "C:\\X\\A.LOG"},
        {"setup.exe a.log", "C:\\F\\Setup.log"},       // shorter than 8 characters
        {"setup.exe abc.log", "C:\\F\\Setup.log"},     // 7 characters
        {"setup.exe abcd.log", "ABCD.LOG"},            // 8 characters
        {"setup.exe c:\\x\\a.logx", "C:\\F\\Setup.log"},
        {"setup.exe s c:\\x\\a.log", "C:\\F\\Setup.log"},  // only the first argument counts
    };
    int i = 0;
    for (auto& c : cases) {
        ReadCommandLine(c.line);
        char* path = DefaultLogPath();
        run.Same(path, c.want, "default-log-path", i++);
        MemRelease(path);
        MemRelease(app.commandLine);
    }
    // Only a first argument of S or SILENT, in any case, counts; a slash form does not.
    struct { const char* line; bool silent; } silent[] = {
        {"x s", true}, {"x S", true}, {"x silent", true}, {"x /S", false}, {"x", false}};
    i = 0;
    for (auto& c : silent) {
        ReadCommandLine(c.line);
        run.Check(SilentSwitchGiven() == c.silent, "silent-switch", i++, c.line);
        MemRelease(app.commandLine);
    }
    // The module fields pointed at local arrays and the command line was released, so all are
    // cleared.
    app.moduleDir = 0;
    app.moduleBaseName = 0;
    app.commandLine = 0;
    app.argc = 0;
}

#endif
