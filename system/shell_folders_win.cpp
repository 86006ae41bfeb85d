// The shell's folder functions, bound late from SHELL32.DLL: the path-based
// entry point is missing on early shells, so the item-list route stays as the
// fallback, and the two item-list helpers exist only by ordinal.
#include "system/folders.h"

#include <shlobj.h>

typedef HRESULT(WINAPI* FolderLocationFn)(HWND, int, HANDLE, DWORD, LPITEMIDLIST*);
typedef BOOL(WINAPI* FolderPathFn)(HWND, LPSTR, int, BOOL);
typedef HRESULT(WINAPI* SpecialLocationFn)(HWND, int, LPITEMIDLIST*);
typedef BOOL(WINAPI* PathFromListFn)(LPCITEMIDLIST, LPSTR);
typedef void(WINAPI* ItemListFn)(LPITEMIDLIST);

// These two helpers are looked up by ordinal number rather than by name.
enum { ORDINAL_ITEM_LIST_SIZE = 152, ORDINAL_FREE_ITEM_LIST = 155 };

// Loading succeeds only when the last four entries are found. The first two may stay null, and
// each caller tests them before use.
struct ShellFolderFunctions {
    HMODULE library;
    FolderLocationFn folderLocation;    // optional
    FolderPathFn specialFolderPath;     // optional
    SpecialLocationFn specialLocation;
    PathFromListFn pathFromList;
    ItemListFn freeItemList;
    ItemListFn itemListSize;  // result unused: touching the list is all
};

// All functions here share this table. A null library means the table is not loaded.
static constinit ShellFolderFunctions shell = {};

template <typename Fn>
static Fn Entry(const char* name) {
    // The cast goes through void* to turn the FARPROC into the typed pointer.
    return (Fn)(void*)GetProcAddress(shell.library, name);
}

bool LoadShellFolderFunctions() {
    // Repeated calls keep the first load. After a failed load the table is empty again, so the
    // next call retries.
    if (shell.library) return true;
    shell.library = LoadLibraryA("SHELL32.DLL");
    if (!shell.library) return false;
    shell.folderLocation = Entry<FolderLocationFn>("SHGetFolderLocation");
    shell.specialFolderPath = Entry<FolderPathFn>("SHGetSpecialFolderPathA");
    shell.specialLocation = Entry<SpecialLocationFn>("SHGetSpecialFolderLocation");
    shell.pathFromList = Entry<PathFromListFn>("SHGetPathFromIDList");
    shell.freeItemList = Entry<ItemListFn>(MAKEINTRESOURCEA(ORDINAL_FREE_ITEM_LIST));
    shell.itemListSize = Entry<ItemListFn>(MAKEINTRESOURCEA(ORDINAL_ITEM_LIST_SIZE));
    if (shell.specialLocation && shell.pathFromList && shell.freeItemList && shell.itemListSize)
        return true;
    // This frees the library and zeroes every entry, so no half-filled table survives.
    FreeShellFolderFunctions();
    return false;
}

void FreeShellFolderFunctions() {
    if (shell.library) FreeLibrary(shell.library);
    // Zeroing drops pointers that would dangle once the library is unloaded.
    shell = {};
}

bool GetShellFolderPath(char* buffer, int folder) {
    buffer[0] = 0;
    // The path entry point is preferred when present, and TRUE asks the shell to create the folder
    // if it is missing.
    if (shell.specialFolderPath) return shell.specialFolderPath(0, buffer, folder, TRUE) != FALSE;
    if (!shell.specialLocation) return false;
    LPITEMIDLIST list = 0;
    if (FAILED(shell.specialLocation(0, folder, &list)) || !list) return false;
    shell.itemListSize(list);
    bool found = shell.pathFromList(list, buffer) != FALSE;
    shell.freeItemList(list);
    // The buffer is cleared so that a failed lookup never leaves a partial path behind.
    if (!found) buffer[0] = 0;
    return found;
}

bool GetFolderItemList(HWND owner, int folder, _ITEMIDLIST** itemList) {
    *itemList = 0;
    HRESULT result = E_FAIL;
    // This passes no token and no flags. Shells without this entry point use the older item-list
    // call.
    if (shell.folderLocation)
        result = shell.folderLocation(owner, folder, 0, 0, itemList);
    else if (shell.specialLocation)
        result = shell.specialLocation(owner, folder, itemList);
    return SUCCEEDED(result) && *itemList;
}

void FreeFolderItemList(_ITEMIDLIST* itemList) {
    // A null list, or a table that was never loaded, is ignored.
    if (itemList && shell.freeItemList) shell.freeItemList(itemList);
}
