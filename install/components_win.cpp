// Component conditions. The only kind known is File,M,path|path...: it holds
// when one of the paths exists (M not 0) or one of them is missing (M = 0).
// Conditions of other kinds leave the group as it is.
#include "install/components.h"

#include "package/script.h"
#include "state/app_state.h"
#include "util/charcase.h"
#include "util/disk.h"
#include "util/heap.h"
#include "util/text.h"

static bool FileConditionHolds(bool wantExisting, char* alternatives) {
    char* cursor = 0;
    for (char* path = NextToken(alternatives, "|", &cursor); path; path = NextToken(0, "|", &cursor))
        if (PathExists(path) == wantExisting) return true;
    return false;
}

static bool ConditionHolds(const char* condition) {
    char* line = ExpandVariables(condition);
    SplitFields(line ? line : "", true);
    MemRelease(line);
    if (CompareText(Field(0), "File", false) != 0) return true;
    bool wantExisting = ReadNumber(Field(1)) != 0;
    char* alternatives = StrDuplicate(Field(2));
    bool holds = alternatives && FileConditionHolds(wantExisting, alternatives);
    MemRelease(alternatives);
    return holds;
}

void EvaluateComponentConditions() {
    for (int i = 0; i < ArrayCount(app.componentGroups); ++i) {
        ComponentGroup* group = (ComponentGroup*)RecArrayItem(app.componentGroups, i);
        if (!group) continue;
        for (int c = 0; c < ListCount(group->conditions); ++c) {
            const char* condition = ListGet(group->conditions, c);
            if (condition && !ConditionHolds(condition)) group->enabled = 0;
        }
    }
}
