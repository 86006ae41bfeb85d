// The placeholder table, the choice of shell folder per system, and the
// substitution of the folders resolved at start into paths.
#include "system/placeholders.h"

#include "state/app_state.h"
#include "system/version_rules.h"
#include "util/heap.h"
#include "util/text.h"

// Entries follow the PLACE_* positions, so index 10 is <IE>, 23 is <Temp> and 35 is
// <LocalAppData>. A folder of 255 equals NO_SHELL_FOLDER and marks a placeholder that has its own
// rule.
const Placeholder kPlaceholders[PLACEHOLDER_COUNT + 1] = {
    {"<AppData>", 26},          {"<CommonAppData>", 35},  {"<CommonDesktop>", 25},
    {"<CommonFavorites>", 31},  {"<CommonFiles>", 43},    {"<CommonPrograms>", 23},
    {"<CommonStartMenu>", 22},  {"<CommonStartup>", 24},  {"<CommonTemplates>", 45},
    {"<Desktop>", 16},          {"<IE>", 255},            {"<Favorites>", 6},
    {"<Fonts>", 20},            {"<MSAccess>", 255},      {"<NetHood>", 19},
    {"<Documents>", 5},         {"<ProgramFiles>", 38},   {"<Programs>", 2},
    {"<QuickLaunch>", 255},     {"<SentTo>", 9},          {"<StartMenu>", 11},
    {"<StartUp>", 7},           {"<System>", 37},         {"<Temp>", 255},
    {"<Template>", 21},         {"<Windows>", 36},        {"<UserProfile>", 40},
    {"<AllUsers>", 255},        {"<CommonDocuments>", 46}, {"<CommonPictures>", 255},
    {"<CommonMusic>", 255},     {"<CommonVideo>", 255},   {"<Pictures>", 255},
    {"<Music>", 255},           {"<Video>", 255},         {"<LocalAppData>", 28},
    {0, 0},
};

int PlaceholderPosition(int position) {
    // Clamping keeps every table lookup in range: -1 or 36 both become 23, the <Temp> entry.
    return position >= 0 && position < PLACEHOLDER_COUNT ? position : PLACE_TEMP;
}

bool IsModernWindows(LONG windowsCode) { return windowsCode > WINDOWS_98_SE; }

// On a system without common folders, a common placeholder falls back to the user's own folder.
// For example, <CommonDesktop> gives 25 on NT 4 or a modern system, and 16 (the personal desktop)
// on 98.
int ShellFolderFor(int position, LONG windowsCode) {
    bool modern = IsModernWindows(windowsCode);
    bool common = modern || windowsCode == WINDOWS_NT4;
    switch (PlaceholderPosition(position)) {
        // Personal stand-ins: desktop, favorites, programs, start menu, startup.
        case PLACE_COMMON_DESKTOP: return common ? 25 : 16;
        case PLACE_COMMON_FAVORITES: return common ? 31 : 6;
        case PLACE_COMMON_PROGRAMS: return common ? 23 : 2;
        case PLACE_COMMON_START_MENU: return common ? 22 : 11;
        case PLACE_COMMON_STARTUP: return common ? 24 : 7;
        // NT 4 has the shell's common desktop and menus but not common documents, so only a modern
        // system gets 46.
        case PLACE_COMMON_DOCUMENTS: return modern ? 46 : 5;
        // These positions have folder numbers in the table, but they are resolved by their own
        // rules on every system, so the switch overrides the table here.
        case PLACE_COMMON_APP_DATA:
        case PLACE_COMMON_FILES:
        case PLACE_PROGRAM_FILES:
        case PLACE_SYSTEM:
        case PLACE_WINDOWS:
        case PLACE_ALL_USERS: return NO_SHELL_FOLDER;
    }
    // Any other position takes its table number: <Fonts> gives 20, and <Temp> or <IE> give 255.
    return kPlaceholders[PlaceholderPosition(position)].folder;
}

// Each shared folder and the position of the user's own that stands for it.
static const BYTE kPersonalStandIns[][2] = {
    {PLACE_COMMON_APP_DATA, PLACE_APP_DATA},    {PLACE_COMMON_DESKTOP, 9},
    {PLACE_COMMON_FAVORITES, 11},               {PLACE_COMMON_PROGRAMS, 17},
    {PLACE_COMMON_START_MENU, 20},              {PLACE_COMMON_STARTUP, 21},
    {PLACE_COMMON_TEMPLATES, 24},               {PLACE_ALL_USERS, PLACE_USER_PROFILE},
    {PLACE_COMMON_DOCUMENTS, 15},               {PLACE_COMMON_PICTURES, 32},
    {PLACE_COMMON_PICTURES + 1, 33},            {PLACE_COMMON_PICTURES + 2, PLACE_VIDEO},
};

void UsePersonalFolders() {
    for (const BYTE* pair : kPersonalStandIns) {
        const char* own = ListGet(app.ResolvedFolders, pair[1]);
        if (own) ListSet(app.ResolvedFolders, pair[0], own);
    }
}

// Each replacement yields a new string and releases the previous one. If ReplaceAll yields null,
// the loop ends and null is returned. A resolved folder that itself contains a placeholder written
// later in the table is expanded again by that later pass.
char* ExpandFolderPlaceholders(const char* path) {
    char* expanded = StrDuplicate(path);
    for (int i = 0; i < PLACEHOLDER_COUNT && expanded; ++i) {
        const char* folder = ListGet(app.ResolvedFolders, i);
        if (!folder) continue;
        char* next = ReplaceAll(expanded, kPlaceholders[i].text, folder, false);
        MemRelease(expanded);
        expanded = next;
    }
    return expanded;
}
