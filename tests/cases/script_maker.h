// Making setup scripts for the tests with the package format's own writer,
// and a fresh application state for each script to be walked into.
#ifndef QM_TESTS_CASES_SCRIPT_MAKER_H
#define QM_TESTS_CASES_SCRIPT_MAKER_H

#include <initializer_list>

#include "package/format.h"
#include "package/record_items.h"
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

// A product record's items with what most cases want.
struct ProductFields : ProductItems {
    ProductFields() : ProductItems() {
        keyName = "acme";
        name = "Acme Writer";
        textFont = "Tahoma,0x112233";
        colorA = COLOR_SPEC_BTNFACE;
        colorB = 0x00FF0000;
        titleFont = "Tahoma,0x445566";
        colorC = COLOR_SPEC_WINDOW;
        options = PRODUCT_BACKGROUND_CAPTION;
        installPath = openAfter = runAfter = "";
        flags = 0;
        moreFlags = PRODUCT_VERIFY_CHECKSUM;
    }
};

// A PRODUCT record; only `keep` bytes of its payload when keep is given.
inline void AddProduct(ByteBuffer& b, const ProductItems& p, DWORD keep = 0xFFFFFFFF) {
    ByteBuffer whole = MakeByteBuffer();
    PutRecord(whole, RECORD_PRODUCT, p);
    DWORD size = whole.size - RECORD_HEAD_SIZE;
    DWORD h = BeginRecord(b, RECORD_PRODUCT);
    PutBytes(b, whole.data + RECORD_HEAD_SIZE, keep < size ? keep : size);
    EndRecord(b, h);
    ReleaseByteBuffer(whole);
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

// Walks a finished script of size bytes into a fresh state; the script
// stays in scriptBuffer (images point into it).
inline void WalkFreshScript(const void* script, DWORD size) {
    FreshScriptState();
    app.scriptBuffer = (BYTE*)MemAlloc(size);
    MemMove(app.scriptBuffer, script, size);
    app.scriptSize = size;
    WalkScript();
}

// Ends the script and walks it into a fresh state; the buffer is released.
inline void WalkFresh(ByteBuffer& b) {
    PutEndRecord(b);
    WalkFreshScript(b.data, b.size);
    ReleaseByteBuffer(b);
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
