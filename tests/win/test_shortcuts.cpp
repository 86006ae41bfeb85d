// Shortcuts made by CreateShortcut, read back the way the shell sees them:
// target, arguments, working folder and icon through the link object, the
// show command, hot key and icon index from the .lnk header bytes (the link
// object of this platform reports some show commands differently).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "install/shortcut.h"
#include "win/check.h"
#include "win/scratch.h"

static void Fail(const char* group, int index, const char* detail) {
    PrintFailure(group, index, detail);
}

struct ShortcutCase {
    const char* file;  // below the scratch folder
    const char* arguments;
    bool withFolder;
    bool withIcon;
    int iconIndex;
    int showCommand;
    DWORD hotKey;
    // Read back: arguments, show command and hot key in the header.
    const char* wantArguments;
    DWORD wantShow;
    WORD wantHotKey;
};

// A show command of 0 and a hot key without low bits keep the defaults
// (normal window, no hot key); null arguments stay unset, "" is empty.
static const ShortcutCase kCases[] = {
    {"Full.lnk", "-a \"b c\"", true, true, 2, SW_SHOWMINNOACTIVE, 0x0641, "-a \"b c\"",
     SW_SHOWMINNOACTIVE, 0x0641},
    {"Group\\Defaults.lnk", 0, false, false, 0, 0, 0, "", SW_SHOWNORMAL, 0},
    {"Group\\Max imised.lnk", "", true, false, 0, SW_SHOWMAXIMIZED, 0x20000, "",
     SW_SHOWMAXIMIZED, 0},
};

struct LinkHeader {
    DWORD iconIndex, showCommand;
    WORD hotKey;
};

static bool ReadHeader(const char* path, LinkHeader& header) {
    BYTE bytes[0x42];
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD got = 0;
    ReadFile(file, bytes, sizeof bytes, &got, 0);
    CloseHandle(file);
    if (got != sizeof bytes) return false;
    memcpy(&header.iconIndex, bytes + 0x38, 4);
    memcpy(&header.showCommand, bytes + 0x3C, 4);
    memcpy(&header.hotKey, bytes + 0x40, 2);
    return true;
}

static IShellLinkA* LoadLink(const char* path) {
    IShellLinkA* link = 0;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, 0, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                (void**)&link)))
        return 0;
    IPersistFile* file = 0;
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    bool loaded = SUCCEEDED(link->QueryInterface(IID_IPersistFile, (void**)&file)) &&
                  SUCCEEDED(file->Load(wide, STGM_READ));
    if (file) file->Release();
    if (loaded) return link;
    link->Release();
    return 0;
}

static void CheckCase(CaseRun& run, int i, const char* scratch, const char* target) {
    const ShortcutCase& c = kCases[i];
    char path[MAX_PATH], folder[MAX_PATH], text[MAX_PATH];
    snprintf(path, sizeof path, "%s\\%s", scratch, c.file);
    snprintf(folder, sizeof folder, "%s\\work", scratch);
    run.Check(CreateShortcut(path, target, c.arguments, c.withFolder ? folder : "",
                             c.withIcon ? target : "", c.iconIndex, c.showCommand, c.hotKey),
              "create", i, path);
    IShellLinkA* link = LoadLink(path);
    run.Check(link != 0, "load", i, path);
    if (!link) return;
    link->GetPath(text, sizeof text, 0, SLGP_RAWPATH);
    run.Same(text, target, "target", i);
    link->GetArguments(text, sizeof text);
    run.Same(text, c.wantArguments, "arguments", i);
    link->GetWorkingDirectory(text, sizeof text);
    run.Same(text, c.withFolder ? folder : "", "folder", i);
    int index = -1;
    link->GetIconLocation(text, sizeof text, &index);
    run.Same(text, c.withIcon ? target : "", "icon", i);
    link->Release();
    LinkHeader header = {};
    run.Check(ReadHeader(path, header), "header", i, path);
    run.SameNumber(header.showCommand, c.wantShow, "show", i);
    run.SameNumber(header.hotKey, c.wantHotKey, "hotkey", i);
    if (c.withIcon) run.SameNumber(header.iconIndex, c.iconIndex, "icon-index", i);
}

int main() {
    CaseRun run = {Fail, 0};
    OleInitialize(0);
    char scratch[MAX_PATH], target[MAX_PATH], group[MAX_PATH], missing[MAX_PATH];
    MakeScratchFolder("qm-shortcuts", scratch, sizeof scratch);
    GetModuleFileNameA(0, target, sizeof target);
    snprintf(group, sizeof group, "%s\\Group", scratch);
    CreateDirectoryA(group, 0);
    for (int i = 0; i < (int)(sizeof kCases / sizeof kCases[0]); ++i)
        CheckCase(run, i, scratch, target);

    // The caller makes the folder first; without it nothing is saved.
    snprintf(missing, sizeof missing, "%s\\No Such Folder\\App.lnk", scratch);
    run.Check(!CreateShortcut(missing, target, "", "", "", 0, 0, 0), "missing-folder", 0,
              "reported as saved");
    run.Check(GetFileAttributesA(missing) == INVALID_FILE_ATTRIBUTES, "missing-folder", 1,
              "a file appeared");

    RemoveTree(scratch);
    OleUninitialize();
    return Finish(run, "test_shortcuts");
}
