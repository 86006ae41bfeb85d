// The one application-state record, and the creation and release of what it
// owns on the private heap.
#include "state/app_state.h"

#include <new>

#include "state/message_tables.h"
#include "util/heap.h"

PageRecord pageRecords[PAGE_COUNT];
MessageTable setupMessages, errorMessages, controlCaptions;

constinit AppState app;

// The lists as tables of members: a loop over a table is smaller in the
// program than a call per field.
#define QM_MEMBER(field) &AppState::field,
static constexpr char* AppState::*kOwnedTexts[] = {QM_OWNED_TEXTS(QM_MEMBER)};
static constexpr StringList AppState::*kOwnedLists[] = {QM_OWNED_LISTS(QM_MEMBER)};
#undef QM_MEMBER

void CreateOwnedLists() {
    for (StringList AppState::*list : kOwnedLists) ListCreate(app.*list, LIST_GROWTH);
    app.images = RecArrayCreate(sizeof(ImageRecord), RECORD_GROWTH);
    app.componentGroups = RecArrayCreate(sizeof(ComponentGroup), RECORD_GROWTH);
    CreateMessageTables();
}

static void ReleaseComponentGroups() {
    for (int i = 0; i < ArrayCount(app.componentGroups); ++i) {
        ComponentGroup* group = (ComponentGroup*)RecArrayItem(app.componentGroups, i);
        MemRelease(group->name);
        group->name = 0;
        ListDestroy(group->conditions);
    }
    RecArrayDestroy(app.componentGroups);
    app.componentGroups = 0;
}

void ReleaseOwnedFields() {
    RecArrayDestroy(app.images);
    app.images = 0;
    PtrArrayDestroy(app.languages);
    app.languages = 0;
    DestroyMessageTables();
#define QM_RELEASE_BLOCK(field) MemRelease(app.field), app.field = 0;
    QM_OWNED_BLOCKS(QM_RELEASE_BLOCK)
#undef QM_RELEASE_BLOCK
    for (char* AppState::*text : kOwnedTexts) {
        MemRelease(app.*text);
        app.*text = 0;
    }
    ReleaseComponentGroups();
    for (StringList AppState::*list : kOwnedLists) ListDestroy(app.*list);
}

void SetExitCode(DWORD code) { app.exitCode = code; }

void ResetAppState() {
    for (PageRecord& page : pageRecords) page = PageRecord();
    for (int id = 0; id < LANGUAGE_SLOTS; ++id)
        setupMessages[id] = errorMessages[id] = controlCaptions[id] = 0;
    app.~AppState();
    new (&app) AppState();
}
