// The uninstall worker: the action lines of an installation log undone from
// the last to the first. Without a window (the rollback of an installation)
// it shows nothing and asks only about shared files that nothing uses any
// more; registry errors still appear, without an owner. A silent removal
// asks no question and leaves the running uninstaller to its script.
#include "uninstall/uninstall_worker.h"

#include "install/launch.h"
#include "install/log_format.h"
#include "install/registry_text.h"
#include "install/shared_counts.h"
#include "install/worker_checkpoint.h"
#include "state/app_state.h"
#include "system/file_moves.h"
#include "system/registry_ops.h"
#include "uninstall/uninstall_questions.h"
#include "uninstall/uninstall_view.h"
#include "util/charcase.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/run_log.h"
#include "util/text.h"
#include "util/thread_texts.h"

#include <shlobj.h>

enum { DELETE_ATTEMPT_MS = 2000 };

struct UninstallRun {
    HWND window;
    // Shared files the user chose to keep. A rollback log also names a file
    // the run created as a plain file, as soon as it existed: that line must
    // not delete what the shared-file question kept.
    StringList keptShared;
};

// Tries to delete the file for two seconds; true when it is gone.
static bool DeletionAttempt(const char* path) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start <= DELETE_ATTEMPT_MS && PathExists(path)) DeleteFileA(path);
    return !PathExists(path);
}

// The running uninstaller of a silent removal and the folders above it:
// its self-removal script deletes them once the process has ended.
static bool OwnPath(const char* path) {
    if (!app.removingSilently) return false;
    char* own = StrDuplicate(app.modulePath);
    bool same = false;
    // The file itself, then each folder above it.
    for (char* cut = own; cut && !same;) {
        same = CompareText(own, path, false) == 0;
        cut = FindCharFromEnd(own, '\\', -1, true);
        if (cut) *cut = 0;
    }
    MemRelease(own);
    return same;
}

static void RemoveFolder(const char* folder) {
    SetFileAttributesA(folder, FILE_ATTRIBUTE_NORMAL);
    if (FolderIsEmpty(folder, true))
        RemoveDirectoryA(folder);
    else
        ListAppend(OwnPath(folder) ? app.ownFolders : app.leftovers, folder);
}

static const char kInUseText[] =
    "The file %s \nis currently in use by another application.\nWould you like to try deleting the "
    "file again, rather than \ninitiating a reboot at the end of the uninstallation process?";

static void RemoveFile(const UninstallRun& run, const char* path) {
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    // A file waiting for its replacement at restart is the installation's
    // new content, not something to remove.
    if (ListFind(app.replaceTargets, path, 0, LIST_ALPHABETICAL) >= 0 || OwnPath(path) ||
        ListFind(run.keptShared, path, 0, LIST_ALPHABETICAL) >= 0)
        return;
    bool gone = DeletionAttempt(path);
    while (!gone && run.window &&
           MessageBoxArgs(run.window, "Deleting File", kInUseText, path, MB_YESNO | MB_ICONEXCLAMATION) ==
               IDYES)
        gone = DeletionAttempt(path);
    if (!gone) ListAppend(app.deleteAtReboot, path);
}

static const char kSharedText[] =
    "The system indicates that the following shared file is no longer used by any programs. If any "
    "programs are still using this file and it is removed, those programs may not function. Are you "
    "sure you want to remove the shared file? \n\nFile name: %s\nLocated in: %s\n\nLeaving this file "
    "will not harm your system. If you are not sure what to do, it is suggested that you choose to "
    "not to remove this shared component.";
static const char kConfirmAllText[] =
    "You have chosen to remove all shared components which the system indicates \nare no longer "
    "being used. This may cause some programs not to function if they \nstill require any of this "
    "files. Are you sure you want to proceed?";

static bool SharedFileGoes(const UninstallRun& run, const char* path) {
    // Without a person the question's own advice holds: the file stays.
    if (app.removingSilently) return false;
    if (app.removeAllSharedFiles) return true;
    char* folder = FolderPart(path);
    char* text = (char*)MemAlloc(StrLength(kSharedText) + StrLength(path) + StrLength(folder) + 1);
    int answer = ANSWER_NO;
    if (text) {
        wsprintfA(text, kSharedText, NamePart(path), folder);
        answer = AskYesYesToAllNo(run.window, "Shared File Detected", text);
    }
    MemRelease(text);
    MemRelease(folder);
    if (answer == ANSWER_YES_TO_ALL &&
        AskOrAnswer(run.window, kConfirmAllText, "Confirm Operation", MB_YESNO | MB_ICONQUESTION) == IDYES)
        app.removeAllSharedFiles = 1;
    return answer == ANSWER_YES || answer == ANSWER_YES_TO_ALL;
}

// False when the file is still in use elsewhere and nothing was done.
static bool RemoveSharedFile(const UninstallRun& run, const char* path) {
    if (ChangeSharedCount(path, true) != 0) return false;
    if (!SharedFileGoes(run, path)) {
        ListAppend(run.keptShared, path);
        return true;
    }
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (!DeletionAttempt(path)) ListAppend(app.deleteAtReboot, path);
    return true;
}

static HKEY RootOf(const char* field) { return (HKEY)(ULONG_PTR)((DWORD)ReadNumber(field) | REGISTRY_ROOT_BASE); }

static void ReportRegistryError(const UninstallRun& run, const char* caption, const char* format,
                                const char* valueName, HKEY root, const char* key, LONG error) {
    char* where = RootKeyText((DWORD)(ULONG_PTR)root, key);
    const char* system = SystemErrorText((DWORD)error);
    if (valueName)
        MessageBoxArgs(run.window, caption, format, valueName, where, system, MB_ICONERROR);
    else
        MessageBoxArgs(run.window, caption, format, where, system, MB_ICONERROR);
    MemRelease(where);
}

static void RemoveValue(const UninstallRun& run, const FieldCopies& f) {
    HKEY root = RootOf(FieldCopy(f, 0));
    LONG error = DeleteRegistryValue(root, FieldCopy(f, 1), FieldCopy(f, 2), false);
    if (error && error != ERROR_FILE_NOT_FOUND)
        ReportRegistryError(run, "Deleting Registry Value",
                            "Error deleting registry value '%s' in the key '%s'.\n%s", FieldCopy(f, 2), root,
                            FieldCopy(f, 1), error);
}

static void RemoveKey(const UninstallRun& run, const FieldCopies& f) {
    HKEY root = RootOf(FieldCopy(f, 0));
    LONG error = DeleteRegistryKey(root, FieldCopy(f, 1), ReadNumber(FieldCopy(f, 2)) != 0);
    if (error && error != ERROR_FILE_NOT_FOUND)
        ReportRegistryError(run, "Deleting Registry Key", "Error deleting registry key '%s'.\n%s", 0, root,
                            FieldCopy(f, 1), error);
}

static void RunProgram(const FieldCopies& f) {
    bool wait = *FieldCopy(f, 3) ? ReadNumber(FieldCopy(f, 3)) != 0 : true;
    LaunchProgram(f.item[0], f.item[1], f.item[2], wait, false, 0, 0, 0);
}

static void CallFunction(const FieldCopies& f) {
    CallLibraryFunction(f.item[0], f.item[1], f.item[2], f.item[3], false, f.item[5], 0, 0);
}

// A log line has at most six fields (a call entry). They are copied before
// the action: launching, calling and asking may split lines of their own.
enum { LOG_LINE_FIELDS = 6 };

static const char* StatusText(char kind) {
    switch (kind) {
    case LOG_FOLDER:
    case LOG_FILE: return "Deleting files...";
    case LOG_SHORTCUT: return "Deleting Start Menu shortcuts...";
    case LOG_SHARED_FILE: return "Deleting shared files...";
    case LOG_VALUE: return "Deleting registry entries...";
    case LOG_KEY: return "Deleting registry keys...";
    case LOG_RUN: return "Launching programs...";
    case LOG_CALL: return "Calling dll functions...";
    }
    return 0;
}

static void UndoLine(const UninstallRun& run, const char* line) {
    if (!line || !line[0]) return;
    RunLogAction("Undoing ", line);
    SplitFields(line[1] ? line + 2 : "", true);
    FieldCopies f;
    CopyFields(f, LOG_LINE_FIELDS);
    const char* path = FieldCopy(f, 0);
    const char* shown = "";
    const char* status = StatusText(line[0]);
    switch (line[0]) {
    case LOG_FOLDER:
        RemoveFolder(path);
        shown = path;
        break;
    case LOG_FILE:
    case LOG_SHORTCUT:
        RemoveFile(run, path);
        shown = path;
        break;
    case LOG_SHARED_FILE:
        // A file that other programs still count keeps the previous status.
        if (RemoveSharedFile(run, path))
            shown = path;
        else
            status = 0;
        break;
    case LOG_VALUE: RemoveValue(run, f); break;
    case LOG_KEY: RemoveKey(run, f); break;
    case LOG_RUN: RunProgram(f); break;
    case LOG_CALL: CallFunction(f); break;
    // Whatever took an obsolete file's place is no longer wanted either.
    case LOG_SET_ASIDE:
        MoveReplacing(FieldCopy(f, 1), path);
        break;
    default: break;
    }
    if (run.window) ShowUninstallLine(status, shown);
    ReleaseFieldCopies(f);
}

// Before each line: the cancel checkpoint, the progress and the pacing that
// makes even a short log take about a second.
static bool BeforeLine(int done, int count) {
    if (!KeepGoing()) return false;
    ShowUninstallProgress(done * 100 / count);
    Sleep(1000 / count);
    return true;
}

DWORD WINAPI UninstallWorkerThread(void* window) {
    UninstallRun run = {(HWND)window, 0};
    ListCreate(run.keptShared, 4);
    MSG msg;
    PeekMessageA(&msg, 0, WM_USER, 0x7FFF, PM_NOREMOVE);
    OpenUninstallView(run.window);
    SetCurrentDirectoryA(app.tempDir);
    int count = ListCount(app.logActions);
    DWORD result = count ? 0 : 1;
    bool goOn = count != 0;
    for (int i = count - 1; i >= 0 && goOn; --i) {
        if (run.window) goOn = BeforeLine(count - i, count);
        if (goOn) UndoLine(run, ListGet(app.logActions, i));
    }
    if (goOn) {
        SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, 0, 0);
        goOn = KeepGoing();
    }
    if (goOn) {
        SetEvent(app.uninstallDoneEvent);
        if (run.window) ShowUninstallEnd();
    }
    CloseUninstallView();
    ListDestroy(run.keptShared);
    ReleaseThreadTexts();
    return result;
}
