// Building and reading the lines of the installation log.
#include "install/log_format.h"

#include "state/app_state.h"
#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

// The static_assert below ties LOG_HEADER_LENGTH to this literal: 27 characters plus the
// terminating zero, so the array holds the text exactly.
const char kLogHeaderLine[LOG_HEADER_LENGTH + 1] = "=== Quillmount log file ===";
static_assert(sizeof "=== Quillmount log file ===" == LOG_HEADER_LENGTH + 1, "header length");

// Writes value in base 10 or 16 (upper-case digits) into out, which holds at
// least 11 bytes; yields out.
static char* FormatUnsigned(char* out, DWORD value, DWORD base) {
    // A 32-bit value needs at most 10 decimal or 8 hexadecimal digits, so 12 bytes leave room.
    char digits[12];
    int n = 0;
    // The loop runs at least once, so zero still yields the single digit "0".
    do {
        DWORD d = value % base;
        // Digits above 9 become letters; for example, d = 11 in base 16 gives 'A' + 1 = 'B'.
        digits[n++] = (char)(d < 10 ? '0' + d : 'A' + d - 10);
        value /= base;
    } while (value);
    // Digits come out least significant first and are copied back reversed; for example, 1234
    // collects "4321" and writes "1234".
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
    return out;
}

char* BuildLogLine(const char* prefix, const char* path) {
    // For example, prefix "b" with path C:\x gives b,"C:\x" and a line feed; a null path gives "b"
    // and the line feed.
    if (!path) return Join(prefix, "\n");
    return Join(prefix, ",\"", path, "\"\n");
}

char* ValueLinePrefix(const char* rootText, const char* key, const char* valueName) {
    // Only the value name goes through Quote; the root text and key are joined as given, and the
    // quoted copy is released once Join has built the line.
    char* name = Quote(valueName);
    char* prefix = Join("c,", rootText, ",\"", key, "\",", name);
    MemRelease(name);
    return prefix;
}

char* KeyLinePrefix(DWORD rootNumber) {
    char number[12];
    // A root number of 2 gives "e,2".
    return Join("e,", FormatUnsigned(number, rootNumber, 10));
}

char* KeyTreeLine(DWORD rootNumber, const char* key) {
    char number[12];
    // For example, root 2 and key Software\Q give e,2,"Software\Q",1.
    return Join("e,", FormatUnsigned(number, rootNumber, 10), ",\"", key, "\",1");
}

char* EntryLine(char kind, const char* entry) {
    // A kind of 'd' gives the head "d,".
    char head[3] = {kind, ',', 0};
    return Join(head, entry);
}

// Appends "0x" and value in upper-case hexadecimal, then a comma.
static char* AppendHex(char* end, DWORD value) {
    *end++ = '0';
    *end++ = 'x';
    // FormatUnsigned ends the digits with a zero; StrLength moves end onto that zero, which the
    // comma then overwrites.
    FormatUnsigned(end, value, 16);
    end += StrLength(end);
    *end++ = ',';
    return end;
}

// A face name: at most its field's 31 characters, terminated or not.
static char* AppendFace(char* end, const char* face) {
    // Counting stops at 31 characters even without a terminator, so a full face field is never
    // read past its size.
    size_t n = 0;
    while (n < FONT_FACE_SIZE - 1 && face[n]) ++n;
    MemMove(end, face, n);
    end += n;
    *end++ = ',';
    return end;
}

char* FormatAppearanceLine() {
    // Seven numbers of at most 10 characters and two faces of at most 31.
    char* line = (char*)MemAlloc(7 * 11 + 2 * FONT_FACE_SIZE + 8);
    // Allocation failure yields null and no line.
    if (!line) return 0;
    char* end = line;
    *end++ = app.dialogSetOffset ? '1' : '0';
    *end++ = ',';
    // The field order here must match the indices 1 to 8 that ReadAppearanceLine reads.
    end = AppendHex(end, app.accentColor);
    end = AppendHex(end, app.colorC);
    end = AppendHex(end, app.colorA);
    end = AppendHex(end, app.colorB);
    end = AppendFace(end, app.titleFontFace);
    end = AppendHex(end, app.titleColor);
    end = AppendFace(end, app.textFontFace);
    end = AppendHex(end, app.textColor);
    // Every append ends with a comma, so the last one becomes the string's end.
    end[-1] = 0;  // the last comma
    return line;
}

static void CopyFace(char* face, const char* text) {
    size_t n = StrLength(text);
    // A longer name keeps its first 31 characters, and the face always ends with a zero.
    if (n > FONT_FACE_SIZE - 1) n = FONT_FACE_SIZE - 1;
    MemMove(face, text, n);
    face[n] = 0;
}

void ReadAppearanceLine(const char* line) {
    SplitFields(line, true);
    app.dialogSetOffset = Field(0)[0] == '0' ? 0 : 20;
    app.accentColor = (COLORREF)FieldNumber(1);
    app.colorC = (DWORD)FieldNumber(2);
    app.colorA = (DWORD)FieldNumber(3);
    app.colorB = (DWORD)FieldNumber(4);
    CopyFace(app.titleFontFace, Field(5));
    app.titleColor = (COLORREF)FieldNumber(6);
    CopyFace(app.textFontFace, Field(7));
    app.textColor = (COLORREF)FieldNumber(8);
}

char* CutLogLine(char** at) {
    char* line = *at;
    // Without a line feed, null is returned and *at stays where it was.
    char* end = (char*)FindChar(line, '\n', -1, true);
    if (!end) return 0;
    *end = 0;
    *at = end + 1;
    // The line is cut in place, so the buffer must be writable and the result points into it.
    return line;
}

bool CutHeaderOfProduct(char** at, const char* keyName) {
    const char* header = CutLogLine(at);
    // The second line, the product name, is cut but never compared.
    if (!header || CompareText(header, kLogHeaderLine, true) != 0 || !CutLogLine(at)) return false;
    const char* key = CutLogLine(at);
    // A null keyName never matches; the fourth line, the appearance line, is cut unread, which
    // leaves *at on the first action line.
    return key && keyName && CompareText(key, keyName, false) == 0 && CutLogLine(at);
}
