// Message tables and page texts: per-language string lists read with the
// current language at the moment of use.
#include "state/message_tables.h"

// currentLanguage is an unsigned WORD, so only the upper bound needs checking: the default 9
// selects slot 9, while 98 or above gives no list.
static StringList LanguageList(const StringList* lists) {
    return app.currentLanguage < LANGUAGE_SLOTS ? lists[app.currentLanguage] : 0;
}

const char* MessageText(const MessageTable& table, int number) {
    return ListGet(LanguageList(table), number);
}

const char* PageText(int page, int number) {
    // Indexes 0 to 12 are valid, 12 being the uninstaller's dialog; 13 or a negative page yields
    // null before any list is touched.
    if (page < 0 || page >= PAGE_COUNT) return 0;
    return ListGet(LanguageList(app.pages[page].texts), number);
}

const char* LanguageName(int id) { return ListGet(app.languageNames, id); }

void CreateMessageTables() {
    for (int id = 0; id < LANGUAGE_SLOTS; ++id) {
        ListCreate(app.messagesA[id], LIST_GROWTH);
        ListCreate(app.messagesB[id], LIST_GROWTH);
        ListCreate(app.messagesC[id], LIST_GROWTH);
    }
    // app.pages refers to pageRecords, so CreateOwnedLists gets the page records' lists through
    // this loop: the texts of every language slot, plus runs and registrations.
    for (PageRecord& page : app.pages) {
        for (StringList& texts : page.texts) ListCreate(texts, LIST_GROWTH);
        ListCreate(page.runs, LIST_GROWTH);
        ListCreate(page.registrations, LIST_GROWTH);
    }
}

void DestroyMessageTables() {
    for (int id = 0; id < LANGUAGE_SLOTS; ++id) {
        ListDestroy(app.messagesC[id]);
        ListDestroy(app.messagesA[id]);
        ListDestroy(app.messagesB[id]);
    }
    for (PageRecord& page : app.pages) {
        for (StringList& texts : page.texts) ListDestroy(texts);
        ListDestroy(page.runs);
        ListDestroy(page.registrations);
    }
}
