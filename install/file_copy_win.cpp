// The file phase: every file group of the package's file table, its folders
// and files written straight from the mapped program, with the overwrite and
// version rules, read-only and in-use targets and the questions on failure.
#include "install/copy_rules.h"
#include "install/file_copy.h"
#include "install/inflate_ahead.h"
#include "install/program_view.h"
#include "install/install_log.h"
#include "install/log_format.h"
#include "install/shared_counts.h"
#include "install/worker_checkpoint.h"
#include "install/worker_view.h"
#include "package/decompress.h"
#include "package/progress.h"
#include "package/file_table.h"
#include "package/script.h"
#include "state/app_state.h"
#include "system/access.h"
#include "system/file_moves.h"
#include "system/placeholders.h"
#include "system/prerequisites.h"
#include "util/charcase.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/percent.h"
#include "util/text.h"

// Deeper than any path can be: a depth beyond this comes from a damaged table.
enum { MAX_ENTRY_DEPTH = 16384 };
// More than any group or entry head can need: names longer than a path.
enum : DWORD { ENTRY_HEAD_MAX = 64 * 1024 };

enum EntryOutcome { ENTRY_DONE, ENTRY_STOP };

struct FilePhase {
    ProgramView* view;
    DWORD tableBegin;
    DWORD tableEnd;
    DWORD tableLength;
    BYTE* buffer;           // DATA_PIECE bytes of inflated data on their way out
    StringList components;  // the path component list of the current group
    const FileGroup* group;
    ProgramView scout;      // a window of its own for the look ahead
    DWORD aheadAt;          // the next entry to look at for the helpers
    DWORD aheadGroupEnd;    // the end of its group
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
    FILETIME written;
    if (ReadFileFacts(path, 0, &written)) {
        FILETIME packaged = {entry.written.low, entry.written.high};
        existing.timeOrder = CompareFileTime(&packaged, &written);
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

// Where the data goes: the target itself, a side file beside an existing
// target that replaces it once complete, or a temporary file that replaces
// the target at the next restart.
struct Destination {
    HANDLE file;
    char* temporary;  // in the temporary folder, for an in-use target
    char* side;       // beside the target, renamed over it at the end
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

// An existing target is only opened, not emptied: its content stays whole
// until the new content is complete beside it.
static OpenOutcome OpenTarget(const FileGroup& group, const char* path, bool existed, HANDLE* file) {
    for (;;) {
        *file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, existed ? OPEN_EXISTING : CREATE_ALWAYS,
                            FILE_FLAG_SEQUENTIAL_SCAN, 0);
        if (*file != INVALID_HANDLE_VALUE) return OPEN_READY;
        DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            return AskOpenFailure(error, path, existed);
        if (group.shared) return OPEN_IN_USE;
        if (AskSetupMessage(SETUP_FILE_IN_USE, path, ASK_YES_NO_WARNING) != IDYES) return OPEN_IN_USE;
    }
}

static HANDLE CreateWorkFile(const char* path, DWORD flags) {
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS, FILE_FLAG_SEQUENTIAL_SCAN | flags, 0);
}

static OpenOutcome OpenTemporary(const char* path, Destination& to) {
    to.temporary = (char*)MemAlloc(StrLength(app.tempDir) + 262);
    if (!to.temporary) return OPEN_STOP;
    GetTempFileNameA(app.tempDir, "QMT", 0, to.temporary);
    to.file = CreateWorkFile(to.temporary, FILE_ATTRIBUTE_TEMPORARY);
    if (to.file != INVALID_HANDLE_VALUE) {
        RecordRollbackLine(kFileLine, to.temporary);
        return OPEN_READY;
    }
    DWORD error = GetLastError();
    app.installWithoutErrors = 0;
    DeleteFileA(to.temporary);
    int answer = AskError(ERROR_TEMPORARY_FILE, path, SystemErrorText(error), ASK_YES_NO_ERROR);
    return answer == IDYES ? OPEN_SKIP : OPEN_STOP;
}

// The side file of an existing target. The rollback log names it before it
// exists, so a run that dies while writing it leaves nothing behind once the
// next run has rolled it back. Without one (a name too long, say) the
// target is written in place as before.
static void OpenSide(const char* path, Destination& to) {
    to.side = Join(path, ".qmnew");
    if (!to.side) return;
    RecordRollbackLine(kFileLine, to.side);
    HANDLE side = CreateWorkFile(to.side, 0);
    if (side == INVALID_HANDLE_VALUE) {
        MemRelease(to.side);
        to.side = 0;
        return;
    }
    CloseHandle(to.file);
    to.file = side;
}

// ---- file data --------------------------------------------------------------------

enum : DWORD { DATA_PIECE = 256 * 1024 };

struct DataSink {
    HANDLE file;
    DWORD error;
};

// A write that took only part of the data means the disk is full, just as
// one that took nothing.
static bool WriteAll(void* context, const BYTE* data, DWORD length) {
    DataSink& sink = *(DataSink*)context;
    DWORD written = 0;
    BOOL ok = WriteFile(sink.file, data, length, &written, 0);
    if (ok && written == length) return true;
    sink.error = ok ? ERROR_DISK_FULL : GetLastError();
    return false;
}

// What a stream that ended early left out is written as zeros, so the file
// always has its packaged size.
static bool WriteZeros(FilePhase& phase, DataSink& sink, DWORD count) {
    ZeroMemory(phase.buffer, DATA_PIECE);
    for (DWORD n; count; count -= n) {
        n = count < DATA_PIECE ? count : DATA_PIECE;
        if (!WriteAll(&sink, phase.buffer, n)) return false;
    }
    return true;
}

// The bar moves within an entry only when its data is at least a hundredth
// of the table. For a smaller one it would only be asked for its position
// and stay there: each such message to the page's thread is a round trip
// through the server, so the bar is left out.
static HWND EntryBar(const FilePhase& phase, const FileEntry& entry) {
    return (unsigned long long)entry.storedLength * 100 >= phase.tableLength ? WorkerProgressBar() : 0;
}

// Streams the entry's data into the file through the program's window:
// stored bytes straight from the view, compressed ones inflated piece by
// piece into the phase's buffer. 0, or the error of the failed write.
static DWORD StreamData(FilePhase& phase, HANDLE file, const FileEntry& entry) {
    DataSink sink = {file, 0};
    bool packed = (entry.flags & ENTRY_COMPRESSED) != 0;
    DWORD produced = 0;
    const BYTE* inflated = packed ? TakeInflated(entry, &produced) : 0;
    if (inflated)
        return WriteAll(&sink, inflated, produced) && WriteZeros(phase, sink, entry.size - produced) ? 0
                                                                                                   : sink.error;
    InflateJob job = {0, phase.buffer, DATA_PIECE, entry.size, 0, false, WriteAll, &sink, {}, 0};
    if (packed && !InflateStart(job)) return ERROR_NOT_ENOUGH_MEMORY;
    HWND bar = EntryBar(phase, entry);
    DWORD base = bar ? ProgressPosition(bar) : 0;
    DWORD at = phase.view->packageStart + EntryDataAt(entry);
    bool ok = true;
    for (DWORD done = 0, n; ok && done < entry.storedLength; done += n, at += n) {
        DWORD available = 0;
        const BYTE* data = ViewBytes(*phase.view, at, DATA_PIECE, &available);
        if (!data) {
            sink.error = ERROR_READ_FAULT;
            ok = false;
            break;
        }
        n = entry.storedLength - done;
        if (n > DATA_PIECE) n = DATA_PIECE;
        if (n > available) n = available;
        ok = packed ? InflatePiece(job, data, n, false) : WriteAll(&sink, data, n);
        if (bar) SetProgressPosition(bar, base + PercentOf(done + n, phase.tableLength));
    }
    if (packed) {
        ok = ok && InflatePiece(job, 0, 0, true) && WriteZeros(phase, sink, entry.size - job.produced);
        InflateStop(job);
    }
    if (bar) ProgressMovedElsewhere();
    return ok ? 0 : sink.error;
}

enum WriteOutcome { WRITE_DONE, WRITE_SKIP, WRITE_STOP };

static WriteOutcome WriteData(FilePhase& phase, HANDLE file, const FileEntry& entry, const char* path) {
    for (;;) {
        DWORD error = StreamData(phase, file, entry);
        if (!error) return WRITE_DONE;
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
        // The product holds one count, however often it is installed.
        if (RecordLogLine(app.rollbackLogFile, kSharedFileLine, path, true, false))
            ChangeSharedCount(path, false);
    } else {
        // A new file's line reached the rollback log when it was created.
        RecordLogLine(app.rollbackLogFile, kFileLine, path, false, false);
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

// Opens where the data goes; ENTRY_DONE with no file when the entry is
// skipped.
static OpenOutcome OpenDestination(FilePhase& phase, const FileEntry& entry, const char* path, bool& existed,
                                   Destination& to) {
    to.file = CreateNewTarget(path);
    if (to.file != INVALID_HANDLE_VALUE) {
        // Named at once in the rollback log: a run that dies while writing
        // it leaves no half-written file for a later run to keep.
        RecordRollbackLine(kFileLine, path);
        ShowPath(path);
        return OPEN_READY;
    }
    // One attribute query answers both whether the target exists and
    // whether it is read-only; a directory listing per file would cost
    // far more.
    DWORD attributes = GetFileAttributesA(path);
    existed = attributes != INVALID_FILE_ATTRIBUTES;
    if (existed && !ExistingIsReplaced(*phase.group, entry, path)) return OPEN_SKIP;
    ShowPath(path);
    ClearReadOnly(path, attributes);
    OpenOutcome opened = OpenTarget(*phase.group, path, existed, &to.file);
    if (opened == OPEN_IN_USE) return OpenTemporary(path, to);
    if (opened == OPEN_READY && existed) OpenSide(path, to);
    if (opened == OPEN_READY && !existed) RecordRollbackLine(kFileLine, path);
    return opened;
}

// Puts the side file in the target's place; false (with the side file gone)
// when the system refuses.
static bool PlaceSide(const Destination& to, const char* path) {
    if (MoveReplacing(to.side, path)) return true;
    DWORD error = GetLastError();
    DeleteFileA(to.side);
    SetLastError(error);
    return false;
}

static void Release(Destination& to) {
    MemRelease(to.temporary);
    MemRelease(to.side);
}

static EntryOutcome CopyFileEntry(FilePhase& phase, const FileEntry& entry, const char* path) {
    Destination to = {INVALID_HANDLE_VALUE, 0, 0};
    bool existed = false;
    OpenOutcome opened = OpenDestination(phase, entry, path, existed, to);
    if (opened != OPEN_READY) {
        Release(to);
        return opened == OPEN_SKIP ? ENTRY_DONE : ENTRY_STOP;
    }
    WriteOutcome written = WriteData(phase, to.file, entry, path);
    if (written == WRITE_DONE) {
        // Written in place over a longer file: what lies beyond goes.
        if (existed && !to.side && !to.temporary) SetEndOfFile(to.file);
        SetPackagedTimes(to.file, entry);
        CloseHandle(to.file);
        to.file = INVALID_HANDLE_VALUE;
        if (to.side && !PlaceSide(to, path))
            written = AskError(ERROR_WRITE, path, SystemErrorText(GetLastError()), ASK_YES_NO_ERROR) == IDYES
                          ? WRITE_SKIP
                          : WRITE_STOP;
    }
    if (written != WRITE_DONE) {
        app.installWithoutErrors = 0;
        if (to.file != INVALID_HANDLE_VALUE) CloseHandle(to.file);
        if (to.temporary || to.side)
            DeleteFileA(to.temporary ? to.temporary : to.side);
        else if (!existed)
            DeleteFileA(path);
        Release(to);
        return written == WRITE_SKIP ? ENTRY_DONE : ENTRY_STOP;
    }
    Finish(*phase.group, entry, path, existed, to);
    Release(to);
    return ENTRY_DONE;
}

// ---- groups -----------------------------------------------------------------------

static char* EntryPath(const FilePhase& phase, const FileEntry& entry) {
    int last = (int)entry.depth;
    if (last >= ListCount(phase.components)) last = ListCount(phase.components) - 1;
    return ListJoinAsPath(phase.components, last, entry.name);
}

// Reads the entry at `at` through view (the worker's, or the look ahead's,
// which moves without touching names the worker has read).
static bool ReadEntryAt(ProgramView& view, DWORD at, DWORD groupEnd, FileEntry& entry) {
    DWORD available = 0;
    DWORD want = groupEnd - at < ENTRY_HEAD_MAX ? groupEnd - at : ENTRY_HEAD_MAX;
    const BYTE* bytes = ViewBytes(view, view.packageStart + at, want, &available);
    return bytes && ReadFileEntryHead(bytes, available, at, groupEnd, entry);
}

// The look ahead reads heads where the worker's window already holds them
// (pages it touches anyway) and through its own window beyond.
static bool ReadEntryAhead(FilePhase& phase, DWORD at, DWORD groupEnd, FileEntry& entry) {
    DWORD available = 0;
    const BYTE* bytes = PeekBytes(*phase.view, phase.view->packageStart + at, &available);
    return (bytes && ReadFileEntryHead(bytes, available, at, groupEnd, entry)) ||
           ReadEntryAt(phase.scout, at, groupEnd, entry);
}

static bool ReadGroupAt(const FilePhase& phase, ProgramView& view, DWORD at, FileGroup& group) {
    DWORD available = 0;
    DWORD want = phase.tableEnd - at < ENTRY_HEAD_MAX ? phase.tableEnd - at : ENTRY_HEAD_MAX;
    const BYTE* bytes = at >= phase.tableBegin && at < phase.tableEnd
                            ? ViewBytes(view, view.packageStart + at, want, &available)
                            : 0;
    return bytes && ReadFileGroupHead(bytes, available, at, phase.tableEnd, group);
}

// The helpers inflate the large compressed files ahead of the worker, from
// the entry after this one on, through the groups that follow, in table
// order; the look stops at a large file no buffer is free for and goes on
// from there at the next entry. Files the worker has passed are dropped.
static void PrepareInflation(FilePhase& phase, const FileEntry& entry) {
    DropInflatedBefore(EntryDataAt(entry));
    if (!HelpersUsable()) return;
    if (phase.aheadAt < entry.next) {
        phase.aheadAt = entry.next;
        phase.aheadGroupEnd = phase.group->end;
    }
    while (phase.aheadAt < phase.tableEnd) {
        if (phase.aheadAt >= phase.aheadGroupEnd) {
            FileGroup group;
            if (!ReadGroupAt(phase, phase.scout, phase.aheadGroupEnd, group)) return;
            phase.aheadAt = group.entries;
            phase.aheadGroupEnd = group.end;
            continue;
        }
        FileEntry next;
        if (!ReadEntryAhead(phase, phase.aheadAt, phase.aheadGroupEnd, next)) return;
        if (WorthInflatingAhead(next) &&
            !InflateAhead(next, phase.view->mapping, phase.view->packageStart + EntryDataAt(next)))
            return;
        phase.aheadAt = next.next;
    }
}

// False when the group's entries cannot be read or the user chose to stop.
static bool CopyGroupEntries(FilePhase& phase) {
    const FileGroup& group = *phase.group;
    for (DWORD at = group.entries; at < group.end;) {
        if (!KeepGoing()) return false;
        ShowProgress(ProgressPercent(at - phase.tableBegin, phase.tableLength));
        FileEntry entry;
        if (!ReadEntryAt(*phase.view, at, group.end, entry) || entry.depth > MAX_ENTRY_DEPTH) {
            app.installWithoutErrors = 0;
            return false;
        }
        char* path = EntryPath(phase, entry);
        if (!path) return false;
        if (EntryIsFile(entry)) PrepareInflation(phase, entry);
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

// The table must lie inside the file; a package that says otherwise is
// damaged and nothing of it is installed.
static bool LocateTable(const ProgramView& view, FilePhase& phase) {
    DWORD available = view.size - view.packageStart;
    phase.tableBegin = app.packageHeader[0];
    phase.tableEnd = app.packageHeader[1];
    phase.tableLength = phase.tableEnd - phase.tableBegin;
    return phase.tableBegin <= phase.tableEnd && phase.tableEnd <= available;
}

// Walks every group and entry head; false at the first that cannot be read
// or names something no file on Windows can be.
bool FileTableIsSound(ProgramView& view) {
    FilePhase phase = {};
    phase.view = &view;
    if (!LocateTable(view, phase)) return false;
    for (DWORD at = phase.tableBegin; at < phase.tableEnd;) {
        FileGroup group;
        if (!ReadGroupAt(phase, view, at, group)) return false;
        for (DWORD e = group.entries; e < group.end;) {
            FileEntry entry;
            if (!ReadEntryAt(view, e, group.end, entry) || entry.depth > MAX_ENTRY_DEPTH ||
                NameCannotExist(entry.name))
                return false;
            e = entry.next;
        }
        at = group.end;
    }
    return true;
}

bool CopyPackageFiles(ProgramView& view) {
    FilePhase phase = {};
    phase.view = &view;
    phase.scout = {view.mapping, view.size, view.packageStart, 0, 0, 0};
    phase.buffer = (BYTE*)MemAlloc(DATA_PIECE);
    bool goOn = phase.buffer && LocateTable(view, phase) && ListCreate(phase.components, LIST_GROWTH);
    if (!goOn) app.installWithoutErrors = 0;
    KeepInflateStream(true);
    for (DWORD at = phase.tableBegin; goOn && at < phase.tableEnd;) {
        if (!KeepGoing()) {
            goOn = false;
            break;
        }
        FileGroup group;
        if (!ReadGroupAt(phase, view, at, group)) {
            app.installWithoutErrors = 0;
            goOn = false;
            break;
        }
        phase.group = &group;
        if (!ComponentDisabled(group.component)) goOn = CopyGroup(phase);
        ListClear(phase.components);
        at = group.end;
    }
    StopInflatingAhead();
    if (phase.scout.window) UnmapViewOfFile(phase.scout.window);
    KeepInflateStream(false);
    ListDestroy(phase.components);
    MemRelease(phase.buffer);
    return goOn;
}
