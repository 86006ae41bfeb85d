// Obsolete files are moved aside, not deleted, until the installation ends:
// the rollback log names both places, so a rollback (also that of a run
// that died) puts each back.
#include "install/obsolete_files.h"

#include "install/install_log.h"
#include "install/log_format.h"
#include "install/obsolete_rules.h"
#include "install/worker_checkpoint.h"
#include "package/script.h"
#include "state/app_state.h"
#include "system/file_moves.h"
#include "system/folder_tree.h"
#include "system/placeholders.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

static constinit StringList setAside = 0;

static bool IsKnownFolder(const char* path) {
    for (int i = 0; i < ListCount(app.ResolvedFolders); ++i)
        if (CompareText(path, ListGet(app.ResolvedFolders, i), false) == 0) return true;
    return false;
}

// Written before the move: a run that dies between the two still has its
// line, and putting back an item that never moved fails harmlessly. An
// item whose line the rollback log could not take is not moved.
static bool NoteSetAside(const char* path, const char* aside) {
    const char kind[] = {LOG_SET_ASIDE, ',', 0};
    char* quoted = Quote(path);
    char* prefix = Join(kind, quoted);
    if (prefix) RecordRollbackLine(prefix, aside);
    MemRelease(prefix);
    MemRelease(quoted);
    return prefix && RollbackLogWritten();
}

static void SetAside(const char* path) {
    char* aside = (char*)MemAlloc(StrLength(app.tempDir) + 262);
    if (!aside || !GetTempFileNameA(app.tempDir, "QMO", 0, aside)) {
        MemRelease(aside);
        app.installWithoutErrors = 0;
        return;
    }
    DWORD attributes = GetFileAttributesA(path);
    bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    // A folder cannot take the place of the name's file, nor be copied.
    if (folder) DeleteFileA(aside);
    bool moved = NoteSetAside(path, aside) &&
                 (folder ? MoveFileA(path, aside) : MoveReplacing(path, aside));
    if (moved) {
        ListAppend(setAside, aside);
    } else {
        DeleteFileA(aside);
        app.installWithoutErrors = 0;
    }
    MemRelease(aside);
}

// Every match is listed before the first one moves, so the search does not
// see its own changes.
static void RemoveMatches(const char* pattern) {
    char* folder = FolderPart(pattern);
    // A pattern right inside a system folder would reach other programs.
    bool shared = HasWildcard(NamePart(pattern)) && IsKnownFolder(folder);
    MemRelease(folder);
    if (shared || !ObsoletePatternAllowed(pattern)) return;
    StringList matches = 0;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern, &found);
    if (search == INVALID_HANDLE_VALUE || !ListCreate(matches, 8)) {
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
        return;
    }
    folder = FolderPart(pattern);
    do {
        const char* name = found.cFileName;
        if (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2]))) continue;
        char* path = Combine(folder, name);
        if (path && !IsKnownFolder(path)) ListAppend(matches, path);
        MemRelease(path);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    MemRelease(folder);
    for (int i = 0; i < ListCount(matches); ++i) SetAside(ListGet(matches, i));
    ListDestroy(matches);
}

bool RemoveObsoleteFiles() {
    if (!setAside && !ListCreate(setAside, 8)) return true;
    for (int i = 0; i < ListCount(app.obsoleteEntries); ++i) {
        if (!KeepGoing()) return false;
        char* placed = ExpandFolderPlaceholders(ListGet(app.obsoleteEntries, i));
        char* pattern = ExpandVariables(placed);
        MemRelease(placed);
        if (pattern) RemoveMatches(pattern);
        MemRelease(pattern);
    }
    return true;
}

void EndObsoleteFiles(bool completed) {
    for (int i = 0; completed && i < ListCount(setAside); ++i) {
        const char* aside = ListGet(setAside, i);
        DWORD attributes = GetFileAttributesA(aside);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteFolderTree(aside);
        } else {
            SetFileAttributesA(aside, FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(aside);
        }
    }
    ListDestroy(setAside);
}
