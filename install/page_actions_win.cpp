// Page actions: the run and registration entries attached to a wizard page
// (or to the start of the run), executed front to back when the page is left.
#include "install/page_actions.h"

#include "install/launch.h"
#include "package/script.h"
#include "state/app_state.h"
#include "util/heap.h"
#include "util/text.h"

enum { ENTRY_FIELDS = 6 };

// One stored entry, expanded and split into its six fields, as private
// copies (the actions call out).
static bool ReadEntry(const char* stored, FieldCopies& entry) {
    char* expanded = ExpandVariables(stored);
    if (!expanded) return false;
    SplitFields(expanded, true);
    MemRelease(expanded);
    return CopyFields(entry, ENTRY_FIELDS);
}

static LONG NumberOr(const char* field, LONG empty) { return *field ? ReadNumber(field) : empty; }

// Fields: program (or "open"), parameters, working folder, wait, once, show mode.
static void RunEntry(const FieldCopies& e, int* position, StringList runs) {
    LaunchProgram(e.item[0], e.item[1], e.item[2], NumberOr(e.item[3], 1) != 0,
                  NumberOr(e.item[4], 1) != 0, NumberOr(e.item[5], 0), position, runs);
}

// Fields: library, function, argument 1, argument 2, once, error value.
static void RegisterEntry(const FieldCopies& e, int* position, StringList registrations) {
    CallLibraryFunction(e.item[0], e.item[1], e.item[2], e.item[3],
                        NumberOr(e.item[4], 1) != 0, e.item[5], position, registrations);
}

typedef void (*EntryAction)(const FieldCopies& entry, int* position, StringList list);

// The action may remove the entry it ran and step the index back, so the next
// round lands on the entry that moved into its place.
static void RunList(StringList list, EntryAction action) {
    for (int i = 0; i < ListCount(list); ++i) {
        FieldCopies entry = {};
        if (ReadEntry(ListGet(list, i), entry)) action(entry, &i, list);
        ReleaseFieldCopies(entry);
    }
}

void RunActionLists(StringList runs, StringList registrations) {
    RunList(runs, RunEntry);
    RunList(registrations, RegisterEntry);
}

void RunPageActions(int page) {
    if (page < 0 || page >= PAGE_COUNT) return;
    RunActionLists(app.pages[page].runs, app.pages[page].registrations);
}
