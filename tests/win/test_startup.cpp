// The initialisation stages and the shutdown against the real system: what
// each stage stores, the state of the events and lists it creates, the
// language names, and per-thread field lists that two threads use at once.
#include <windows.h>

#include "startup/stages.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "util/heap.h"
#include "util/text.h"
#include "util/thread_texts.h"
#include "win/check.h"

// A zero timeout polls without blocking; on an auto-reset event a successful poll would also clear
// the signal.
static bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

static void CheckStages(CaseRun& run) {
    // Presetting the invalid value makes the stage 6 check below prove that stage 6 opened the
    // file, not that the field was left over.
    app.selfFile = INVALID_HANDLE_VALUE;
    run.Check(RunStage(0), "stage0", 0, "stage 0 succeeds");
    run.Check(HeapExists() && ArrayFunctionsBound(), "stage0", 1, "heap and arrays");
    run.Check(app.proceedEvent && Signalled(app.proceedEvent), "stage0", 2, "proceed signalled");
    run.Check(app.installDoneEvent && !Signalled(app.installDoneEvent), "stage0", 3, "install done clear");
    run.Check(app.uninstallDoneEvent && !Signalled(app.uninstallDoneEvent), "stage0", 4, "uninstall done clear");
    run.SameNumber(app.exitPage, -1, "stage0", 5);
    run.Check(app.languages && app.variableNames && app.images && app.componentGroups, "stage0", 6, "containers");
    // Stage 0 must allocate tables reaching these indices; a null entry here means a table was
    // left unbuilt.
    run.Check(app.messagesB[97] && app.pages[12].texts[0] && app.pages[0].runs, "stage0", 7, "tables");
    run.Check(app.richEditLibrary == 0, "stage0", 8, "rich edit left to a run with pages");
    run.Check(LoadRichEditLibrary() && app.richEditLibrary != 0, "stage0", 9, "rich edit loaded");
    HMODULE loaded = app.richEditLibrary;
    // A second call must reuse the module already loaded rather than load another one.
    run.Check(LoadRichEditLibrary() && app.richEditLibrary == loaded, "stage0", 10, "bound once");
    // Before a language is chosen, index 3 resolves through list 9. Choosing 7 switches to list
    // 7's "drei". Index 4 is set in neither list, so the result is null.
    run.Same(MessageText(app.messagesA, 0), 0, "message-text", 0);
    ListSet(app.messagesA[9], 3, "three");
    ListSet(app.messagesA[7], 3, "drei");
    run.Same(MessageText(app.messagesA, 3), "three", "message-text", 1);
    app.currentLanguage = 7;
    run.Same(MessageText(app.messagesA, 3), "drei", "message-text", 2);
    run.Same(MessageText(app.messagesA, 4), 0, "message-text", 3);
    // Language 9 is restored so that the later stages and checks see list 9.
    app.currentLanguage = 9;

    // The stage's return value is not checked here. Only its language names are. Language 0 has no
    // name and yields null.
    RunStage(2);
    run.Same(LanguageName(9), "English", "stage2", 0);
    run.Same(LanguageName(7), "German", "stage2", 1);
    run.Same(LanguageName(47), "Macedonian", "stage2", 2);
    run.Same(LanguageName(0), 0, "stage2", 3);

    const int ordered[] = {5, 3, 4, 6, 7};
    // The stage number doubles as the case index, so a failure names the stage. Stage 1 runs after
    // these, further down.
    for (int stage : ordered) run.Check(RunStage(stage), "stages", stage, "stage succeeds");
    run.Same(app.moduleBaseName, "test_startup", "stage3", 0);
    run.Same(NamePart(app.modulePath), "test_startup.exe", "stage3", 1);
    // The last part of the folder must not contain ".exe", which shows that moduleDir holds the
    // folder and not the program path.
    run.Check(lstrlenA(app.moduleDir) > 2 && !FindPattern(NamePart(app.moduleDir), ".exe", -1, false),
              "stage4", 0, app.moduleDir);
    int n = lstrlenA(app.tempDir);
    // For example, "C:\Temp" passes and "C:\Temp\" fails.
    run.Check(n > 2 && app.tempDir[n - 1] != '\\', "stage5", 0, app.tempDir);
    run.Check(app.selfFile != INVALID_HANDLE_VALUE, "stage6", 0, "own file open");
    run.Check(app.argc >= 1 && FindPattern(app.argv[0], "TEST_STARTUP", -1, true) != 0, "stage7", 0,
              "argv[0] is the upper-cased program");

    run.Check(RunStage(1), "stage1", 0, "stage 1 succeeds");
    run.Check(app.palette && app.textFont && app.titleFont && app.accentPen, "stage1", 1, "objects");
    PALETTEENTRY accent = {}, face = {};
    // Palette entry gradientSteps + 20 must hold the accent colour (0, 140, 200), and entry + 21
    // must hold the system's button face.
    GetPaletteEntries(app.palette, app.gradientSteps + 20, 1, &accent);
    GetPaletteEntries(app.palette, app.gradientSteps + 21, 1, &face);
    run.Check(accent.peRed == 0 && accent.peGreen == 140 && accent.peBlue == 200, "stage1", 2, "accent");
    COLORREF btnFace = GetSysColor(COLOR_BTNFACE);
    run.Check(RGB(face.peRed, face.peGreen, face.peBlue) == btnFace, "stage1", 3, "button face");
    // The high byte selects a system colour: 0x02000000 and 0x03000000 both give the window
    // colour, and 0x01000000 gives the button face. A value without a high byte, such as 0x123456,
    // passes through unchanged.
    run.Check(ResolveColorSpec(0x02000000) == GetSysColor(COLOR_WINDOW) &&
                  ResolveColorSpec(0x01000000) == btnFace && ResolveColorSpec(0x03000000) ==
                  GetSysColor(COLOR_WINDOW) && ResolveColorSpec(0x123456) == 0x123456,
              "stage1", 4, "colour specifications");
}

// Both threads add to this counter with InterlockedIncrement, so no error is lost to a race.
static LONG splitErrors;

static DWORD WINAPI SplitMany(void* arg) {
    const char* tag = (const char*)arg;
    char line[64], want[16];
    for (int i = 0; i < 3000; ++i) {
        // For example, i = 5 with tag "main" gives "main5,main,5". Field 1 must be "main" and
        // field 2 must be "5". A field taken from the other thread's line would fail this check.
        wsprintfA(line, "%s%d,%s,%d", tag, i, tag, i);
        wsprintfA(want, "%d", i);
        SplitFields(line, true);
        if (lstrcmpA(Field(1), tag) || lstrcmpA(Field(2), want)) InterlockedIncrement(&splitErrors);
    }
    // Each thread frees its own field texts before it ends.
    ReleaseThreadTexts();
    return 0;
}

int main() {
    CaseRun run{PrintFailure, 0};
    CheckStages(run);
    HANDLE threads[2];
    // Both threads start at once, so their splits interleave.
    threads[0] = CreateThread(0, 0, SplitMany, (void*)"main", 0, 0);
    threads[1] = CreateThread(0, 0, SplitMany, (void*)"worker", 0, 0);
    WaitForMultipleObjects(2, threads, TRUE, INFINITE);
    run.SameNumber(splitErrors, 0, "per-thread-fields", 0);
    // Shutdown must release the heap and the array functions and zero the handles and lists that
    // stage 0 set.
    Shutdown();
    run.Check(!HeapExists() && !ArrayFunctionsBound(), "shutdown", 0, "heap and arrays released");
    run.Check(app.proceedEvent == 0 && app.languages == 0 && app.messagesA[9] == 0, "shutdown", 1,
              "handles and lists cleared");
    return Finish(run, "test_startup");
}
