// Replacing and deleting files at the next restart: pending renames on the NT
// family; on the 9x family a RunOnce move command for targets with long
// names, else an entry in the "[Rename]" section of wininit.ini.
#include "install/restart_files.h"

#include "system/file_moves.h"
#include "system/registry_ops.h"
#include "install/rename_section.h"
#include "util/heap.h"
#include "util/text.h"

static const char kRunOnceKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// Larger than any wininit.ini the system keeps; anything bigger is not ours to map.
static const DWORD kLargestWininit = 16u << 20;

// The 9x family cannot delay a move.
static bool MoveAtRestart(const char* source, const char* target) {
    MoveFileExFunction move = NtMoveFileEx();
    return move && move(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT);
}

static bool MoveByRunOnce(const char* source, const char* target) {
    char* from = Quote(source);
    char* to = Quote(target);
    char* command = Join("command.com /c move ", from, " ", to);
    LONG error = command ? WriteRegistryValue(HKEY_LOCAL_MACHINE, kRunOnceKey, source, REG_SZ, command,
                                              (DWORD)StrLength(command) + 1)
                         : ERROR_OUTOFMEMORY;
    MemRelease(command);
    MemRelease(to);
    MemRelease(from);
    return error == 0;
}

static char* ShortPath(const char* path) {
    DWORD length = GetShortPathNameA(path, 0, 0);
    if (!length) return 0;
    char* shortPath = (char*)MemAlloc(length + 1);
    if (shortPath && !GetShortPathNameA(path, shortPath, length + 1)) {
        MemRelease(shortPath);
        shortPath = 0;
    }
    return shortPath;
}

// A target that does not exist yet has no short path; its folder has one,
// and its name is an 8.3 name on this way. Null when the folder is missing too.
static char* ShortTargetPath(const char* target) {
    char* shortPath = ShortPath(target);
    if (shortPath) return shortPath;
    char* folder = FolderPart(target);
    char* shortFolder = folder ? ShortPath(folder) : 0;
    if (shortFolder) shortPath = Join(shortFolder, "\\", NamePart(target));
    MemRelease(shortFolder);
    MemRelease(folder);
    return shortPath;
}

// Maps wininit.ini with room for the line and a section header, inserts the
// line and cuts the file to what it now holds.
static bool InsertIntoWininit(const char* line) {
    char windows[MAX_PATH + 1] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    char* path = Combine(windows, "wininit.ini");
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, 0, OPEN_ALWAYS,
                              FILE_FLAG_SEQUENTIAL_SCAN, 0);
    MemRelease(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD oldSize = GetFileSize(file, 0);
    DWORD lineLength = (DWORD)StrLength(line);
    bool inserted = false;
    DWORD size = oldSize;
    if (oldSize <= kLargestWininit) {
        HANDLE mapping = CreateFileMappingA(file, 0, PAGE_READWRITE, 0,
                                           oldSize + lineLength + RENAME_SECTION_ROOM, 0);
        char* view = mapping ? (char*)MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : 0;
        if (view) {
            size = InsertRenameLine(view, oldSize, line, lineLength);
            UnmapViewOfFile(view);
            inserted = true;
        }
        if (mapping) CloseHandle(mapping);
        SetFilePointer(file, (LONG)size, 0, FILE_BEGIN);
        SetEndOfFile(file);
    }
    CloseHandle(file);
    return inserted;
}

// A source or target that has no short path is not written: the section
// would otherwise hold an entry without one of its sides.
static bool MoveByRenameSection(const char* source, const char* target) {
    char* left = target ? ShortTargetPath(target) : StrDuplicate("NUL");
    char* right = ShortPath(source);
    char* line = left && right ? RenameLine(left, right) : 0;
    bool inserted = line && InsertIntoWininit(line);
    MemRelease(line);
    MemRelease(right);
    MemRelease(left);
    return inserted;
}

void ReplaceAtRestart(const char* source, const char* target) {
    if (!source || MoveAtRestart(source, target)) return;
    if (target && !IsShortFileName(NamePart(target)))
        MoveByRunOnce(source, target);
    else
        MoveByRenameSection(source, target);
}
