// The options after the silent switch, applied before anything changes: the
// run's log opens first (so everything after is in it), then the no-boxes
// mode; an option that cannot be used ends the run with exit code 1.
#include "startup/command_line.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/run_log.h"
#include "util/text.h"

static const char kOptionsText[] =
    "Cannot use the option %s\n\nAfter the silent switch S these options are accepted:\n"
    "/D=folder\tthe installation folder\n/LOG=file\ta log of the run (appended)\n"
    "/NOBOXES\tno message boxes: each question gets its safe default answer\n\n"
    "A value with blanks is quoted whole: \"/D=C:\\My Apps\\Notes\"";

// Applies one option; false when it cannot be used.
static bool ApplyRunOption(const char* token) {
    const char* value;
    switch (RunOptionOf(token, &value)) {
        case RUN_OPTION_FOLDER:
            MemRelease(app.installFolderOption);
            app.installFolderOption = StrDuplicate(value);
            if (app.installFolderOption) StripSeparator(app.installFolderOption);
            return true;
        case RUN_OPTION_LOG: return OpenRunLog(value);
        case RUN_OPTION_NO_BOXES: SetNoBoxes(); return true;
    }
    return false;
}

static void LogStart() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char stamp[40];
    wsprintfA(stamp, "%04u-%02u-%02u %02u:%02u:%02u ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    RunLog("Start ", stamp, GetCommandLineA());
}

bool ReadRunOptions() {
    char* line = StrDuplicate(GetCommandLineA());
    if (!line) return true;
    char* argv[ARGV_SLOTS] = {};
    int argc = TokeniseCommandLine(line, argv, ARGV_SLOTS);
    const char* refused = 0;
    for (int i = 2; i < argc; ++i)
        if (!ApplyRunOption(argv[i]) && !refused) refused = argv[i];
    LogStart();
    if (refused) {
        MessageBoxArgs(0, "Quillmount", kOptionsText, refused, MB_ICONERROR);
        SetExitCode(EXIT_CANCELLED);
    }
    MemRelease(line);
    return !refused;
}
