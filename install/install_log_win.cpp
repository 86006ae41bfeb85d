// The installation log recorder: logLines, its duplicate test, and the writes
// into the rollback log and the final log.
#include "install/install_log.h"

#include "install/line_index.h"
#include "install/log_format.h"
#include "install/log_merge.h"
#include "package/script.h"
#include "state/app_state.h"
#include "uninstall/uninstall.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/run_log.h"

// The duplicate test's index over logLines; constant-initialised, it follows
// the list by itself (see LineIndexFind).
static constinit LineIndex logIndex = {};

HANDLE CreateRollbackLog(const char* path) {
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                       FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY, 0);
}

static bool IsKnownFolder(const char* path) {
    for (int i = 0; i < ListCount(app.ResolvedFolders); ++i)
        if (CompareText(path, ListGet(app.ResolvedFolders, i), false) == 0) return true;
    return false;
}

// Cleared by any rollback log write that does not take its whole line.
static bool rollbackWhole = true;

static bool WriteWhole(HANDLE file, const char* text, DWORD size) {
    DWORD written = 0;
    return WriteFile(file, text, size, &written, 0) && written == size;
}

static void WriteLine(HANDLE logFile, const char* line) {
    if (!WriteWhole(logFile, line, (DWORD)StrLength(line)) && logFile == app.rollbackLogFile) rollbackWhole = false;
}

void RecordRollbackLine(const char* prefix, const char* path) {
    char* line = BuildLogLine(prefix, path);
    if (line) WriteLine(app.rollbackLogFile, line);
    MemRelease(line);
}

bool RecordLogLine(HANDLE logFile, const char* prefix, const char* path, bool writeNow,
                   bool skipKnownFolders) {
    if (skipKnownFolders && path && IsKnownFolder(path)) return false;
    char* line = BuildLogLine(prefix, path);
    if (!line) return false;
    bool fresh = LineIndexFind(logIndex, app.logLines, line) < 0;
    if (fresh) {
        ListAppend(app.logLines, line);
        if (writeNow) WriteLine(logFile, line);
        RunLogAction("", line);
    }
    MemRelease(line);
    return fresh;
}

// Lines 2 and 3 bypass the duplicate test: a product whose name equals its
// key name still has both lines, which the uninstaller reads by position.
static void RecordHeaderName(HANDLE logFile, const char* name) {
    char* line = BuildLogLine(name ? name : "", 0);
    ListAppend(app.logLines, line);
    WriteLine(logFile, line);
    MemRelease(line);
}

bool RollbackLogWritten() { return rollbackWhole; }

void RecordHeaderLines(HANDLE logFile) {
    rollbackWhole = logFile && logFile != INVALID_HANDLE_VALUE;
    RecordLogLine(logFile, kLogHeaderLine, 0, true, false);
    RecordHeaderName(logFile, app.productName);
    RecordHeaderName(logFile, app.productKeyName);
    char* appearance = FormatAppearanceLine();
    RecordLogLine(logFile, appearance, 0, true, false);
    MemRelease(appearance);
}

void RecordEntryLines(HANDLE logFile, char kind, StringList entries) {
    for (int i = 0; i < ListCount(entries); ++i) {
        char* expanded = ExpandVariables(ListGet(entries, i));
        char* line = EntryLine(kind, expanded);
        RecordLogLine(logFile, line, 0, true, false);
        MemRelease(line);
        MemRelease(expanded);
    }
}

// All lines in one block, so the final log costs a single write.
static char* JoinLogLines(DWORD* size) {
    *size = 0;
    for (int i = 0; i < ListCount(app.logLines); ++i) *size += (DWORD)StrLength(ListGet(app.logLines, i));
    char* text = (char*)MemAlloc(*size + 1);
    if (!text) return 0;
    char* end = text;
    for (int i = 0; i < ListCount(app.logLines); ++i) {
        const char* line = ListGet(app.logLines, i);
        size_t n = StrLength(line);
        MemMove(end, line, n);
        end += n;
    }
    return text;
}

bool WriteFinalLog(const char* path) {
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, 0, CREATE_ALWAYS,
                              FILE_FLAG_SEQUENTIAL_SCAN, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD size;
    char* text = JoinLogLines(&size);
    bool whole = text && WriteWhole(file, text, size);
    MemRelease(text);
    CloseHandle(file);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (!whole) DeleteFileA(path);
    return whole;
}

void ClearLogLines() {
    ListClear(app.logLines);
    LineIndexRelease(logIndex);
}

bool KeepEarlierLogLines(const char* path) {
    char* text = ReadWholeFile(path);
    bool kept = text && TakeEarlierLogLines(text, app.productKeyName, app.logLines);
    MemRelease(text);
    return kept;
}
