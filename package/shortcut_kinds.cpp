// Shortcut kinds told apart by the markers in a shortcut line.
#include "package/shortcut_kinds.h"

#include "util/text.h"

static bool Names(const char* line, const char* mark) { return FindPattern(line, mark, -1, false) != 0; }

unsigned ShortcutKindsOf(const char* line) {
    unsigned kinds = 0;
    if (Names(line, SHORTCUT_MARK_GROUP)) kinds |= 1u << SHORTCUT_GROUP;
    if (Names(line, SHORTCUT_MARK_DESKTOP) || Names(line, SHORTCUT_MARK_COMMON_DESKTOP))
        kinds |= 1u << SHORTCUT_DESKTOP;
    if (Names(line, SHORTCUT_MARK_QUICK_LAUNCH)) kinds |= 1u << SHORTCUT_QUICK_LAUNCH;
    return kinds;
}
