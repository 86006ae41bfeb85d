// Placement of the background window's texts and pictures.
#include "ui/background_layout.h"

// Folds ASCII A–Z only.
static char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c; }

// Only field is folded, so word must be lowercase. "Right" matches "right"; "righ" and "rights" do
// not, because both strings must end together.
bool IsFarAnchor(const char* field, const char* word) {
    if (!field) return false;
    while (*word && Lower(*field) == *word) ++field, ++word;
    return !*field && !*word;
}

LONG AnchoredStart(bool fromFar, LONG extent, LONG size, LONG offset) {
    // e.g. extent 800, size 100, offset 20: 680 from the far edge, 20 from the near edge.
    return fromFar ? extent - size - offset : offset;
}

LONG StackedTop(bool bottom, LONG height, LONG size, LONG offset, StackOffsets& stack) {
    if (bottom) {
        // Bottom, height 600, size 20, offset 10: top 570, stack.bottom 30; the next such text
        // gets top 540 and stack.bottom 60, because each text adds its own offset.
        LONG top = height - size - offset - stack.bottom;
        stack.bottom = height - top;
        return top;
    }
    // From the top, offset 10 and size 20 give top 10 and stack.top 30; the next gets top 40.
    LONG top = offset + stack.top;
    stack.top = top + size;
    return top;
}
