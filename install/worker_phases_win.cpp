// The install worker's phases after the files: shortcuts, registry values,
// INI entries, file associations and the finishing step.
#include "install/worker_phases.h"

#include "install/file_copy.h"
#include "install/install_log.h"
#include "install/log_format.h"
#include "install/registry_entries.h"
#include "install/shared_counts.h"
#include "install/shortcut.h"
#include "install/worker_checkpoint.h"
#include "install/worker_view.h"
#include "package/script.h"
#include "package/shortcut_kinds.h"
#include "state/app_state.h"
#include "system/placeholders.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"
#include "util/thread_texts.h"

// A product without files of its own still gets its uninstaller.
static bool UninstallerFolderReady(const char* uninstallerPath) {
    char* folder = FolderPart(uninstallerPath);
    // Short-circuit order: a path with no folder part, or a folder that already exists, counts as
    // ready without creating anything. Otherwise CreateFolderChain returns 0 on success and is
    // passed the rollback log.
    bool ready = !folder || !*folder || PathExists(folder) ||
                 CreateFolderChain(folder, app.rollbackLogFile, WorkerPage()) == 0;
    MemRelease(folder);
    return ready;
}

bool AfterFiles(const char* uninstallerPath, const char* finalLogPath) {
    ShowProgress(100);
    if (app.uninstallSupport) {
        if (!UninstallerFolderReady(uninstallerPath)) {
            app.installWithoutErrors = 0;
            return false;
        }
        // The flag is true when the file does not exist yet. The shortcut and INI phases set the
        // same flag for files they create.
        RecordLogLine(app.rollbackLogFile, kFileLine, uninstallerPath, !PathExists(uninstallerPath), false);
        RecordLogLine(app.rollbackLogFile, kFileLine, finalLogPath, !PathExists(finalLogPath), false);
    }
    // Example: with two paths in replaceAtReboot and restartChoice 0, a restart becomes required
    // and chosen, and both run-after and open-after are switched off. With restartChoice already
    // set, the pending flag is cleared instead.
    app.pendingReplacements = ListCount(app.replaceAtReboot) != 0;
    if (app.pendingReplacements) {
        if (app.restartChoice) {
            app.pendingReplacements = 0;
        } else {
            app.restartRequired = 1;
            app.restartChoice = 1;
            app.runAfterInstallEnabled = 0;
            app.openAfterInstallEnabled = 0;
        }
    }
    // Clears the path line so no file name from the last phase stays on the page.
    ShowPath("");
    return true;
}

// ---- shortcuts ----------------------------------------------------------------------

// The user's choices on the Start Menu page decide which shortcuts are made.
static bool ShortcutChosen(const char* raw) {
    // A shortcut is skipped when any kind it carries is unchecked on the page; a shortcut whose
    // text names no kind is always made.
    unsigned kinds = ShortcutKindsOf(raw);
    for (int kind = 0; kind < SHORTCUT_KIND_COUNT; ++kind)
        if (HasShortcutKind(kinds, kind) && !app.shortcutKindChecked[kind]) return false;
    return true;
}

static bool CreateOneShortcut(const FieldCopies& f) {
    const char* file = FieldCopy(f, 0);
    bool existed = PathExists(file);
    ShowPath(file);
    // Field 3 is the working folder without its trailing separator; when it is empty, the install
    // path takes its place.
    char* folder = StrDuplicate(FieldCopy(f, 3));
    StripSeparator(folder);
    if (!*folder) {
        MemRelease(folder);
        folder = StrDuplicate(GetVariable("%InstallPath%"));
    }
    char* linkFolder = FolderPart(file);
    // A nonzero result means the shortcut's folder could not be made; the phase stops at once
    // without asking the user.
    DWORD chain = CreateFolderChain(linkFolder, app.rollbackLogFile, WorkerPage());
    MemRelease(linkFolder);
    if (chain) {
        MemRelease(folder);
        app.installWithoutErrors = 0;
        return false;
    }
    // An empty field 6 gives show command 1. An explicit "0" passes 0, which keeps the link
    // object's default.
    int show = *FieldCopy(f, 6) ? (int)ReadNumber(FieldCopy(f, 6)) : 1;
    bool made = CreateShortcut(file, FieldCopy(f, 1), FieldCopy(f, 2), folder, FieldCopy(f, 4),
                               (int)ReadNumber(FieldCopy(f, 5)), show, (DWORD)ReadNumber(FieldCopy(f, 7)));
    MemRelease(folder);
    if (made) {
        // A nonzero field 8 marks a shared shortcut. Its count is raised only after its log line
        // was recorded, so no count grows without a matching line.
        if (ReadNumber(FieldCopy(f, 8))) {
            if (RecordLogLine(app.rollbackLogFile, kSharedFileLine, file, true, false))
                ChangeSharedCount(file, false);
        } else {
            // A shortcut that replaced an existing file is logged as not new.
            RecordLogLine(app.rollbackLogFile, kShortcutLine, file, !existed, false);
        }
        return true;
    }
    app.installWithoutErrors = 0;
    // A save failure asks the user; Yes goes on with the next shortcut.
    return AskError(ERROR_SHORTCUT, file, 0, ASK_YES_NO_ERROR) == IDYES;
}

bool CreateShortcuts() {
    if (ListCount(app.shortcuts)) ShowPhaseCaption(INSTALLING_TEXT_SHORTCUTS);
    for (int i = 0; i < ListCount(app.shortcuts); ++i) {
        if (!KeepGoing()) return false;
        const char* raw = ListGet(app.shortcuts, i);
        if (!raw || !ShortcutChosen(raw)) continue;
        // Folder placeholders are expanded before variables.
        char* placed = ExpandFolderPlaceholders(raw);
        char* line = ExpandVariables(placed);
        MemRelease(placed);
        SplitFields(line ? line : "", true);
        MemRelease(line);
        FieldCopies f;
        // The nine fields are copied because the split fields are shared state that later
        // SplitFields calls replace.
        CopyFields(f, 9);
        bool goOn = CreateOneShortcut(f);
        ReleaseFieldCopies(f);
        if (!goOn) return false;
    }
    return true;
}

// ---- registry ---------------------------------------------------------------------------

bool WriteRegistryEntries() {
    // The caption also appears with no entries when uninstall support is on.
    if (ListCount(app.registryEntries) || app.uninstallSupport) ShowPhaseCaption(INSTALLING_TEXT_REGISTRY);
    for (int i = 0; i < ListCount(app.registryEntries); ++i) {
        if (!KeepGoing()) return false;
        RegistryWriteResult result = WriteRegistryEntry(ListGet(app.registryEntries, i));
        int answer = IDYES;
        if (result.outcome != REGISTRY_WRITTEN) {
            app.installWithoutErrors = 0;
            const char* system = SystemErrorText((DWORD)result.error);
            // A key failure names the key; a value failure names the value and its key. Both cases
            // show the system's error text.
            if (result.outcome == REGISTRY_KEY_FAILED)
                answer = AskError(ERROR_REGISTRY_KEY, result.keyText, system, ASK_YES_NO_ERROR);
            else
                answer = AskError(ERROR_REGISTRY_VALUE, result.valueName, result.keyText, system,
                                  ASK_YES_NO_ERROR);
        }
        ReleaseRegistryWriteResult(result);
        // The result is released before the answer is acted on, so a No still frees it.
        if (answer != IDYES) return false;
    }
    return true;
}

// ---- INI files --------------------------------------------------------------------------

// A new INI file is the installation's; one without a folder lands in the
// Windows folder, where the system's profile functions put it.
static bool RecordNewIniFile(const char* file) {
    // A name containing a backslash gets its folder chain made and is logged as a new file. A bare
    // name is logged under the resolved Windows folder; if none is resolved, nothing is logged but
    // the entry still proceeds.
    if (FindChar(file, '\\', -1, true)) {
        char* folder = FolderPart(file);
        DWORD chain = CreateFolderChain(folder, app.rollbackLogFile, WorkerPage());
        MemRelease(folder);
        if (chain) {
            app.installWithoutErrors = 0;
            return false;
        }
        RecordLogLine(app.rollbackLogFile, kFileLine, file, true, false);
        return true;
    }
    const char* windows = ListGet(app.ResolvedFolders, PLACE_WINDOWS);
    if (windows && *windows) {
        char* path = Combine(windows, file);
        RecordLogLine(app.rollbackLogFile, kFileLine, path, true, false);
        MemRelease(path);
    }
    return true;
}

static void WriteIniValue(const FieldCopies& f) {
    const char* file = FieldCopy(f, 0);
    // An empty key or value becomes null. For WritePrivateProfileString, a null key removes the
    // whole section and a null value removes the key.
    const char* key = *FieldCopy(f, 2) ? FieldCopy(f, 2) : 0;
    const char* value = *FieldCopy(f, 3) ? FieldCopy(f, 3) : 0;
    const char* append = FieldCopy(f, 4);
    // Any non-empty flag not starting with '0' appends. For example, "1" appends, while "0" or
    // "00" overwrites.
    if (*append && *append != '0') {
        char* current = ScratchText();
        current[0] = 0;
        // The current value, up to 0x7FFF characters read into the scratch text, gets the new
        // value added after it.
        GetPrivateProfileStringA(FieldCopy(f, 1), key, "", current, 0x7FFF, file);
        char* joined = Join(current, value);
        WritePrivateProfileStringA(FieldCopy(f, 1), key, joined, file);
        MemRelease(joined);
    } else {
        WritePrivateProfileStringA(FieldCopy(f, 1), key, value, file);
    }
}

bool WriteIniEntries() {
    if (ListCount(app.iniEntries)) ShowPhaseCaption(INSTALLING_TEXT_INI_FILES);
    for (int i = 0; i < ListCount(app.iniEntries); ++i) {
        if (!KeepGoing()) return false;
        char* line = ExpandVariables(ListGet(app.iniEntries, i));
        SplitFields(line ? line : "", true);
        MemRelease(line);
        FieldCopies f;
        CopyFields(f, 5);
        // An existing INI file is not logged. A new one is logged, and its folder made, before the
        // value is written.
        bool goOn = PathExists(FieldCopy(f, 0)) || RecordNewIniFile(FieldCopy(f, 0));
        if (goOn) WriteIniValue(f);
        ReleaseFieldCopies(f);
        if (!goOn) return false;
    }
    return true;
}

// ---- associations ---------------------------------------------------------------------

bool WriteFileAssociations() {
    if (ListCount(app.fileAssociations)) ShowPhaseCaption(INSTALLING_TEXT_ASSOCIATIONS);
    for (int i = 0; i < ListCount(app.fileAssociations); ++i) {
        if (!KeepGoing()) return false;
        char* line = ExpandVariables(ListGet(app.fileAssociations, i));
        // Commands carry quoted arguments of their own: no quote handling.
        SplitFields(line ? line : "", false);
        MemRelease(line);
        FieldCopies f;
        CopyFields(f, 8);
        // Eight fields; only the last is read as a number.
        bool written = WriteFileAssociation(FieldCopy(f, 0), FieldCopy(f, 1), FieldCopy(f, 2), FieldCopy(f, 3), FieldCopy(f, 4),
                                            FieldCopy(f, 5), FieldCopy(f, 6), ReadNumber(FieldCopy(f, 7)));
        // A failed association asks the user; Yes continues with the next one.
        bool goOn = written || AskError(ERROR_ASSOCIATION, FieldCopy(f, 0), 0, ASK_YES_NO_ERROR) == IDYES;
        ReleaseFieldCopies(f);
        if (!goOn) return false;
    }
    return true;
}

// ---- finishing ------------------------------------------------------------------------

bool FinishInstallation() {
    ShowPhaseCaption(INSTALLING_TEXT_FINISHING);
    // This is the last point where a stop can come. Once installDoneEvent is set, the run and call
    // lines are recorded and the phase always succeeds.
    if (!KeepGoing()) return false;
    SetEvent(app.installDoneEvent);
    RecordEntryLines(app.rollbackLogFile, LOG_RUN, app.workerRuns);
    RecordEntryLines(app.rollbackLogFile, LOG_CALL, app.workerRegistrations);
    return true;
}
