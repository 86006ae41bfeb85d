// Reading and writing the package's header fields and the script's records.
// Every read is checked against the end of its range before it happens: the
// bytes come from a file that may be damaged or made by someone else.
#include "package/format.h"

#include "package/record_items.h"
#include "util/heap.h"

void ParseProgramHeader(const BYTE* header, ProgramHeader& fields) {
    fields.packageStart = (DWORD)LoadWord16(header + HEADER_PACKAGE_START_LOW) |
                          (DWORD)LoadWord16(header + HEADER_PACKAGE_START_HIGH) << 16;
    fields.scriptReadSize = LoadWord32(header + HEADER_SCRIPT_READ_SIZE);
    fields.checksum = LoadWord32(header + HEADER_CHECKSUM);
}

void PatchProgramHeader(BYTE* header, const ProgramHeader& fields) {
    StoreWord16(header + HEADER_PACKAGE_START_LOW, (WORD)fields.packageStart);
    StoreWord16(header + HEADER_PACKAGE_START_HIGH, (WORD)(fields.packageStart >> 16));
    StoreWord32(header + HEADER_SCRIPT_READ_SIZE, fields.scriptReadSize);
    StoreWord32(header + HEADER_CHECKSUM, fields.checksum);
}

// The sums are reduced only every 5552 bytes: the largest run after which
// the second sum still fits 32 bits.
DWORD Adler32Update(DWORD adler, const BYTE* data, DWORD length) {
    const DWORD base = 65521;
    if (!data) return 1;
    DWORD a = adler & 0xFFFF, b = adler >> 16;
    while (length) {
        DWORD run = length < 5552 ? length : 5552;
        length -= run;
        while (run >= 8) {
            a += data[0]; b += a;
            a += data[1]; b += a;
            a += data[2]; b += a;
            a += data[3]; b += a;
            a += data[4]; b += a;
            a += data[5]; b += a;
            a += data[6]; b += a;
            a += data[7]; b += a;
            data += 8;
            run -= 8;
        }
        while (run--) {
            a += *data++;
            b += a;
        }
        a %= base;
        b %= base;
    }
    return b << 16 | a;
}

// Joining two runs: the second run's sums started from a = 1, b = 0; from
// the first run's a its every a is a1 - 1 higher, which adds n * (a1 - 1)
// to its b. Every term is below the modulus, so the sums fit 32 bits.
DWORD Adler32Combine(DWORD first, DWORD second, DWORD secondLength) {
    const DWORD base = 65521;
    DWORD n = secondLength % base, a1 = first & 0xFFFF;
    DWORD a = a1 + (second & 0xFFFF) + base - 1;
    DWORD b = n * a1 % base + (first >> 16) + (second >> 16) + base - n;
    return b % base << 16 | a % base;
}

// ---- Reading payloads ------------------------------------------------------

const BYTE* ReadBytes(PayloadCursor& c, DWORD n) {
    if (c.failed || n > c.size - c.at) {
        c.failed = true;
        return 0;
    }
    const BYTE* p = c.data + c.at;
    c.at += n;
    return p;
}

bool ReadU8(PayloadCursor& c, BYTE& v) {
    const BYTE* p = ReadBytes(c, 1);
    if (p) v = p[0];
    return p != 0;
}

bool ReadU16(PayloadCursor& c, WORD& v) {
    const BYTE* p = ReadBytes(c, 2);
    if (p) v = LoadWord16(p);
    return p != 0;
}

bool ReadU32(PayloadCursor& c, DWORD& v) {
    const BYTE* p = ReadBytes(c, 4);
    if (p) v = LoadWord32(p);
    return p != 0;
}

const char* ReadText(PayloadCursor& c) {
    if (c.failed) return 0;
    for (DWORD i = c.at; i < c.size; ++i) {
        if (c.data[i] == 0) {
            const char* s = (const char*)c.data + c.at;
            c.at = i + 1;
            return s;
        }
    }
    c.failed = true;
    return 0;
}

// ---- Walking the record stream --------------------------------------------

RecordStep NextRecord(ScriptStream& stream, ScriptRecord& record) {
    DWORD left = stream.at <= stream.size ? stream.size - stream.at : 0;
    if (left < 4) return STEP_DAMAGED;
    const BYTE* head = stream.data + stream.at;
    record.type = (LONG)LoadWord32(head);
    if (record.type == RECORD_END) return STEP_END;
    if (left < RECORD_HEAD_SIZE) return STEP_DAMAGED;
    record.length = LoadWord32(head + 4);
    if (record.length > left - RECORD_HEAD_SIZE) return STEP_DAMAGED;
    record.payload = head + RECORD_HEAD_SIZE;
    stream.at += RECORD_HEAD_SIZE + record.length;
    return STEP_RECORD;
}

bool PayloadIsWellFormed(const ScriptRecord& record) {
    RecordItems items;
    return DecodeRecord(record, items);
}

bool ScriptIsWellFormed(const BYTE* script, DWORD size) {
    if (!script) return false;
    ScriptStream stream = MakeScriptStream(script, size);
    ScriptRecord record;
    for (;;) {
        RecordStep step = NextRecord(stream, record);
        if (step == STEP_END) return true;
        if (step == STEP_DAMAGED || !PayloadIsWellFormed(record)) return false;
    }
}

// ---- Writing ---------------------------------------------------------------

void ReleaseByteBuffer(ByteBuffer& b) {
    MemRelease(b.data);
    b = MakeByteBuffer();
}

// Room for n more bytes; false (and failed) when the buffer cannot grow.
static bool Reserve(ByteBuffer& b, DWORD n) {
    if (b.failed) return false;
    if (n > 0x7FFFFFFF - b.size) {
        b.failed = true;
        return false;
    }
    if (b.size + n <= b.capacity) return true;
    DWORD want = b.capacity ? b.capacity : 256;
    while (want < b.size + n) want = want > 0x3FFFFFFF ? 0x7FFFFFFF : want * 2;
    BYTE* grown = (BYTE*)MemResize(b.data, want);
    if (!grown) {
        b.failed = true;
        return false;
    }
    b.data = grown;
    b.capacity = want;
    return true;
}

void PutBytes(ByteBuffer& b, const void* data, DWORD n) {
    if (!n || !Reserve(b, n)) return;
    MemMove(b.data + b.size, data, n);
    b.size += n;
}

void PutU8(ByteBuffer& b, BYTE v) { PutBytes(b, &v, 1); }

void PutU16(ByteBuffer& b, WORD v) {
    BYTE p[2];
    StoreWord16(p, v);
    PutBytes(b, p, 2);
}

void PutU32(ByteBuffer& b, DWORD v) {
    BYTE p[4];
    StoreWord32(p, v);
    PutBytes(b, p, 4);
}

void PutText(ByteBuffer& b, const char* s) {
    PutBytes(b, s ? s : "", (DWORD)StrLength(s) + 1);
}

DWORD BeginRecord(ByteBuffer& b, LONG type) {
    DWORD head = b.size;
    PutU32(b, (DWORD)type);
    PutU32(b, 0);
    return head;
}

void EndRecord(ByteBuffer& b, DWORD head) {
    if (b.failed || head > b.size || b.size - head < RECORD_HEAD_SIZE) return;
    StoreWord32(b.data + head + 4, b.size - head - RECORD_HEAD_SIZE);
}

void PutEndRecord(ByteBuffer& b) {
    PutU32(b, (DWORD)RECORD_END);
    PutU32(b, 0);
}
