// The order of the wizard's pages: which page Next and Back lead to over the
// enabled ones, and whose page actions run when a page is left or when the
// wizard has ended.
#ifndef QM_UI_PAGE_SEQUENCE_H
#define QM_UI_PAGE_SEQUENCE_H

// enabled holds the flags of the wizard pages 0..11. A result of 12 means no
// enabled page follows (the wizard is over).
enum { PAGE_SEQUENCE_END = 12 };

// The first enabled page after page from (from = -1 finds the first page).
int NextEnabledPage(const bool* enabled, int from);
// The nearest enabled page before page from, or -1.
int PreviousEnabledPage(const bool* enabled, int from);

// Pages whose actions run, in index order, as [*first, *last]; false when
// none run. Leaving page left with Next towards page next (< 12): the page
// left and the disabled pages between them. After the wizard's loop with
// exitPage: from exitPage (12 counts as 11) to 11; none for -1.
bool PagesLeftWithNext(int left, int next, int* first, int* last);
bool PagesAfterWizard(int exitPage, int* first, int* last);

#endif
