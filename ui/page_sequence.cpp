// The wizard's page order, kept apart from the windows so it can be tested
// on its own.
#include "ui/page_sequence.h"

// Starts one past from and clamps anything below zero to page 0, so from = -1 tests page 0 first;
// the loop stops at 12 when no enabled page is left.
int NextEnabledPage(const bool* enabled, int from) {
    int page = from + 1;
    if (page < 0) page = 0;
    while (page < PAGE_SEQUENCE_END && !enabled[page]) ++page;
    // A from of 12 or more yields 13 or more here, brought back to 12.
    return page > PAGE_SEQUENCE_END ? PAGE_SEQUENCE_END : page;
}

int PreviousEnabledPage(const bool* enabled, int from) {
    if (from > PAGE_SEQUENCE_END) from = PAGE_SEQUENCE_END;
    for (int page = from - 1; page >= 0; --page)
        if (enabled[page]) return page;
    return -1;
}

bool PagesLeftWithNext(int left, int next, int* first, int* last) {
    // A next of 12 ends the wizard and is left to PagesAfterWizard; left 3 with next 6 gives pages
    // 3 to 5.
    if (left < 0 || next <= left || next >= PAGE_SEQUENCE_END) return false;
    *first = left;
    *last = next - 1;
    return true;
}

bool PagesAfterWizard(int exitPage, int* first, int* last) {
    if (exitPage < 0) return false;
    *first = exitPage >= PAGE_SEQUENCE_END ? PAGE_SEQUENCE_END - 1 : exitPage;
    *last = PAGE_SEQUENCE_END - 1;
    return true;
}
