// Decoding and encoding record payloads, both derived from the item lists
// in record_items.h: one reader and one writer per kind of item, applied to
// each list in its order. Reads go through the bounded payload cursor, so a
// damaged payload fails instead of being read past its end.
#include "package/record_items.h"

static void ReadItem(PayloadCursor& c, const char*& v) { v = ReadText(c); }
static void ReadItem(PayloadCursor& c, BYTE& v) { ReadU8(c, v); }
static void ReadItem(PayloadCursor& c, WORD& v) { ReadU16(c, v); }
static void ReadItem(PayloadCursor& c, DWORD& v) { ReadU32(c, v); }
static void ReadItem(PayloadCursor& c, PageSwitches& v) { v.shown = ReadBytes(c, SCRIPT_PAGE_COUNT); }

// The size starts at 0 so that a failed length read leaves no stale size to pass on to ReadBytes.
static void ReadItem(PayloadCursor& c, SizedBytes& v) {
    v.size = 0;
    ReadU32(c, v.size);
    v.data = ReadBytes(c, v.size);
}

static void ReadItem(PayloadCursor& c, TextRun& v) {
    v.count = 0;
    ReadU32(c, v.count);
    // Each text takes at least its zero byte, which bounds the loop.
    if (v.count > CursorRemaining(c)) c.failed = true;
    DWORD start = c.at;
    v.first = (const char*)c.data + start;
    for (DWORD i = 0; i < v.count && !c.failed; ++i) ReadText(c);
    // bytes spans every text of the run, so the writer can copy the whole run back in one
    // PutBytes.
    v.bytes = c.at - start;
}

// Takes everything left in the payload, so a word run only fits as the last item of its list. With
// 7 bytes left the read fails, and count would be 3.
static void ReadItem(PayloadCursor& c, WordRun& v) {
    DWORD left = CursorRemaining(c);
    if (left % 2) c.failed = true;
    v.count = left / 2;
    v.data = ReadBytes(c, left);
}

static void PutItem(ByteBuffer& b, const char* v) { PutText(b, v); }
static void PutItem(ByteBuffer& b, BYTE v) { PutU8(b, v); }
static void PutItem(ByteBuffer& b, WORD v) { PutU16(b, v); }
static void PutItem(ByteBuffer& b, DWORD v) { PutU32(b, v); }
static void PutItem(ByteBuffer& b, const PageSwitches& v) { PutBytes(b, v.shown, SCRIPT_PAGE_COUNT); }

static void PutItem(ByteBuffer& b, const SizedBytes& v) {
    PutU32(b, v.size);
    PutBytes(b, v.data, v.size);
}

// count is written as given; nothing here checks that bytes really holds that many texts.
static void PutItem(ByteBuffer& b, const TextRun& v) {
    PutU32(b, v.count);
    PutBytes(b, v.first, v.bytes);
}

static void PutItem(ByteBuffer& b, const WordRun& v) { PutBytes(b, v.data, 2 * v.count); }

// The LIST macros call these once per (type, name) pair, which ties the payload order to the list
// order.
#define QM_READ_ITEM(type, name) ReadItem(c, items.name);
#define QM_PUT_ITEM(type, name) PutItem(b, items.name);

// A reader of the payload and a writer of the whole record for one list.
#define QM_RECORD_CODEC(Items, LIST)                               \
    static void ReadItems(PayloadCursor& c, Items& items) {        \
        LIST(QM_READ_ITEM)                                         \
    }                                                              \
    void PutRecord(ByteBuffer& b, LONG type, const Items& items) { \
        DWORD head = BeginRecord(b, type);                         \
        LIST(QM_PUT_ITEM)                                          \
        EndRecord(b, head);                                        \
    }

// Each line defines a ReadItems overload for DecodeRecord and a public PutRecord for the builder.
QM_RECORD_CODEC(VariableItems, QM_VARIABLE_ITEMS)
QM_RECORD_CODEC(PagesItems, QM_PAGES_ITEMS)
QM_RECORD_CODEC(LineItems, QM_LINE_ITEMS)
QM_RECORD_CODEC(MessageItems, QM_MESSAGE_ITEMS)
QM_RECORD_CODEC(LanguagesItems, QM_LANGUAGES_ITEMS)
QM_RECORD_CODEC(GradientItems, QM_GRADIENT_ITEMS)
QM_RECORD_CODEC(AccentItems, QM_ACCENT_ITEMS)
QM_RECORD_CODEC(ProductItems, QM_PRODUCT_ITEMS)
QM_RECORD_CODEC(RequirementsItems, QM_REQUIREMENTS_ITEMS)
QM_RECORD_CODEC(ImageItems, QM_IMAGE_ITEMS)
QM_RECORD_CODEC(ComponentItems, QM_COMPONENT_ITEMS)
QM_RECORD_CODEC(ScopeItems, QM_SCOPE_ITEMS)

bool DecodeRecord(const ScriptRecord& record, RecordItems& items) {
    // The cursor is bounded by the record's own length, so no item can be read from the next
    // record.
    PayloadCursor c = MakeCursor(record.payload, record.length);
    switch (record.type) {
    case RECORD_VARIABLE: ReadItems(c, items.variable); break;
    case RECORD_PAGES: ReadItems(c, items.pages); break;
    case RECORD_MESSAGE: ReadItems(c, items.message); break;
    case RECORD_LANGUAGES: ReadItems(c, items.languages); break;
    case RECORD_GRADIENT: ReadItems(c, items.gradient); break;
    case RECORD_ACCENT: ReadItems(c, items.accent); break;
    case RECORD_PRODUCT: ReadItems(c, items.product); break;
    case RECORD_REQUIREMENTS: ReadItems(c, items.requirements); break;
    case RECORD_IMAGE: ReadItems(c, items.image); break;
    case RECORD_COMPONENT: ReadItems(c, items.component); break;
    case RECORD_SCOPE: ReadItems(c, items.scope); break;
    case RECORD_LICENSE:
    case RECORD_README:
    case RECORD_SHORTCUT:
    case RECORD_REGISTRY:
    case RECORD_INI:
    case RECORD_RUN:
    case RECORD_REGISTRATION:
    case RECORD_ASSOCIATION:
    case RECORD_TEXT_ITEM:
    // All of these types share the LineItems layout.
    case RECORD_OBSOLETE: ReadItems(c, items.line); break;
    // Unknown types decode as success with no items filled in, matching PayloadIsWellFormed.
    default: break;
    }
    // Bytes left over after the last item are not counted as a failure.
    return !c.failed;
}
