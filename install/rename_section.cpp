// Short-name test and insertion into the "[Rename]" section of wininit.ini.
#include "install/rename_section.h"

#include "util/heap.h"
#include "util/text.h"

static const char kRenameHeader[] = "[Rename]";

bool IsShortFileName(const char* name) {
    const char* dot = FindChar(name, '.', -1, true);
    size_t length = StrLength(name);
    if (!dot) return length <= 8;
    return dot - name <= 8 && length - (size_t)(dot - name) - 1 <= 3;
}

char* RenameLine(const char* left, const char* right) { return Join("\r\n", left, "=", right); }

static DWORD Append(char* content, DWORD size, const char* text, DWORD length) {
    MemMove(content + size, text, length);
    return size + length;
}

DWORD InsertRenameLine(char* content, DWORD oldSize, const char* line, DWORD lineLength) {
    const char* header = FindPattern(content, kRenameHeader, (int)oldSize, false);
    if (!header) {
        DWORD size = oldSize;
        // A line break before the header when other sections come first, and
        // also after text that does not end its last line (the header would
        // otherwise become part of that line).
        bool otherSections = FindChar(content, '[', (int)oldSize, true) != 0;
        bool openLine = oldSize && content[oldSize - 1] != '\n';
        if (otherSections || openLine) size = Append(content, size, "\r\n", 2);
        size = Append(content, size, kRenameHeader, sizeof kRenameHeader - 1);
        return Append(content, size, line, lineLength);
    }
    DWORD headerEnd = (DWORD)(header - content) + sizeof kRenameHeader - 1;
    const char* next = FindChar(content + headerEnd, '[', (int)(oldSize - headerEnd), true);
    DWORD at = next ? (DWORD)(next - content) : oldSize;
    while (at >= headerEnd + 2 && content[at - 2] == '\r' && content[at - 1] == '\n') at -= 2;
    MemMove(content + at + lineLength, content + at, oldSize - at);
    MemMove(content + at, line, lineLength);
    return oldSize + lineLength;
}
