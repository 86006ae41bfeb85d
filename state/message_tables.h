// Look-ups in the per-language message tables and page texts, always with the
// language current at the moment of use.
#ifndef QM_STATE_MESSAGE_TABLES_H
#define QM_STATE_MESSAGE_TABLES_H

#include "state/app_state.h"

// Null when the language's list or the item does not exist.
const char* MessageText(const MessageTable& table, int number);
const char* PageText(int page, int number);
const char* LanguageName(int id);
// The same look-ups with "" for none, for message boxes.
inline const char* MessageOrEmpty(const MessageTable& t, int n) {
    const char* s = MessageText(t, n);
    return s ? s : "";
}

// Creating and destroying the tables and page records (stage 0, shutdown).
void CreateMessageTables();
void DestroyMessageTables();

#endif
