// The install worker's expansion of the variable values into each other.
#include "install/variable_passes.h"

#include "package/script.h"
#include "state/app_state.h"
#include "util/heap.h"

static bool AnyValueNamesAVariable() {
    for (int i = 0; i < ListCount(app.variableValues); ++i) {
        const char* value = ListGet(app.variableValues, i);
        if (value && ListContainsAny(app.variableNames, value)) return true;
    }
    return false;
}

// Every value in definition order, each with the values as they stand at
// that moment, so a value changed early in a pass already serves later ones.
static void ExpandOnePass() {
    for (int i = 0; i < ListCount(app.variableValues); ++i) {
        const char* value = ListGet(app.variableValues, i);
        if (!value) continue;
        char* expanded = ExpandVariables(value);
        if (expanded) ListSet(app.variableValues, i, expanded);
        MemRelease(expanded);
    }
}

int ExpandVariableValues() {
    int limit = ListCount(app.variableNames) + 1;
    int passes = 0;
    while (passes < limit && AnyValueNamesAVariable()) {
        ExpandOnePass();
        ++passes;
    }
    return passes;
}
