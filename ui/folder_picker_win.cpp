// The shell's folder picker, rooted at "My Computer" and opened at the
// nearest existing folder of what the user typed.
#include <shlobj.h>

#include "system/folders.h"
#include "ui/destination.h"

enum { DRIVES_FOLDER = 17, DISPLAY_NAME_SIZE = 1024 };

static int CALLBACK PickerEvent(HWND picker, UINT message, LPARAM, LPARAM initial) {
    // Once the picker is ready, it selects the typed path passed in lParam; TRUE marks it as a
    // path string, not an item list. A null initial keeps the default selection.
    if (message == BFFM_INITIALIZED && initial)
        SendMessageA(picker, BFFM_SETSELECTIONA, TRUE, initial);
    return 0;
}

bool BrowseForFolder(HWND owner, const char* instruction, const char* initial, char* result) {
    LPITEMIDLIST root = 0;
    // If the lookup fails, root stays null and the picker starts from the desktop.
    GetFolderItemList(owner, DRIVES_FOLDER, &root);
    if (FAILED(OleInitialize(0))) {
        FreeFolderItemList(root);
        return false;
    }
    char displayName[DISPLAY_NAME_SIZE];
    BROWSEINFOA info = {};
    info.hwndOwner = owner;
    info.pidlRoot = root;
    info.pszDisplayName = displayName;
    info.lpszTitle = instruction;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
    info.lpfn = PickerEvent;
    info.lParam = (LPARAM)initial;
    bool chosen = false;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (item) {
        // Only a folder with a file-system path counts as chosen; result must hold MAX_PATH
        // characters.
        chosen = SHGetPathFromIDListA(item, result) != FALSE;
        FreeFolderItemList(item);
    }
    FreeFolderItemList(root);
    // Balances the OleInitialize that succeeded; the failure path above returns before it.
    OleUninitialize();
    return chosen;
}
