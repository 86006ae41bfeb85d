// Stand-in for the leftover tree until it is built: the finish state shows
// an empty tree, and its buttons do nothing.
#include "ui/leftover_tree.h"

void FillLeftoverTree(HWND) {}
void LeftoverTreeCommand(HWND, WORD) {}
void LeftoverTreeNotify(HWND, const NMHDR*) {}
