// Placement of the background window's texts and pictures: pure arithmetic
// over the window's client size, shared with the host tests.
#ifndef QM_UI_BACKGROUND_LAYOUT_H
#define QM_UI_BACKGROUND_LAYOUT_H

#include "util/platform.h"

// How far the texts anchored at each edge already reach into the window.
struct StackOffsets {
    LONG top;
    LONG bottom;
};

// True when the field names the far anchor ("right" or "bottom"), any case.
bool IsFarAnchor(const char* field, const char* word);
// Start of a box of `size` along an axis of `extent`, at `offset` from the
// near edge or, with fromFar set, from the far edge.
LONG AnchoredStart(bool fromFar, LONG extent, LONG size, LONG offset);
// Top of a text `size` high: it stacks away from its edge behind the texts
// placed there before, and moves that edge's running offset past itself.
LONG StackedTop(bool bottom, LONG height, LONG size, LONG offset, StackOffsets& stack);

#endif
