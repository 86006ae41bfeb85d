// The field splitter: a comma-separated line into this thread's list of 15
// fields, optionally honouring double quotes (a doubled quote inside quotes is
// one quote); and private copies of fields.
#include "util/heap.h"
#include "util/text.h"
#include "util/thread_texts.h"

static bool IsBlank(char c) { return c >= 1 && c <= 32; }

// Splits off the field at *scan; true when a comma ended it and more follow.
static bool TakeField(char*& scan, bool honourQuotes, StringList fields, int index) {
    while (IsBlank(*scan)) ++scan;
    char* field = scan;
    bool more;
    if (honourQuotes && *scan == '"') {
        // Inside quotes a doubled quote stands for one, so a value may begin
        // with a quote; a single quote closes the field.
        field = ++scan;
        char* out = scan;
        while (*scan && !(*scan == '"' && scan[1] != '"')) {
            if (*scan == '"') ++scan;
            *out++ = *scan++;
        }
        char* comma = *scan ? FindChar(scan + 1, ',', -1, true) : 0;
        *out = 0;
        more = comma != 0;
        scan = comma ? comma + 1 : 0;
    } else {
        char* comma = FindChar(scan, ',', -1, true);
        more = comma != 0;
        if (comma) {
            *comma = 0;
            for (char* end = comma; end > field && IsBlank(end[-1]); --end) end[-1] = 0;
            scan = comma + 1;
        }
    }
    ListSet(fields, index, field);
    return more;
}

void SplitFields(const char* line, bool honourQuotes) {
    ThreadTexts* own = CurrentThreadTexts();
    if (!own || !line) return;
    char* copy = StrDuplicate(line);
    if (!copy) return;
    char* scan = copy;
    int index = 0;
    while (TakeField(scan, honourQuotes, own->fields, index) && ++index < FIELD_COUNT) {
    }
    while (++index < FIELD_COUNT) ListSet(own->fields, index, "");
    MemRelease(copy);
}

const char* Field(int i) {
    ThreadTexts* own = CurrentThreadTexts();
    const char* field = own ? ListGet(own->fields, i) : 0;
    return field ? field : "";
}

bool CopyFields(FieldCopies& copies, int count) {
    bool complete = true;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        copies.item[i] = i < count ? StrDuplicate(Field(i)) : 0;
        complete = complete && (i >= count || copies.item[i]);
    }
    return complete;
}

void ReleaseFieldCopies(FieldCopies& copies) {
    for (char*& item : copies.item) {
        MemRelease(item);
        item = 0;
    }
}
