// Shell shortcuts through the shell link object and its persistence interface.
#include "install/shortcut.h"

#include <objbase.h>
#include <shlobj.h>

// Counted in WCHARs with the terminator included, because the path is converted to wide characters
// before IPersistFile::Save receives it.
enum { WIDE_PATH_SIZE = 1024 };

// Only Save's HRESULT decides the outcome: the results of these setters are ignored, so a setter
// that fails still leaves a shortcut that saves.
static void DescribeLink(IShellLinkA* link, const char* target, const char* arguments,
                         const char* folder, const char* iconFile, int iconIndex,
                         int showCommand, DWORD hotKey) {
    link->SetPath(target);
    link->SetWorkingDirectory(folder);
    if (showCommand) link->SetShowCmd(showCommand);
    if (LOWORD(hotKey)) link->SetHotkey(LOWORD(hotKey));
    if (iconFile && *iconFile) link->SetIconLocation(iconFile, iconIndex);
    if (arguments) link->SetArguments(arguments);
}

static bool SaveLink(IShellLinkA* link, const char* shortcutFile) {
    IPersistFile* file = 0;
    // IPersistFile is a second interface on the same link object; its reference is released right
    // after Save, whether or not Save succeeded.
    if (FAILED(link->QueryInterface(IID_IPersistFile, (void**)&file))) return false;
    WCHAR widePath[WIDE_PATH_SIZE];
    widePath[0] = 0;
    // A path too long for the buffer converts to nothing and fails to save.
    if (!MultiByteToWideChar(CP_ACP, 0, shortcutFile, -1, widePath, WIDE_PATH_SIZE))
        widePath[0] = 0;
    // TRUE makes the saved file the object's current file.
    HRESULT saved = file->Save(widePath, TRUE);
    file->Release();
    return SUCCEEDED(saved);
}

bool CreateShortcut(const char* shortcutFile, const char* target, const char* arguments,
                    const char* folder, const char* iconFile, int iconIndex, int showCommand,
                    DWORD hotKey) {
    IShellLinkA* link = 0;
    // Created in process; the link is released after the save attempt on both outcomes.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, 0, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&link)))
        return false;
    DescribeLink(link, target, arguments, folder, iconFile, iconIndex, showCommand, hotKey);
    bool saved = SaveLink(link, shortcutFile);
    link->Release();
    return saved;
}
