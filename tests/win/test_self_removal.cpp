// Self-removal of the temporary uninstaller copy: delself.bat in the
// temporary folder holds exactly the expected bytes, runs hidden, loops
// while the program file is still held open, then deletes the program and
// itself; both paths lie in a folder whose name has spaces. After a silent
// removal it also removes the folders that held the uninstaller.
#include <windows.h>

#include "state/app_state.h"
#include "startup/stages.h"
#include "uninstall/uninstall.h"
#include "util/heap.h"
#include "win/check.h"
#include "win/scratch.h"

static void Fail(const char* group, int index, const char* detail) { PrintFailure(group, index, detail); }

static bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Polls until both files are gone; false when they stay for 30 seconds.
static bool BothGone(const char* a, const char* b) {
    for (int i = 0; i < 1500; ++i) {
        if (!Exists(a) && !Exists(b)) return true;
        Sleep(20);
    }
    return false;
}

int main() {
    CaseRun run = {Fail, 0};
    app.selfFile = INVALID_HANDLE_VALUE;
    if (!RunStage(0)) return 1;
    char scratch[MAX_PATH], folder[MAX_PATH], program[MAX_PATH], script[MAX_PATH];
    MakeScratchFolder("qm-self-removal", scratch, sizeof scratch);
    snprintf(folder, sizeof folder, "%s\\Temp With Spaces", scratch);
    CreateDirectoryA(folder, 0);
    snprintf(program, sizeof program, "%s\\QMT1A2B.tmp", folder);
    snprintf(script, sizeof script, "%s\\delself.bat", folder);
    // The running copy: held open, so the script must wait for it.
    HANDLE held = CreateFileA(program, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS, 0, 0);
    app.tempDir = StrDuplicate(folder);
    app.modulePath = StrDuplicate(program);

    RemoveSelf();
    char expected[2048], content[2048];
    snprintf(expected, sizeof expected, "@echo off\r\n:try\r\ndel \"%s\"\r\nif exist \"%s\" goto try\r\ndel \"%s\"",
             program, program, script);
    run.Check(ReadWholeFile(script, content, sizeof content), "script", 0, "delself.bat written");
    run.Same(content, expected, "script", 1);
    Sleep(200);
    run.Check(Exists(program) && Exists(script), "script", 2, "the program waits while it is in use");
    CloseHandle(held);
    run.Check(BothGone(program, script), "script", 3, "program and script deleted");

    // A silent removal's uninstaller, held open while it runs: once it is
    // gone the folders that held it follow, deepest first; a folder that
    // still holds someone's file stays.
    char outer[MAX_PATH], inner[MAX_PATH], kept[MAX_PATH], mine[MAX_PATH];
    snprintf(outer, sizeof outer, "%s\\Round Trip", scratch);
    snprintf(inner, sizeof inner, "%s\\bin dir", outer);
    snprintf(kept, sizeof kept, "%s\\Kept Folder", scratch);
    snprintf(mine, sizeof mine, "%s\\mine.txt", kept);
    snprintf(program, sizeof program, "%s\\uninstall.exe", inner);
    CreateDirectoryA(outer, 0);
    CreateDirectoryA(inner, 0);
    CreateDirectoryA(kept, 0);
    CloseHandle(CreateFileA(mine, GENERIC_WRITE, 0, 0, CREATE_ALWAYS, 0, 0));
    held = CreateFileA(program, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS, 0, 0);
    MemRelease(app.modulePath);
    app.modulePath = StrDuplicate(program);
    ListAppend(app.ownFolders, inner);
    ListAppend(app.ownFolders, kept);
    ListAppend(app.ownFolders, outer);
    RemoveSelf();
    snprintf(expected, sizeof expected,
             "@echo off\r\n:try\r\ndel \"%s\"\r\nif exist \"%s\" goto try\r\nrd \"%s\"\r\nrd \"%s\"\r\n"
             "rd \"%s\"\r\ndel \"%s\"",
             program, program, inner, kept, outer, script);
    run.Check(ReadWholeFile(script, content, sizeof content), "folders", 0, "delself.bat written");
    run.Same(content, expected, "folders", 1);
    CloseHandle(held);
    run.Check(BothGone(outer, script), "folders", 2, "program, its folders and the script deleted");
    run.Check(Exists(mine), "folders", 3, "a folder with someone's file stays");
    ListClear(app.ownFolders);

    // No temporary folder to write to: nothing is written or started.
    MemRelease(app.tempDir);
    snprintf(folder, sizeof folder, "%s\\missing", scratch);
    app.tempDir = StrDuplicate(folder);
    RemoveSelf();
    snprintf(script, sizeof script, "%s\\delself.bat", folder);
    run.Check(!Exists(script), "no-folder", 0, "nothing written");

    RemoveTree(scratch);
    return Finish(run, "test_self_removal");
}
