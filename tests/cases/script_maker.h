// Making setup scripts for the tests with the package format's own writer,
// and a fresh application state for each script to be walked into.
#ifndef QM_TESTS_CASES_SCRIPT_MAKER_H
#define QM_TESTS_CASES_SCRIPT_MAKER_H

#include <initializer_list>

#include "package/format.h"
#include "package/script.h"
#include "state/app_state.h"
#include "state/message_tables.h"
#include "util/heap.h"

// Releases what FreshScriptState made and the script put into it, as
// shutdown does.
inline void ReleaseScriptState() {
    ReleaseOwnedFields();
    ResetAppState();
}

// Every list and array of the state, created empty as start-up does (after
// what an earlier case left is released).
inline void FreshScriptState() {
    ReleaseScriptState();
    CreateOwnedLists();
    app.languages = PtrArrayCreate(10);
}

inline void AddTextRecord(ByteBuffer& b, LONG type, const char* text) {
    DWORD h = BeginRecord(b, type);
    PutText(b, text);
    EndRecord(b, h);
}

inline void AddVariable(ByteBuffer& b, const char* name, const char* value) {
    DWORD h = BeginRecord(b, RECORD_VARIABLE);
    PutText(b, name);
    PutText(b, value);
    EndRecord(b, h);
}

inline void AddMessage(ByteBuffer& b, WORD language, BYTE table, BYTE number, const char* text) {
    DWORD h = BeginRecord(b, RECORD_MESSAGE);
    PutU16(b, language);
    PutU8(b, table);
    PutU8(b, number);
    PutText(b, text);
    EndRecord(b, h);
}

inline void AddLanguages(ByteBuffer& b, BYTE autoSelect, std::initializer_list<WORD> ids) {
    DWORD h = BeginRecord(b, RECORD_LANGUAGES);
    PutU8(b, autoSelect);
    for (WORD id : ids) PutU16(b, id);
    EndRecord(b, h);
}

inline void AddPages(ByteBuffer& b, std::initializer_list<int> shown) {
    BYTE flags[SCRIPT_PAGE_COUNT] = {};
    for (int i : shown) flags[i] = 1;
    DWORD h = BeginRecord(b, RECORD_PAGES);
    PutBytes(b, flags, SCRIPT_PAGE_COUNT);
    EndRecord(b, h);
}

inline void AddWords(ByteBuffer& b, LONG type, std::initializer_list<DWORD> words) {
    DWORD h = BeginRecord(b, type);
    for (DWORD w : words) PutU32(b, w);
    EndRecord(b, h);
}

struct ProductFields {
    const char* keyName = "acme";
    const char* name = "Acme Writer";
    const char* textFont = "Tahoma,0x112233";
    DWORD colorA = COLOR_SPEC_BTNFACE;
    DWORD colorB = 0x00FF0000;
    const char* titleFont = "Tahoma,0x445566";
    DWORD colorC = COLOR_SPEC_WINDOW;
    BYTE options = PRODUCT_BACKGROUND_CAPTION;
    const char* installPath = "";
    const char* openAfter = "";
    const char* runAfter = "";
    BYTE flags = 0;
    BYTE moreFlags = PRODUCT_VERIFY_CHECKSUM;
};

// All items of a PRODUCT record; `keep` bytes of it when keep is given.
inline void AddProduct(ByteBuffer& b, const ProductFields& p, DWORD keep = 0xFFFFFFFF) {
    ByteBuffer items = MakeByteBuffer();
    PutText(items, p.keyName);
    PutText(items, p.name);
    PutText(items, p.textFont);
    PutU32(items, p.colorA);
    PutU32(items, p.colorB);
    PutText(items, p.titleFont);
    PutU32(items, p.colorC);
    PutU8(items, p.options);
    PutText(items, p.installPath);
    PutText(items, p.openAfter);
    PutText(items, p.runAfter);
    PutU8(items, p.flags);
    PutU8(items, p.moreFlags);
    DWORD h = BeginRecord(b, RECORD_PRODUCT);
    PutBytes(b, items.data, keep < items.size ? keep : items.size);
    EndRecord(b, h);
    ReleaseByteBuffer(items);
}

inline void AddRequirements(ByteBuffer& b, std::initializer_list<const char*> texts, BYTE admin) {
    DWORD h = BeginRecord(b, RECORD_REQUIREMENTS);
    for (const char* t : texts) PutText(b, t);
    PutU8(b, admin);
    EndRecord(b, h);
}

inline void AddImage(ByteBuffer& b, const BYTE* bmp, DWORD n, const char* placement) {
    DWORD h = BeginRecord(b, RECORD_IMAGE);
    PutU32(b, n);
    PutBytes(b, bmp, n);
    PutText(b, placement);
    EndRecord(b, h);
}

inline void AddComponent(ByteBuffer& b, const char* name, std::initializer_list<const char*> lines) {
    DWORD h = BeginRecord(b, RECORD_COMPONENT);
    PutText(b, name);
    PutU32(b, (DWORD)lines.size());
    for (const char* l : lines) PutText(b, l);
    EndRecord(b, h);
}

// Ends the script and walks it into a fresh state. The script stays in
// scriptBuffer (images point into it); the buffer is released.
inline void WalkFresh(ByteBuffer& b) {
    PutEndRecord(b);
    FreshScriptState();
    app.scriptBuffer = (BYTE*)MemAlloc(b.size);
    MemMove(app.scriptBuffer, b.data, b.size);
    app.scriptSize = b.size;
    ReleaseByteBuffer(b);
    WalkScript();
}

// Walks a script whose product record takes the install-path default from
// the registry line `line`, with the script's own "%InstallPath%" defined
// before or after that record.
inline void WalkInstallPathDefault(const char* line, bool definedBefore) {
    ByteBuffer b = MakeByteBuffer();
    if (definedBefore) AddVariable(b, "%InstallPath%", "C:\\Program Files\\Acme");
    ProductFields p;
    p.installPath = line;
    AddProduct(b, p);
    if (!definedBefore) AddVariable(b, "%InstallPath%", "C:\\Program Files\\Acme");
    WalkFresh(b);
}

// The 16-bit language ids of the languages array.
inline int LanguageAt(int i) { return (int)(size_t)PtrArrayGet(app.languages, i); }

#endif
