// Script variables: two parallel lists of names and values, looked up and
// expanded ignoring case. The pages and the install worker set them while
// they run; the consumers of stored entries expand them at the moment of use.
#include "package/script.h"

#include "state/app_state.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

static int FindVariable(const char* name) {
    if (!name) return -1;
    int n = ListCount(app.variableNames);
    for (int i = 0; i < n; ++i)
        if (CompareText(ListGet(app.variableNames, i), name, false) == 0) return i;
    return -1;
}

// One replace-all per variable: the search resumes behind each inserted
// value, so a value holding its own name (or any other) cannot make the
// expansion run on.
char* ExpandVariables(const char* text) {
    if (!text) return 0;
    char* expanded = StrDuplicate(text);
    int n = ListCount(app.variableNames);
    for (int i = 0; i < n && expanded; ++i) {
        const char* name = ListGet(app.variableNames, i);
        if (!name || !*name) continue;
        const char* value = ListGet(app.variableValues, i);
        char* next = ReplaceAll(expanded, name, value ? value : "", false);
        MemRelease(expanded);
        expanded = next;
    }
    return expanded;
}

const char* GetVariable(const char* name) {
    int i = FindVariable(name);
    return i < 0 ? 0 : ListGet(app.variableValues, i);
}

bool SetVariable(const char* name, const char* value) {
    int i = FindVariable(name);
    if (i >= 0) return ListSet(app.variableValues, i, value);
    // Both lists grow together, so a name never loses its value's index.
    int at = ListAppend(app.variableNames, name);
    if (at < 0) return false;
    if (!ListSet(app.variableValues, at, value)) {
        ListRemove(app.variableNames, at);
        return false;
    }
    return true;
}
