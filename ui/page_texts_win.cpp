// A page's texts in the current language: the frame's caption and button
// captions, the background window's title and the page's own controls.
#include "package/script.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "ui/page_kinds.h"
#include "ui/resource.h"
#include "util/heap.h"

// messagesC number for the controls 1010 to 1013 per page index; -1 keeps
// the caption. Rows 4, 5 and 7 belong to pages without a dialog.
static const signed char kButtonCaptions[WIZARD_PAGE_COUNT][4] = {
    {0, 1, 2, -1}, {0, 1, 2, -1},   {0, 5, 6, -1},   {0, 1, 2, -1},
    {-1, -1, -1, -1}, {-1, -1, -1, -1}, {0, 1, 2, 7}, {-1, -1, -1, -1},
    {0, 1, 2, -1}, {0, 3, 2, -1},   {-1, -1, 2, -1}, {-1, -1, 8, -1},
};

static void SetExpanded(HWND control, const char* text) {
    char* expanded = ExpandVariables(text);
    if (control && expanded) SetWindowTextA(control, expanded);
    MemRelease(expanded);
}

static void CaptionButtons(HWND frame, HWND page, int index) {
    for (int column = 0; column < 4; ++column) {
        int id = IDC_BACK + column;
        HWND control = GetDlgItem(frame, id);
        if (!control) control = GetDlgItem(page, id);
        int number = index < WIZARD_PAGE_COUNT ? kButtonCaptions[index][column] : -1;
        const char* caption = number < 0 ? 0 : MessageText(app.messagesC, number);
        if (control && caption) SetWindowTextA(control, caption);
    }
}

void ApplyPageTexts(HWND page, int index) {
    HWND frame = GetParent(page);
    app.currentPageIndex = index;
    app.currentPageType = app.pages[index].dialogId - app.dialogSetOffset;
    if (app.backgroundEnabled && PageText(index, 0))
        SetWindowTextA(GetParent(frame), PageText(index, 0));
    if (app.currentPageType != PAGE_TYPE_UNINSTALL) {
        if (PageText(index, 0)) SetExpanded(frame, PageText(index, 0));
        CaptionButtons(frame, page, index);
    }
    for (int i = 1; i < 20; ++i) {
        const char* text = PageText(index, i);
        if (text) SetExpanded(GetDlgItem(page, 1000 + i), text);
    }
    // The second set's welcome title is a text of its own, shown as stored.
    const char* title = PageText(index, 7);
    if (app.currentPageType == PAGE_TYPE_WELCOME && app.dialogSetOffset && title)
        SetDlgItemTextA(page, IDC_TITLE, title);
}
