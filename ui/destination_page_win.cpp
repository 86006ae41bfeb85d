// The destination folder page: the folder edit with the space figures that
// follow the typed drive, the folder picker, the checks on Next and the
// install path stored when the page goes.
#include "install/copy_rules.h"
#include "package/format.h"
#include "package/script.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/access.h"
#include "ui/destination.h"
#include "ui/install_path.h"
#include "ui/pages.h"
#include "ui/resource.h"
#include "util/charcase.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

// Page strings used as stored, without variable expansion.
enum { PICKER_INSTRUCTION = 4, DISK_LABEL = 6, MAX_TYPED_PATH = 32767 };

static const char kInstallPath[] = "%InstallPath%";

// The folder edit while the page exists.
static HWND folderEdit;

static char* EditText(HWND edit, int limit) {
    int length = GetWindowTextLengthA(edit);
    if (length > limit) length = limit;
    char* text = (char*)MemAlloc((size_t)length + 1);
    if (text) GetWindowTextA(edit, text, length + 1);
    return text;
}

// The root of an empty drive lists nothing at all, which is not a missing
// drive: a freshly formatted stick would otherwise be refused as absent.
static bool FolderExists(const char* path, DWORD* error) {
    if (PathExists(path)) return true;
    *error = GetLastError();
    return *error == ERROR_FILE_NOT_FOUND && IsBareDrive(path);
}

// Free space and drive label for the drive letter drive.
static void ShowDrive(HWND page, char drive) {
    char root[3] = {drive, ':', 0};
    ShowFreeSpace(root, GetDlgItem(page, IDC_AVAILABLE_SPACE));
    char* label = DiskLabel(PageText(PAGE_DESTINATION, DISK_LABEL), drive);
    if (label) SetDlgItemTextA(page, IDC_AVAILABLE_LABEL, label);
    MemRelease(label);
}

void InitDestinationPage(HWND page) {
    folderEdit = GetDlgItem(page, IDC_EDIT);
    SetFocus(folderEdit);
    char* folder = StrDuplicate(GetVariable(kInstallPath));
    if (folder) StripSeparator(folder);
    SetWindowTextA(folderEdit, folder ? folder : "");
    char required[SPACE_TEXT_SIZE];
    KilobyteText(required, app.packageHeader[PACKAGE_TOTAL_UNPACKED] >> 10);
    SetDlgItemTextA(page, IDC_REQUIRED_SPACE, required);
    ShowDrive(page, folder ? folder[0] : 0);
    MemRelease(folder);
}

// The statics are transparent: their old figures go only with the page's
// background repainted beneath them.
static void Repaint(HWND page, int id) {
    RECT area;
    HWND control = GetDlgItem(page, id);
    GetWindowRect(control, &area);
    MapWindowPoints(0, page, (POINT*)&area, 2);
    RedrawWindow(page, &area, 0, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

static void FolderTextChanged(HWND page) {
    char* text = EditText(folderEdit, MAX_TYPED_PATH);
    if (!text) return;
    UpperInPlace(text);
    char drive = text[0];
    MemRelease(text);
    char root[3] = {drive, ':', 0};
    DWORD error;
    if (drive < 'A' || drive > 'Z' || !FolderExists(root, &error)) return;
    ShowDrive(page, drive);
    Repaint(page, IDC_AVAILABLE_SPACE);
    Repaint(page, IDC_AVAILABLE_LABEL);
}

static void Browse(HWND page) {
    char* typed = EditText(folderEdit, MAX_TYPED_PATH);
    DWORD error = 0;
    char* initial = typed ? FindExistingAncestor(typed, &error) : 0;
    char chosen[MAX_PATH + 1] = {};
    if (BrowseForFolder(page, PageText(PAGE_DESTINATION, PICKER_INSTRUCTION), initial, chosen)) {
        char* folder = AppendProductFolder(chosen, GetVariable(kInstallPath));
        if (folder) SetWindowTextA(folderEdit, folder);
        MemRelease(folder);
    }
    MemRelease(initial);
    MemRelease(typed);
}

void DestinationCommand(HWND page, WORD id, WORD notification) {
    if (id == IDC_EDIT && notification == EN_CHANGE) FolderTextChanged(page);
    if (id == IDC_BROWSE) Browse(page);
}

void StoreDestinationPage(HWND) {
    char* text = EditText(folderEdit, MAX_TYPED_PATH);
    if (text && *text) {
        StripSeparator(text);
        SetVariable(kInstallPath, text);
    }
    MemRelease(text);
    folderEdit = 0;
}

char* FindExistingAncestor(const char* path, DWORD* error) {
    return FindExistingAncestorWith(path, FolderExists, error);
}

static bool Reject(HWND frame, const MessageTable& table, int number, const char* argument) {
    MessageBoxArgs(frame, app.windowCaption, MessageOrEmpty(table, number), argument, MB_ICONERROR);
    return false;
}

static bool ProvesDenial(const char* folder, DWORD right) {
    BOOL granted = TRUE;
    AccessRequest request = {app.ThreadToken, folder, ACCESS_FILE_OBJECT, right, &granted};
    return CheckAccess(&request) == 0 && !granted;
}

// Space and rights below the nearest existing folder of the typed one.
static bool CheckAncestor(HWND frame, const char* typed, const char* ancestor) {
    char* root = FreeSpaceRoot(ancestor);
    uint64_t free = root ? GetFreeSpace(root) : 0;
    MemRelease(root);
    if (free < app.packageHeader[PACKAGE_TOTAL_UNPACKED])
        return Reject(frame, app.messagesB, ERROR_NOT_ENOUGH_SPACE, 0);
    bool exists = CompareText(ancestor, typed, false) == 0;
    if (ProvesDenial(ancestor, exists ? ACCESS_ADD_FILE : ACCESS_ADD_SUBFOLDER))
        return Reject(frame, app.messagesB, exists ? ERROR_NO_RIGHT_FILES : ERROR_NO_RIGHT_SUBFOLDERS, ancestor);
    return true;
}

bool ValidateDestination(HWND frame) {
    char* typed = EditText(folderEdit, MAX_TYPED_PATH);
    if (!typed || !IsValidInstallPath(typed)) {
        MemRelease(typed);
        return Reject(frame, app.messagesA, SETUP_INSTALL_PATH_INVALID, 0);
    }
    DWORD error = 0;
    char* ancestor = FindExistingAncestor(typed, &error);
    bool accepted;
    if (!ancestor)
        accepted = Reject(frame, app.messagesB,
                          error == ERROR_ACCESS_DENIED ? ERROR_NO_RIGHT_DRIVE : ERROR_DRIVE_MISSING, 0);
    else
        accepted = CheckAncestor(frame, typed, ancestor);
    MemRelease(ancestor);
    MemRelease(typed);
    return accepted;
}
