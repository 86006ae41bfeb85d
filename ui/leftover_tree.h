// The tree of leftover folders in the uninstaller's dialog: filled at the
// finish state, read on expansion, checked and deleted by the user.
#ifndef QM_UI_LEFTOVER_TREE_H
#define QM_UI_LEFTOVER_TREE_H

#include "util/platform.h"

// Builds the root items from leftovers.
void FillLeftoverTree(HWND tree);
// The dialog's Select all and Delete buttons, and the tree's notifications.
void LeftoverTreeCommand(HWND dialog, WORD id);
void LeftoverTreeNotify(HWND dialog, const NMHDR* header);

#endif
