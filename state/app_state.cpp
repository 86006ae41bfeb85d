// The one application-state record.
#include "state/app_state.h"

#include <new>

PageRecord pageRecords[PAGE_COUNT];
MessageTable setupMessages, errorMessages, controlCaptions;

constinit AppState app;

void ResetAppState() {
    for (PageRecord& page : pageRecords) page = PageRecord();
    for (int id = 0; id < LANGUAGE_SLOTS; ++id)
        setupMessages[id] = errorMessages[id] = controlCaptions[id] = 0;
    app.~AppState();
    new (&app) AppState();
}
