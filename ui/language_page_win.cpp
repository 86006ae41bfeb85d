// The language page: the script's languages by name; choosing one re-texts
// the page and the frame at once and every text shown afterwards.
#include "state/app_state.h"
#include "state/message_tables.h"
#include "ui/page_kinds.h"
#include "ui/resource.h"

void InitLanguagePage(HWND page) {
    HWND combo = GetDlgItem(page, IDC_COMBO);
    SetFocus(combo);
    for (int i = 0; i < ArrayCount(app.languages); ++i) {
        // Language ids are stored in the array as pointer-sized values and narrowed back to WORD
        // here.
        WORD id = (WORD)(UINT_PTR)PtrArrayGet(app.languages, i);
        const char* name = LanguageName(id);
        LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)(name ? name : ""));
        // Each item's data keeps its id, so a selection maps back to a language whatever position
        // the item took.
        SendMessageA(combo, CB_SETITEMDATA, item, id);
    }
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    // Selects the item of the current language and records its index. If none matches, nothing is
    // selected and languageSelection stays as it was.
    for (int item = 0; item < count; ++item) {
        if ((WORD)SendMessageA(combo, CB_GETITEMDATA, item, 0) != app.currentLanguage) continue;
        app.languageSelection = item;
        SendMessageA(combo, CB_SETCURSEL, item, 0);
    }
}

void LanguageCommand(HWND page, WORD id, WORD notification) {
    if (id != IDC_COMBO || notification != CBN_SELCHANGE) return;
    HWND combo = GetDlgItem(page, IDC_COMBO);
    LONG item = (LONG)SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Reselecting the same item does nothing. Otherwise the selection and language change before
    // the page is asked to re-text itself, with the current page index as lParam.
    if (item == app.languageSelection) return;
    app.languageSelection = item;
    app.currentLanguage = (WORD)SendMessageA(combo, CB_GETITEMDATA, item, 0);
    SendMessageA(page, WM_QM_RETEXT, 0, app.currentPageIndex);
}
