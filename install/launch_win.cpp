// Starting the script's programs and opening its documents.
#include "install/launch.h"

#include <shellapi.h>

#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

enum { PROCESS_FLAGS = CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP | NORMAL_PRIORITY_CLASS,
       WAIT_STEP_MS = 100 };

// A null position or list, or an entry that is not run-once, leaves the list alone. Stepping
// *position back lets the caller's loop increment land on the entry that moved up: removing item 3
// of 5 leaves *position at 2, and the loop's ++ then visits the former item 4, now at 3.
void RemoveRunOnceEntry(bool once, int* position, StringList list) {
    if (!once || !position || !list) return;
    ListRemove(list, *position);
    --*position;
}

static int ShowCommand(int showMode) {
    if (showMode == SHOW_MINIMISED) return SW_SHOWMINNOACTIVE;
    if (showMode == SHOW_MAXIMISED) return SW_SHOWMAXIMIZED;
    return SW_SHOW;
}

// While the program runs, the caller's windows (the wizard, the background)
// must not turn into blank rectangles, so paint requests are served; other
// input waits until the program has ended.
static void WaitPainting(HANDLE process) {
    // Every 100 ms without the process ending, only WM_PAINT messages of this thread's windows are
    // taken and dispatched; everything else stays queued until the wait ends.
    while (WaitForSingleObject(process, WAIT_STEP_MS) == WAIT_TIMEOUT) {
        MSG msg;
        while (PeekMessageA(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
    }
    DWORD exitCode;
    GetExitCodeProcess(process, &exitCode);
}

static void StartProcess(const char* program, const char* parameters, const char* folder,
                         bool wait, bool once, int show, int* position, StringList list) {
    char* commandLine = Join("\"", program, "\" ", parameters);
    if (!commandLine) return;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // wShowWindow takes effect only with STARTF_USESHOWWINDOW, which is how showMode reaches the
    // new program.
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = (WORD)show;
    PROCESS_INFORMATION process = {};
    // When the process cannot be created, nothing is reported and a run-once entry stays in the
    // list.
    if (CreateProcessA(0, commandLine, 0, 0, FALSE, PROCESS_FLAGS, 0, folder, &startup, &process)) {
        CloseHandle(process.hThread);
        if (wait) WaitPainting(process.hProcess);
        // With wait, the entry is removed only after the program has ended.
        RemoveRunOnceEntry(once, position, list);
        CloseHandle(process.hProcess);
    }
    MemRelease(commandLine);
}

void LaunchProgram(const char* program, const char* parameters, const char* folder, bool wait,
                   bool once, int showMode, int* position, StringList list) {
    int show = ShowCommand(showMode);
    // A null or empty folder, or one that is only a separator, ends up as 0, so the program starts
    // in the installer's current directory.
    char* workFolder = StrDuplicate(folder ? folder : "");
    if (!workFolder) return;
    StripSeparator(workFolder);
    const char* useFolder = *workFolder ? workFolder : 0;
    // The "open" test ignores case. ShellExecuteA's result is not checked, so a run-once entry
    // goes even if opening failed, and wait has no effect on documents.
    if (CompareText(program, "open", false) == 0) {
        ShellExecuteA(GetDesktopWindow(), "open", parameters, 0, useFolder, show);
        RemoveRunOnceEntry(once, position, list);
    } else {
        StartProcess(program, parameters, useFolder, wait, once, show, position, list);
    }
    MemRelease(workFolder);
}
