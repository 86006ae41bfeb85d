// The table of folder placeholders and the parts of their resolution that are
// pure logic: which shell folder stands for a placeholder on which system,
// and the substitution of resolved folders into paths.
#ifndef QM_SYSTEM_PLACEHOLDERS_H
#define QM_SYSTEM_PLACEHOLDERS_H

#include "util/platform.h"

enum {
    PLACEHOLDER_COUNT = 36,
    NO_SHELL_FOLDER = 255,
};

// Table positions that have rules of their own.
enum {
    PLACE_APP_DATA = 0,
    PLACE_COMMON_APP_DATA = 1,
    PLACE_COMMON_DESKTOP = 2,
    PLACE_COMMON_FAVORITES = 3,
    PLACE_COMMON_FILES = 4,
    PLACE_COMMON_PROGRAMS = 5,
    PLACE_COMMON_START_MENU = 6,
    PLACE_COMMON_STARTUP = 7,
    PLACE_COMMON_TEMPLATES = 8,
    PLACE_IE = 10,
    PLACE_MS_ACCESS = 13,
    PLACE_PROGRAM_FILES = 16,
    PLACE_QUICK_LAUNCH = 18,
    PLACE_SYSTEM = 22,
    PLACE_TEMP = 23,
    PLACE_WINDOWS = 25,
    PLACE_USER_PROFILE = 26,
    PLACE_ALL_USERS = 27,
    PLACE_COMMON_DOCUMENTS = 28,
    PLACE_COMMON_PICTURES = 29,
    PLACE_VIDEO = 34,
    PLACE_LOCAL_APP_DATA = 35,
};

struct Placeholder {
    const char* text;
    int folder;  // the shell's folder number (CSIDL), or NO_SHELL_FOLDER
};

// PLACEHOLDER_COUNT entries and a closing entry whose text is null.
extern const Placeholder kPlaceholders[PLACEHOLDER_COUNT + 1];

// Any position outside the table stands for <Temp>.
int PlaceholderPosition(int position);

// Common folders exist on ME and the NT family (Modern) and, for the shell's
// own common folders, on NT 4; elsewhere the user's own folder stands in.
bool IsModernWindows(LONG windowsCode);
// The shell folder that resolves a position on a system; NO_SHELL_FOLDER
// when the position has a rule of its own.
int ShellFolderFor(int position, LONG windowsCode);

// For a product installed for the current user alone: each entry of
// ResolvedFolders that all users share (common Start Menu, desktop,
// application data, documents ...) becomes the user's own folder.
void UsePersonalFolders();

// A new string (caller releases) with every placeholder, in table order and
// ignoring case, replaced by its entry of ResolvedFolders. A placeholder
// whose entry is missing stays as it is.
char* ExpandFolderPlaceholders(const char* path);

#endif
