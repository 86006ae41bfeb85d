// The items of each record's payload, listed once per record type. Each list
// gives the structure a payload decodes into, the decoder that the
// well-formedness check, the interpreter and the builder's inspector share,
// and the encoder that writes the payload, so that a reader and a writer
// cannot disagree about the order or size of an item.
//
// In the lists, an item's C type says how it is stored: `const char*` is a
// text ended by a zero byte, which must lie inside the payload; BYTE, WORD
// and DWORD are little-endian unsigned numbers of 8, 16 and 32 bits; the
// structures below stand for the items of variable size. A "line" is one text
// holding comma-separated fields (double quotes group a field that contains
// commas). Bytes after the last item are ignored. Decoded texts and bytes
// point into the payload.
#ifndef QM_PACKAGE_RECORD_ITEMS_H
#define QM_PACKAGE_RECORD_ITEMS_H

#include "package/format.h"

// SCRIPT_PAGE_COUNT bytes, one per page: the page is shown when non-zero.
struct PageSwitches {
    const BYTE* shown;
};
// u32 n, then n bytes.
struct SizedBytes {
    DWORD size;
    const BYTE* data;
};
// u32 count, then count texts, one after the other from `first`; `bytes`
// covers them with their zero bytes.
struct TextRun {
    DWORD count;
    const char* first;
    DWORD bytes;
};
// 16-bit numbers up to the end of the payload, which they must fill exactly.
struct WordRun {
    DWORD count;
    const BYTE* data;
};

inline WORD WordAt(const WordRun& run, DWORD i) { return LoadWord16(run.data + 2 * i); }
// The text that follows `text` in a run.
inline const char* NextText(const char* text) {
    while (*text) ++text;
    return text + 1;
}

#define QM_ITEM_MEMBER(type, name) type name;

// VARIABLE: name (e.g. "%InstallPath%") and value. Folder placeholders in
// the value are expanded at load.
#define QM_VARIABLE_ITEMS(X) \
    X(const char*, name)     \
    X(const char*, value)
struct VariableItems {
    QM_VARIABLE_ITEMS(QM_ITEM_MEMBER)
};

// PAGES: page 0..11 is shown when its byte is non-zero (0 language,
// 1 welcome, 2 licence, 3 readme, 6 destination, 8 Start Menu, 9 ready,
// 10 installing, 11 finish; 4, 5 and 7 have no dialog).
#define QM_PAGES_ITEMS(X) X(PageSwitches, pages)
struct PagesItems {
    QM_PAGES_ITEMS(QM_ITEM_MEMBER)
};

// One text: LICENSE and README (the page's text), SHORTCUT (stored as
// written), REGISTRY, INI, ASSOCIATION and TEXT_ITEM lines, OBSOLETE (a
// path, not split into fields), and
//   RUN: program or "open", file or arguments, working folder, page (-1 at
//     uninstall, 0 at start-up, 1..12 when leaving page - 1; empty: 11),
//     wait (empty: 1), once (empty: 1), show mode (empty: 0);
//   REGISTRATION: library, function, argument 1, argument 2, page (as for
//     RUN), once (empty: 1), result meaning failure (empty: none).
#define QM_LINE_ITEMS(X) X(const char*, text)
struct LineItems {
    QM_LINE_ITEMS(QM_ITEM_MEMBER)
};

// MESSAGE: language id (0..97), table, number, text. Table 0..12: text
// `number` of that page (0 = caption, i = control 1000 + i); 0x60 setup
// messages, 0x70 error messages, 0x80 button captions.
#define QM_MESSAGE_ITEMS(X)  \
    X(WORD, language)        \
    X(BYTE, table)           \
    X(BYTE, number)          \
    X(const char*, text)
struct MessageItems {
    QM_MESSAGE_ITEMS(QM_ITEM_MEMBER)
};

// LANGUAGES: auto-select (pick the user's language when listed), then the
// language ids; the first id is the default.
#define QM_LANGUAGES_ITEMS(X) \
    X(BYTE, autoSelect)       \
    X(WordRun, ids)
struct LanguagesItems {
    QM_LANGUAGES_ITEMS(QM_ITEM_MEMBER)
};

// GRADIENT: from and to, each 0x00RRGGBB (red in bits 16-23). Turns the
// background window on.
#define QM_GRADIENT_ITEMS(X) \
    X(DWORD, from)           \
    X(DWORD, to)
struct GradientItems {
    QM_GRADIENT_ITEMS(QM_ITEM_MEMBER)
};

// ACCENT: a Windows colour (red in the low byte).
#define QM_ACCENT_ITEMS(X) X(DWORD, colour)
struct AccentItems {
    QM_ACCENT_ITEMS(QM_ITEM_MEMBER)
};

// PRODUCT. The font lines are "face,0xRRGGBB" (empty face: default). The
// three colours are colour specifications: bit 25 = system window colour,
// bit 24 = system button-face colour, else a Windows colour (red in the low
// byte): colorA is the page body's, colorB the frame strip's, colorC the
// page header's. The install path default is "ROOT,key,value name" (ROOT =
// HKCR HKCU HKLM HKU HKPD HKCC HKDD; may be empty); the files to open and
// to run after installing may be empty. Bits of options, flags and
// moreFlags: PRODUCT_* in package/format.h.
#define QM_PRODUCT_ITEMS(X)          \
    X(const char*, keyName)          \
    X(const char*, name)             \
    X(const char*, textFont)         \
    X(DWORD, colorA)                 \
    X(DWORD, colorB)                 \
    X(const char*, titleFont)        \
    X(DWORD, colorC)                 \
    X(BYTE, options)                 \
    X(const char*, installPath)      \
    X(const char*, openAfter)        \
    X(const char*, runAfter)         \
    X(BYTE, flags)                   \
    X(BYTE, moreFlags)
struct ProductItems {
    QM_PRODUCT_ITEMS(QM_ITEM_MEMBER)
};

// REQUIREMENTS: the lowest versions of Windows, DirectX, Internet Explorer,
// Access and .NET (each may be empty), and whether administrator rights are
// required.
#define QM_REQUIREMENTS_ITEMS(X) \
    X(const char*, windows)      \
    X(const char*, directX)      \
    X(const char*, ie)           \
    X(const char*, access)       \
    X(const char*, dotNet)       \
    X(BYTE, admin)
struct RequirementsItems {
    QM_REQUIREMENTS_ITEMS(QM_ITEM_MEMBER)
};

// IMAGE: a BMP file (starting "BM", 14-byte file header, 40-byte
// BITMAPINFOHEADER, colour table, pixels) and its placement line.
#define QM_IMAGE_ITEMS(X)   \
    X(SizedBytes, bitmap)   \
    X(const char*, placement)
struct ImageItems {
    QM_IMAGE_ITEMS(QM_ITEM_MEMBER)
};

// COMPONENT: name and condition lines.
#define QM_COMPONENT_ITEMS(X) \
    X(const char*, name)      \
    X(TextRun, conditions)
struct ComponentItems {
    QM_COMPONENT_ITEMS(QM_ITEM_MEMBER)
};

// SCOPE: flags, SCOPE_* in package/format.h.
#define QM_SCOPE_ITEMS(X) X(BYTE, flags)
struct ScopeItems {
    QM_SCOPE_ITEMS(QM_ITEM_MEMBER)
};

// The items of one record; which member holds them follows from its type.
union RecordItems {
    VariableItems variable;
    PagesItems pages;
    LineItems line;
    MessageItems message;
    LanguagesItems languages;
    GradientItems gradient;
    AccentItems accent;
    ProductItems product;
    RequirementsItems requirements;
    ImageItems image;
    ComponentItems component;
    ScopeItems scope;
};

// Fills the member of `items` that the record's type uses. False when the
// payload lacks an item or an item does not fit inside it; a record of a
// type this program does not know has no items and decodes to true.
bool DecodeRecord(const ScriptRecord& record, RecordItems& items);

// Writes a whole record of `type` with these items.
void PutRecord(ByteBuffer& b, LONG type, const VariableItems& items);
void PutRecord(ByteBuffer& b, LONG type, const PagesItems& items);
void PutRecord(ByteBuffer& b, LONG type, const LineItems& items);
void PutRecord(ByteBuffer& b, LONG type, const MessageItems& items);
void PutRecord(ByteBuffer& b, LONG type, const LanguagesItems& items);
void PutRecord(ByteBuffer& b, LONG type, const GradientItems& items);
void PutRecord(ByteBuffer& b, LONG type, const AccentItems& items);
void PutRecord(ByteBuffer& b, LONG type, const ProductItems& items);
void PutRecord(ByteBuffer& b, LONG type, const RequirementsItems& items);
void PutRecord(ByteBuffer& b, LONG type, const ImageItems& items);
void PutRecord(ByteBuffer& b, LONG type, const ComponentItems& items);
void PutRecord(ByteBuffer& b, LONG type, const ScopeItems& items);

#endif
