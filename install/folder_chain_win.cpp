// The folder chain: a folder with all its missing parents, each created level
// recorded, and the questions asked when a level cannot be made.
#include "install/copy_rules.h"
#include "install/file_copy.h"
#include "install/install_log.h"
#include "install/log_format.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/access.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

static int Ask(HWND owner, int number, const char* a1, const char* a2) {
    return MessageBoxArgs(owner, app.windowCaption, MessageOrEmpty(app.messagesB, number), a1, a2,
                          MB_YESNO | MB_ICONERROR);
}

// Created, or there already (also when only the listing is allowed).
static bool LevelStands(const char* level, DWORD* error) {
    if (CreateDirectoryA(level, 0)) {
        *error = 0;
        return true;
    }
    *error = GetLastError();
    return *error == ERROR_ALREADY_EXISTS || (*error == ERROR_ACCESS_DENIED && PathExists(level));
}

static bool ProvesDenial(const char* folder, DWORD right) {
    BOOL granted = TRUE;
    AccessRequest request = {app.ThreadToken, folder, ACCESS_FILE_OBJECT, right, &granted};
    return CheckAccess(&request) == 0 && !granted;
}

static DWORD AskAccessDenied(const char* requested, const char* level, HWND owner) {
    bool stillDenied = GetLastError() == ERROR_ACCESS_DENIED;
    char* parent = FolderPart(level);
    bool missingRight = !stillDenied && ProvesDenial(parent, ACCESS_ADD_SUBFOLDER);
    bool driveOnly = StrLength(parent) == 2 && parent[1] == ':';
    int number = missingRight ? (driveOnly ? ERROR_FOLDER_NO_DRIVE_RIGHT : ERROR_FOLDER_NO_SUBFOLDER_RIGHT)
                              : (driveOnly ? ERROR_FOLDER_DRIVE_DENIED : ERROR_FOLDER_ACCESS_DENIED);
    int answer = Ask(owner, number, requested, parent);
    MemRelease(parent);
    return answer == IDYES ? 0 : ERROR_ACCESS_DENIED;
}

DWORD CreateFolderChain(const char* folder, HANDLE logFile, HWND owner) {
    if (!IsValidInstallPath(folder)) {
        int answer = Ask(owner, ERROR_FOLDER_FAILED, folder, SystemErrorText(ERROR_BAD_PATHNAME));
        return answer == IDYES ? 0 : ERROR_BAD_PATHNAME;
    }
    char* path = StrDuplicate(folder);
    if (!path) return 0;
    StripSeparator(path);
    int length = (int)StrLength(path);
    DWORD result = 0;
    for (int at = ChainRootLength(path); at < length; ++at) {
        bool last = false;
        while (at < length && path[at] != '\\') ++at;
        last = at >= length;
        path[at] = 0;
        DWORD error;
        if (LevelStands(path, &error)) {
            // Every level this run made is the installation's. The last level
            // is also logged when it was there already (removal takes it
            // when empty), but only a folder made now may go at a rollback:
            // undoing a failed run must not take an empty folder it found.
            if (last)
                RecordLogLine(logFile, kFolderLine, path, !error, true);
            else if (!error)
                RecordLogLine(logFile, kFolderLine, path, true, false);
        } else if (error == ERROR_ACCESS_DENIED) {
            result = AskAccessDenied(folder, path, owner);
            break;
        } else {
            int answer = Ask(owner, ERROR_FOLDER_FAILED, path, SystemErrorText(error));
            result = answer == IDYES ? 0 : error;
            break;
        }
        if (!last) path[at] = '\\';
    }
    MemRelease(path);
    return result;
}
