// Page actions: the run and registration entries attached to a wizard page
// (or to the start of the run), executed front to back when the page is left.
#include "install/launch.h"
#include "package/script.h"
#include "state/app_state.h"
#include "ui/wizard.h"
#include "util/heap.h"
#include "util/text.h"

enum { ENTRY_FIELDS = 6 };

// One stored entry, expanded and split into its six fields. The fields are
// private copies: a program that is waited for or a library function may let
// windows repaint, and painting splits lines of its own on this thread.
struct ActionEntry {
    char* field[ENTRY_FIELDS];
};

static bool ReadEntry(const char* stored, ActionEntry& entry) {
    char* expanded = ExpandVariables(stored);
    if (!expanded) return false;
    SplitFields(expanded, true);
    MemRelease(expanded);
    bool complete = true;
    for (int i = 0; i < ENTRY_FIELDS; ++i) {
        entry.field[i] = StrDuplicate(Field(i));
        complete = complete && entry.field[i];
    }
    return complete;
}

static void ReleaseEntry(ActionEntry& entry) {
    for (char* field : entry.field) MemRelease(field);
}

static LONG NumberOr(const char* field, LONG empty) { return *field ? ReadNumber(field) : empty; }

// Fields: program (or "open"), parameters, working folder, wait, once, show mode.
static void RunEntry(const ActionEntry& e, int* position, StringList runs) {
    LaunchProgram(e.field[0], e.field[1], e.field[2], NumberOr(e.field[3], 1) != 0,
                  NumberOr(e.field[4], 1) != 0, NumberOr(e.field[5], 0), position, runs);
}

// Fields: library, function, argument 1, argument 2, once, error value.
static void RegisterEntry(const ActionEntry& e, int* position, StringList registrations) {
    CallLibraryFunction(e.field[0], e.field[1], e.field[2], e.field[3],
                        NumberOr(e.field[4], 1) != 0, e.field[5], position, registrations);
}

typedef void (*EntryAction)(const ActionEntry& entry, int* position, StringList list);

// The action may remove the entry it ran and step the index back, so the next
// round lands on the entry that moved into its place.
static void RunList(StringList list, EntryAction action) {
    for (int i = 0; i < ListCount(list); ++i) {
        ActionEntry entry = {};
        if (ReadEntry(ListGet(list, i), entry)) action(entry, &i, list);
        ReleaseEntry(entry);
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
