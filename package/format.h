// The on-disk format of a setup package and of its setup script: where the
// program header keeps the package's coordinates, the package header, the
// record stream of the script, and a bounded reader and a growable writer
// for the records' payloads. The setup program reads with it, the package
// builder writes with it, so the two cannot drift apart.
//
// The finished setup program:
//
//   [0, P)        the program image. Its first 64 bytes are the ordinary
//                 executable header with four of the words the loader ignores
//                 patched in (all little-endian):
//                   0x12  16 bits  package start P, low word
//                   0x1C  32 bits  script read size: bytes of compressed
//                                  script (P + script size offset + 4 to
//                                  the end of the file)
//                   0x20  16 bits  package start P, high word (0 when the
//                                  program image is below 64 KiB)
//                   0x24  32 bits  Adler-32 of the file from offset 40 on
//                 Everything a checksum must not cover lies below offset 40.
//                 When the program image was signed before the package was
//                 added (quillpack build --sign), its certificate table ends
//                 the image, the image's certificate-table entry and PE
//                 checksum are zeros in the setup program (so that signing
//                 the finished program sees no table in the middle), and
//                   0x28  32 bits  offset of the image's certificate table
//                   0x2C  32 bits  the image's PE checksum
//                 let the installer write the uninstaller back as it was
//                 signed (package/signature.h); both are 0 otherwise.
//   P + 0         32 bits  file table offset (relative to P, normally 12)
//   P + 4         32 bits  script size offset (relative to P; the table ends)
//   P + 8         32 bits  total unpacked size of all files
//   P + 12 ...    the file table (package/file_table.h)
//   P + script size offset      32 bits  unpacked size of the script
//   P + script size offset + 4  the compressed script to the end of file: a
//                 zlib stream that may stop at a sync flush (00 00 FF FF)
//
// The setup script is a stream of records:
//
//   32 bits signed  type; -1 ends the stream (only these 4 bytes are needed)
//   32 bits         payload length L
//   L bytes         payload; the next record follows directly
//
// The types are RecordType below; a record of any other type is skipped.
// Types 1 to 19 are the script's original records, which every reader of
// the format knows. Types from 20 on carry what those cannot say; a reader
// that knows only types 1 to 19 skips them and installs the product without
// that part:
//   20 OBSOLETE  one text: a file or folder that the installation deletes
//                before its files are copied (a wildcard pattern in its
//                last part matches within that one folder)
//   21 SCOPE     one byte of flags; SCOPE_CURRENT_USER installs the product
//                for the current user alone, with no administrator rights:
//                the common folders (<CommonPrograms>, <CommonDesktop> ...)
//                stand for the user's own, the uninstall entry goes under
//                HKEY_CURRENT_USER and file associations under
//                HKEY_CURRENT_USER\Software\Classes. It comes first, before
//                any record whose texts have placeholders expanded at load.
//                A reader that skips it puts the entry, the associations and
//                the shortcuts where it puts a machine product's.
// The items of each type's payload are listed in package/record_items.h.
#ifndef QM_PACKAGE_FORMAT_H
#define QM_PACKAGE_FORMAT_H

#include "state/numbers.h"
#include "util/byte_order.h"
#include "util/platform.h"

// Program header: its size and the fields patched into it.
enum {
    PROGRAM_HEADER_SIZE = 64,
    HEADER_PACKAGE_START_LOW = 0x12,
    HEADER_SCRIPT_READ_SIZE = 0x1C,
    HEADER_PACKAGE_START_HIGH = 0x20,
    HEADER_CHECKSUM = 0x24,
    CHECKSUM_START = 40,  // the checksum covers the file from here on
    HEADER_IMAGE_CERTIFICATE = 0x28,
    HEADER_IMAGE_PE_CHECKSUM = 0x2C,
};

// Package header: three 32-bit words at the package start.
enum {
    PACKAGE_HEADER_SIZE = 12,
    PACKAGE_FILE_TABLE_OFFSET = 0,  // word indexes
    PACKAGE_SCRIPT_SIZE_OFFSET = 1,
    PACKAGE_TOTAL_UNPACKED = 2,
};

enum { RECORD_HEAD_SIZE = 8 };

enum RecordType {
    RECORD_END = -1,
    RECORD_VARIABLE = 1,
    RECORD_PAGES = 2,
    RECORD_LICENSE = 3,
    RECORD_README = 4,
    RECORD_MESSAGE = 5,
    RECORD_LANGUAGES = 6,
    RECORD_GRADIENT = 7,
    RECORD_ACCENT = 8,
    RECORD_PRODUCT = 9,
    RECORD_SHORTCUT = 10,
    RECORD_REGISTRY = 11,
    RECORD_INI = 12,
    RECORD_RUN = 13,
    RECORD_REGISTRATION = 14,
    RECORD_ASSOCIATION = 15,
    RECORD_REQUIREMENTS = 16,
    RECORD_TEXT_ITEM = 17,
    RECORD_IMAGE = 18,
    RECORD_COMPONENT = 19,
    RECORD_OBSOLETE = 20,
    RECORD_SCOPE = 21,
};

// SCOPE: the flags byte.
enum {
    SCOPE_CURRENT_USER = 0x01,
};

enum {
    SCRIPT_PAGE_COUNT = WIZARD_PAGE_COUNT,   // bytes of a PAGES record
    SCRIPT_LANGUAGE_LIMIT = LANGUAGE_SLOTS,  // language ids 0..97
    TABLE_LAST_PAGE = 12,     // MESSAGE tables 0..12 are page texts
    TABLE_SETUP_MESSAGES = 0x60,
    TABLE_ERROR_MESSAGES = 0x70,
    TABLE_CAPTIONS = 0x80,
};

// PRODUCT: the options byte (after the page header colour).
enum {
    PRODUCT_WELCOME_IN_HEADER_COLOR = 0x01,
    PRODUCT_BACKGROUND_CAPTION = 0x02,
};
// PRODUCT: the flags byte.
enum {
    PRODUCT_SECOND_DIALOG_SET = 0x01,
    PRODUCT_GROUP_CHOICE = 0x02,
    PRODUCT_DESKTOP_CHOICE = 0x04,
    PRODUCT_QUICK_LAUNCH_CHOICE = 0x08,
    PRODUCT_RESTART = 0x10,
    PRODUCT_UNINSTALL_SUPPORT = 0x20,
};
// PRODUCT: the more-flags byte (the last one).
enum {
    PRODUCT_NO_MAKER_LINK = 0x01,
    PRODUCT_VERIFY_CHECKSUM = 0x02,
};

// The package's coordinates as the program header holds them.
struct ProgramHeader {
    DWORD packageStart;    // low word at 0x12, high word at 0x20
    DWORD scriptReadSize;  // 0x1C
    DWORD checksum;        // 0x24
};

void ParseProgramHeader(const BYTE* header, ProgramHeader& fields);
// Writes the fields into the first 64 bytes of a program image.
void PatchProgramHeader(BYTE* header, const ProgramHeader& fields);

// Adler-32, the package checksum: running value, bytes, count. Start with 1.
DWORD Adler32Update(DWORD adler, const BYTE* data, DWORD length);
// The Adler-32 of two runs one after the other, from the sum of each and the
// length of the second.
DWORD Adler32Combine(DWORD first, DWORD second, DWORD secondLength);

// A bounded reader over one payload (or any byte range). A read that would
// pass the end fails, sets `failed` and leaves the cursor where it was, so a
// series of reads can be checked once at the end.
struct PayloadCursor {
    const BYTE* data;
    DWORD size;
    DWORD at;
    bool failed;
};

inline PayloadCursor MakeCursor(const BYTE* data, DWORD size) {
    PayloadCursor c = {data, size, 0, false};
    return c;
}
bool ReadU8(PayloadCursor& c, BYTE& v);
bool ReadU16(PayloadCursor& c, WORD& v);
bool ReadU32(PayloadCursor& c, DWORD& v);
// The text at the cursor; null (and failed) when no zero byte ends it
// inside the range.
const char* ReadText(PayloadCursor& c);
// n bytes at the cursor; null (and failed) when fewer remain.
const BYTE* ReadBytes(PayloadCursor& c, DWORD n);
inline DWORD CursorRemaining(const PayloadCursor& c) { return c.size - c.at; }

// One record of a script.
struct ScriptRecord {
    LONG type;
    DWORD length;
    const BYTE* payload;
};

enum RecordStep {
    STEP_RECORD,   // `record` holds the next record
    STEP_END,      // the terminating record was reached
    STEP_DAMAGED,  // the stream runs out before its terminating record
};

// Steps through a script: `at` is the offset of the next record head.
struct ScriptStream {
    const BYTE* data;
    DWORD size;
    DWORD at;
};

inline ScriptStream MakeScriptStream(const BYTE* data, DWORD size) {
    ScriptStream s = {data, size, 0};
    return s;
}
RecordStep NextRecord(ScriptStream& stream, ScriptRecord& record);

// True when the payload carries every item its type needs, each inside the
// payload. Unknown types are always well formed (they are skipped).
bool PayloadIsWellFormed(const ScriptRecord& record);
// True when every record lies inside the script, every payload is well
// formed and a terminating record ends the stream.
bool ScriptIsWellFormed(const BYTE* script, DWORD size);

// A growable byte buffer on the private heap, for writing records. A failed
// allocation sets `failed`; later writes are then ignored.
struct ByteBuffer {
    BYTE* data;
    DWORD size;
    DWORD capacity;
    bool failed;
};

inline ByteBuffer MakeByteBuffer() {
    ByteBuffer b = {0, 0, 0, false};
    return b;
}
void ReleaseByteBuffer(ByteBuffer& b);
void PutU8(ByteBuffer& b, BYTE v);
void PutU16(ByteBuffer& b, WORD v);
void PutU32(ByteBuffer& b, DWORD v);
// The text and its terminating zero (an empty text for null).
void PutText(ByteBuffer& b, const char* s);
void PutBytes(ByteBuffer& b, const void* data, DWORD n);

// A record is opened, its payload put, then closed, which fills in L.
// BeginRecord returns the offset of the record head for EndRecord.
DWORD BeginRecord(ByteBuffer& b, LONG type);
void EndRecord(ByteBuffer& b, DWORD head);
// The terminating record (type -1, length 0).
void PutEndRecord(ByteBuffer& b);

#endif
