// The file phase: every file group of the package's file table, its folders
// and files written straight from the mapped program, with the overwrite and
// version rules, read-only and in-use targets and the questions on failure.
#include "install/copy_rules.h"
#include "install/file_copy.h"
#include "install/inflate_ahead.h"
#include "install/install_log.h"
#include "install/log_format.h"
#include "install/shared_counts.h"
#include "install/worker_checkpoint.h"
#include "install/worker_view.h"
#include "package/decompress.h"
#include "package/file_table.h"
#include "package/script.h"
#include "state/app_state.h"
#include "system/access.h"
#include "system/placeholders.h"
#include "system/prerequisites.h"
#include "util/charcase.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

// Deeper than any path can be: a depth beyond this comes from a damaged table.
enum { MAX_ENTRY_DEPTH = 16384 };

enum EntryOutcome { ENTRY_DONE, ENTRY_STOP };

struct FilePhase {
    FileTableView table;
    DWORD tableLength;
    StringList components;  // the path component list of the current group
    const FileGroup* group;
    BYTE* inflated;         // the current entry's data, inflated by the helper
};

static bool ComponentDisabled(const char* name) {
    if (!name || !*name) return false;
    for (int i = 0; i < ArrayCount(app.componentGroups); ++i) {
        ComponentGroup* c = (ComponentGroup*)RecArrayItem(app.componentGroups, i);
        if (c && c->name && CompareText(c->name, name, false) == 0) return !c->enabled;
    }
    return false;
}

static bool ProvesDenial(const char* object, DWORD right) {
    BOOL granted = TRUE;
    AccessRequest request = {app.ThreadToken, object, ACCESS_FILE_OBJECT, right, &granted};
    return CheckAccess(&request) == 0 && !granted;
}

// ---- folders ------------------------------------------------------------------

static EntryOutcome MakeFolderEntry(FilePhase& phase, const FileEntry& entry, const char* path) {
    ShowPath(path);
    bool created = CreateDirectoryA(path, 0) != 0;
    if (!created) {
        DWORD error = GetLastError();
        bool stands = error == ERROR_ALREADY_EXISTS || (error == ERROR_ACCESS_DENIED && PathExists(path));
        if (!stands) {
            app.installWithoutErrors = 0;
            int answer;
            char* parent = FolderPart(path);
            if (error == ERROR_ACCESS_DENIED) {
                bool missingRight = GetLastError() != ERROR_ACCESS_DENIED &&
                                    ProvesDenial(parent, ACCESS_ADD_SUBFOLDER);
                answer = AskError(missingRight ? ERROR_FOLDER_NO_SUBFOLDER_RIGHT : ERROR_FOLDER_ACCESS_DENIED, path,
                                  parent, ASK_YES_NO_ERROR);
            } else {
                answer = AskError(ERROR_FOLDER_FAILED, path, SystemErrorText(error), ASK_YES_NO_ERROR);
            }
            MemRelease(parent);
            if (answer != IDYES) return ENTRY_STOP;
        }
    }
    // Like the last level of a folder chain: a rollback removes only what
    // this run created.
    RecordLogLine(app.rollbackLogFile, kFolderLine, path, created, true);
    ListSet(phase.components, (int)entry.depth + 1, entry.name);
    return ENTRY_DONE;
}

// ---- files ------------------------------------------------------------------------

static bool ExistingIsReplaced(const FileGroup& group, const FileEntry& entry, const char* path) {
    if (group.overwriteMode == OVERWRITE_ALWAYS) return true;
    if (group.overwriteMode == OVERWRITE_NEVER) return false;
    ExistingFile existing = {};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        FILETIME packaged = {entry.written.low, entry.written.high};
        existing.timeOrder = CompareFileTime(&packaged, &data.ftLastWriteTime);
    }
    if (NeedsExistingVersion(group.overwriteMode, group.versionMode))
        existing.hasVersion = ReadVersionResource(path, &existing.versionMS, &existing.versionLS, false);
    return ShouldReplace(group.overwriteMode, group.versionMode, existing, entry.versionMS,
                         entry.versionLS);
}

static void ClearReadOnly(const char* path, DWORD attributes) {
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
}

// Where the data goes: the target itself, or a temporary file that replaces
// the target at the next restart.
struct Destination {
    HANDLE file;
    char* temporary;  // null when writing the target
};

enum OpenOutcome { OPEN_READY, OPEN_SKIP, OPEN_STOP, OPEN_IN_USE };

// An open that failed for any reason but a file in use.
static OpenOutcome AskOpenFailure(DWORD error, const char* path, bool existed) {
    app.installWithoutErrors = 0;
    if (error == ERROR_ACCESS_DENIED) {
        char* folder = FolderPart(path);
        bool denied = existed ? ProvesDenial(path, GENERIC_WRITE) : ProvesDenial(folder, ACCESS_ADD_FILE);
        int answer = 0;
        if (denied)
            answer = existed ? AskError(ERROR_EXISTING_DENIED, path, path, ASK_YES_NO_ERROR)
                             : AskError(ERROR_NEW_DENIED, path, folder, ASK_YES_NO_ERROR);
        MemRelease(folder);
        if (denied) return answer == IDYES ? OPEN_SKIP : OPEN_STOP;
    }
    int answer = AskError(existed ? ERROR_EXISTING_OPEN : ERROR_NEW_CREATE, path,
                          SystemErrorText(error), ASK_YES_NO_ERROR);
    return answer == IDYES ? OPEN_SKIP : OPEN_STOP;
}

static OpenOutcome OpenTarget(const FileGroup& group, const char* path, bool existed, HANDLE* file) {
    for (;;) {
        *file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                            FILE_FLAG_SEQUENTIAL_SCAN, 0);
        if (*file != INVALID_HANDLE_VALUE) return OPEN_READY;
        DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            return AskOpenFailure(error, path, existed);
        if (group.shared) return OPEN_IN_USE;
        if (AskSetupMessage(SETUP_FILE_IN_USE, path, ASK_YES_NO_WARNING) != IDYES) return OPEN_IN_USE;
    }
}

static OpenOutcome OpenTemporary(const char* path, Destination& to) {
    to.temporary = (char*)MemAlloc(StrLength(app.tempDir) + 262);
    if (!to.temporary) return OPEN_STOP;
    GetTempFileNameA(app.tempDir, "QMT", 0, to.temporary);
    to.file = CreateFileA(to.temporary, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                          FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY, 0);
    if (to.file != INVALID_HANDLE_VALUE) return OPEN_READY;
    DWORD error = GetLastError();
    app.installWithoutErrors = 0;
    DeleteFileA(to.temporary);
    int answer = AskError(ERROR_TEMPORARY_FILE, path, SystemErrorText(error), ASK_YES_NO_ERROR);
    return answer == IDYES ? OPEN_SKIP : OPEN_STOP;
}

// The bytes to write: inflated into a buffer of the file's size, or the
// stored bytes in the mapped program. *buffer is the block to release.
static const BYTE* EntryData(FilePhase& phase, const FileEntry& entry, DWORD* size,
                             BYTE** buffer) {
    *buffer = 0;
    if (!(entry.flags & ENTRY_COMPRESSED)) {
        *size = entry.storedLength;
        return entry.data;
    }
    *size = entry.size;
    if (phase.inflated) {
        *buffer = phase.inflated;
        return *buffer;
    }
    *buffer = (BYTE*)MemAlloc(entry.size ? entry.size : 1);
    if (!*buffer) return 0;
    // The bar moves during inflation only when the entry's data is at least
    // a hundredth of the table. For a smaller one it would only be asked for
    // its position and stay there: each such message to the page's thread is
    // a round trip through the server, so the bar is left out.
    bool barMoves = (unsigned long long)entry.storedLength * 100 >= phase.tableLength;
    Decompress(entry.data, (LONG)entry.storedLength, *buffer, entry.size,
               barMoves ? WorkerProgressBar() : 0, phase.tableLength);
    if (barMoves) ProgressMovedElsewhere();
    return *buffer;
}

enum WriteOutcome { WRITE_DONE, WRITE_SKIP, WRITE_STOP };

static WriteOutcome WriteData(HANDLE file, const BYTE* data, DWORD size, const char* path) {
    for (;;) {
        DWORD written = 0;
        bool wrote = data && WriteFile(file, data, size, &written, 0);
        if (wrote && written == size) return WRITE_DONE;
        // A write that stops short of the size ran out of room (Wine then
        // reports success with the bytes that fitted).
        DWORD error = !data ? ERROR_NOT_ENOUGH_MEMORY : wrote ? ERROR_DISK_FULL : GetLastError();
        if (error == ERROR_HANDLE_DISK_FULL || error == ERROR_DISK_FULL) {
            if (AskError(ERROR_DISK_FULL_WRITE, path, 0, ASK_OK_CANCEL_ERROR) != IDOK) return WRITE_STOP;
            SetFilePointer(file, 0, 0, FILE_BEGIN);
            continue;
        }
        int answer = AskError(ERROR_WRITE, path, SystemErrorText(error), ASK_YES_NO_ERROR);
        return answer == IDYES ? WRITE_SKIP : WRITE_STOP;
    }
}

static void SetPackagedTimes(HANDLE file, const FileEntry& entry) {
    FILETIME created = {entry.created.low, entry.created.high};
    FILETIME accessed = {entry.accessed.low, entry.accessed.high};
    FILETIME written = {entry.written.low, entry.written.high};
    SetFileTime(file, &created, &accessed, &written);
}

static void Finish(const FileGroup& group, const FileEntry& entry, const char* path, bool existed,
                   const Destination& to) {
    if (to.temporary) {
        ListAppend(app.replaceAtReboot, to.temporary);
        ListAppend(app.replaceTargets, path);
        ListAppend(app.replaceShared, group.shared ? "1" : "0");
        SetFileAttributesA(to.temporary, entry.attributes);
        return;
    }
    // A file this run created already has the archive attribute alone.
    if (existed || entry.attributes != FILE_ATTRIBUTE_ARCHIVE) SetFileAttributesA(path, entry.attributes);
    if (group.shared) {
        RecordLogLine(app.rollbackLogFile, kSharedFileLine, path, true, false);
        ChangeSharedCount(path, false);
    } else {
        RecordLogLine(app.rollbackLogFile, kFileLine, path, !existed, false);
    }
}

// Most targets are new: creating the file only when it is missing answers
// the existence question and opens it in one call, where a query by path
// followed by the open would look the name up twice. Any failure (the file
// exists, or cannot be made) leaves the target untouched for the full path.
static HANDLE CreateNewTarget(const char* path) {
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_NEW, FILE_FLAG_SEQUENTIAL_SCAN,
                       0);
}

static EntryOutcome CopyFileEntry(FilePhase& phase, const FileEntry& entry, const char* path) {
    const FileGroup& group = *phase.group;
    Destination to = {CreateNewTarget(path), 0};
    bool existed = false;
    if (to.file != INVALID_HANDLE_VALUE) {
        ShowPath(path);
    } else {
        // One attribute query answers both whether the target exists and
        // whether it is read-only; a directory listing per file would cost
        // far more.
        DWORD attributes = GetFileAttributesA(path);
        existed = attributes != INVALID_FILE_ATTRIBUTES;
        if (existed && !ExistingIsReplaced(group, entry, path)) return ENTRY_DONE;
        ShowPath(path);
        ClearReadOnly(path, attributes);
        OpenOutcome opened = OpenTarget(group, path, existed, &to.file);
        if (opened == OPEN_IN_USE) opened = OpenTemporary(path, to);
        if (opened != OPEN_READY) {
            MemRelease(to.temporary);
            return opened == OPEN_SKIP ? ENTRY_DONE : ENTRY_STOP;
        }
    }
    DWORD size;
    BYTE* buffer;
    const BYTE* data = EntryData(phase, entry, &size, &buffer);
    WriteOutcome written = WriteData(to.file, data, size, path);
    MemRelease(buffer);
    phase.inflated = 0;
    if (written != WRITE_DONE) {
        app.installWithoutErrors = 0;
        CloseHandle(to.file);
        if (to.temporary)
            DeleteFileA(to.temporary);
        else if (!existed)
            DeleteFileA(path);
        MemRelease(to.temporary);
        return written == WRITE_SKIP ? ENTRY_DONE : ENTRY_STOP;
    }
    SetPackagedTimes(to.file, entry);
    CloseHandle(to.file);
    Finish(group, entry, path, existed, to);
    MemRelease(to.temporary);
    return ENTRY_DONE;
}

// ---- groups -----------------------------------------------------------------------

static char* EntryPath(const FilePhase& phase, const FileEntry& entry) {
    int last = (int)entry.depth;
    if (last >= ListCount(phase.components)) last = ListCount(phase.components) - 1;
    return ListJoinAsPath(phase.components, last, entry.name);
}

// Large compressed files are inflated in pairs: the worker inflates one
// while the helper inflates the next, whose data is then ready when the
// worker reaches it. Only a few entries ahead are looked at.
static void PrepareInflation(FilePhase& phase, const FileEntry& entry) {
    MemRelease(phase.inflated);
    phase.inflated = TakeInflated(entry);
    if (phase.inflated || !WorthInflatingAhead(entry)) return;
    DWORD at = entry.next;
    for (int look = 0; look < 16 && at < phase.group->end; ++look) {
        FileEntry next;
        if (!ReadFileEntry(phase.table, at, phase.group->end, next)) return;
        if (WorthInflatingAhead(next)) {
            InflateAhead(next);
            return;
        }
        at = next.next;
    }
}

// False when the group's entries cannot be read or the user chose to stop.
static bool CopyGroupEntries(FilePhase& phase) {
    const FileGroup& group = *phase.group;
    for (DWORD at = group.entries; at < group.end;) {
        if (!KeepGoing()) return false;
        ShowProgress(ProgressPercent(at - phase.table.begin, phase.tableLength));
        FileEntry entry;
        if (!ReadFileEntry(phase.table, at, group.end, entry) || entry.depth > MAX_ENTRY_DEPTH) {
            app.installWithoutErrors = 0;
            return false;
        }
        if (EntryIsFile(entry)) PrepareInflation(phase, entry);
        char* path = EntryPath(phase, entry);
        if (!path) return false;
        EntryOutcome outcome = EntryIsFile(entry) ? CopyFileEntry(phase, entry, path)
                                                  : MakeFolderEntry(phase, entry, path);
        MemRelease(path);
        if (outcome == ENTRY_STOP) return false;
        at = entry.next;
    }
    return true;
}

static bool CopyGroup(FilePhase& phase) {
    const FileGroup& group = *phase.group;
    char* expanded = ExpandVariables(group.destination);
    char* destination = ExpandFolderPlaceholders(expanded);
    MemRelease(expanded);
    if (!destination) return false;
    ListSet(phase.components, 0, destination);
    ShowPath(destination);
    DWORD chain = CreateFolderChain(destination, app.rollbackLogFile, WorkerPage());
    MemRelease(destination);
    if (chain) {
        app.installWithoutErrors = 0;
        return false;
    }
    return CopyGroupEntries(phase);
}

// The table must lie inside the mapped file; a package that says otherwise
// is damaged and nothing of it is installed.
static bool LocateTable(const MappedProgram& program, FileTableView& table) {
    DWORD available = program.size > program.packageStart ? program.size - program.packageStart : 0;
    table.package = program.view + program.packageStart;
    table.begin = app.packageHeader[0];
    table.end = app.packageHeader[1];
    return table.begin <= table.end && table.end <= available;
}

bool CopyPackageFiles(const MappedProgram& program) {
    FilePhase phase = {};
    if (!LocateTable(program, phase.table) || !ListCreate(phase.components, LIST_GROWTH)) {
        app.installWithoutErrors = 0;
        return false;
    }
    phase.tableLength = phase.table.end - phase.table.begin;
    bool goOn = true;
    KeepInflateStream(true);
    for (DWORD at = phase.table.begin; goOn && at < phase.table.end;) {
        if (!KeepGoing()) {
            goOn = false;
            break;
        }
        FileGroup group;
        if (!ReadFileGroup(phase.table, at, group)) {
            app.installWithoutErrors = 0;
            goOn = false;
            break;
        }
        phase.group = &group;
        if (!ComponentDisabled(group.component)) goOn = CopyGroup(phase);
        DiscardInflated();
        MemRelease(phase.inflated);
        phase.inflated = 0;
        ListClear(phase.components);
        at = group.end;
    }
    KeepInflateStream(false);
    ListDestroy(phase.components);
    return goOn;
}
