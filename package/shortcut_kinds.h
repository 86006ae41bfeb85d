// The kinds of shortcut a shortcut line of the setup script makes: the
// Start Menu page offers one choice per kind, and the install worker makes
// only the shortcuts of the kinds chosen.
#ifndef QM_PACKAGE_SHORTCUT_KINDS_H
#define QM_PACKAGE_SHORTCUT_KINDS_H

#include "state/numbers.h"

// One bit per ShortcutKind (1 << kind) that the line names, ignoring case:
// the group variable, the desktop folders, the quick-launch folder.
unsigned ShortcutKindsOf(const char* line);

inline bool HasShortcutKind(unsigned kinds, int kind) { return (kinds >> kind & 1) != 0; }

#endif
