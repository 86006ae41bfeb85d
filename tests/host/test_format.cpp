// The package format's header fields, Adler-32, the bounded payload reader,
// the record writer and the well-formedness test of a script.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "package/format.h"
#include "util/heap.h"

namespace {

// Copies the buffer's bytes out so the buffer can be released while the copy is still in use.
std::vector<BYTE> Bytes(const ByteBuffer& b) { return std::vector<BYTE>(b.data, b.data + b.size); }

// A script with one record of every type the tests need, then the end.
ByteBuffer SampleScript() {
    // Each BeginRecord handle goes to its own EndRecord; PutEndRecord closes the script after the
    // three records.
    ByteBuffer b = MakeByteBuffer();
    DWORD h = BeginRecord(b, RECORD_VARIABLE);
    PutText(b, "%InstallPath%");
    PutText(b, "C:\\App");
    EndRecord(b, h);
    h = BeginRecord(b, RECORD_LANGUAGES);
    // A one-byte item then two 16-bit language ids, 5 payload bytes, which WriterAndStreamAgree
    // checks.
    PutU8(b, 1);
    PutU16(b, 9);
    PutU16(b, 7);
    EndRecord(b, h);
    h = BeginRecord(b, RECORD_COMPONENT);
    PutText(b, "Docs");
    // A count of 2 followed by that many texts; PayloadsMustHoldTheirItems refuses a count that
    // its texts do not fill.
    PutU32(b, 2);
    PutText(b, "a");
    PutText(b, "b");
    EndRecord(b, h);
    PutEndRecord(b);
    return b;
}

}  // namespace

// The package start 0x00031234 is split into its low word, little-endian at 0x12, and its high
// word at 0x20; parsing joins them again and keeps the script size and checksum.
TEST(Format, ProgramHeaderCarriesBothWordsOfThePackageStart) {
    BYTE header[PROGRAM_HEADER_SIZE] = {'M', 'Z'};
    PatchProgramHeader(header, {0x00031234, 777, 0xDEADBEEF});
    EXPECT_EQ(header[0x12], 0x34);
    EXPECT_EQ(header[0x13], 0x12);
    EXPECT_EQ(header[0x20], 0x03);
    EXPECT_EQ(header[0x21], 0x00);
    ProgramHeader f;
    ParseProgramHeader(header, f);
    EXPECT_EQ(f.packageStart, 0x00031234u);
    EXPECT_EQ(f.scriptReadSize, 777u);
    EXPECT_EQ(f.checksum, 0xDEADBEEFu);
    // Every patched byte lies below the checksummed range.
    EXPECT_LE(HEADER_CHECKSUM + 4, CHECKSUM_START);
}

// Adler32Update seeded with 1 must equal zlib's adler32, once over the whole buffer and chained
// over 512-byte pieces, the last of them 160 bytes.
TEST(Format, Adler32MatchesZlibInPiecesAndWhole) {
    std::vector<BYTE> data(100000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = (BYTE)(i * 2654435761u >> 13);
    data[500] = 0xFF;
    uLong expected = adler32(adler32(0, 0, 0), data.data(), (uInt)data.size());
    EXPECT_EQ(Adler32Update(1, data.data(), (DWORD)data.size()), expected);
    // Nothing to read gives 1, the Adler-32 starting value, even from a start of 0.
    DWORD running = Adler32Update(0, 0, 0);
    EXPECT_EQ(running, 1u);
    for (size_t at = 0; at < data.size(); at += 512) {
        DWORD n = (DWORD)std::min<size_t>(512, data.size() - at);
        running = Adler32Update(running, data.data() + at, n);
    }
    EXPECT_EQ(running, expected);
    // Runs of 0xFF grow both sums fastest, so 20000 of them press the reduction modulo 65521.
    std::vector<BYTE> ones(20000, 0xFF);
    EXPECT_EQ(Adler32Update(1, ones.data(), (DWORD)ones.size()),
              adler32(1, ones.data(), (uInt)ones.size()));
}

// The least run of n bytes of 0xFF after which Adler-32's sum (0: a, 1: b)
// equals want: runs whose sums sit on the edges of the modulus.
DWORD RunOfFFWithSum(int which, DWORD want) {
    // Replays the Adler-32 sums over 0xFF bytes from a = 1, b = 0; a result of 0 means no run
    // below 300000 bytes reaches want, which the ASSERT_GT on each source length catches.
    unsigned long long a = 1, b = 0;
    for (DWORD n = 1; n < 300000; ++n) {
        a = (a + 255) % 65521;
        b = (b + a) % 65521;
        if ((which ? b : a) == want) return n;
    }
    return 0;
}

TEST(Format, Adler32CombineMatchesOnePass) {
    std::vector<BYTE> random(300000);
    uint32_t seed = 12345;
    // A fixed seed makes the pseudo-random bytes the same on every run.
    for (BYTE& x : random) x = (BYTE)((seed = seed * 1103515245u + 12345u) >> 16);
    std::vector<BYTE> ff(300000, 0xFF), zero(300000, 0);
    struct { const char* what; const std::vector<BYTE>* data; DWORD length; } sources[] = {
        {"random", &random, 300000}, {"0xFF", &ff, 300000}, {"zero", &zero, 300000},
        // The first part's sums on the modulus edges: a = 0, a = 65520, b = 0, b = 65520.
        {"a=0", &ff, RunOfFFWithSum(0, 0)},     {"a=65520", &ff, RunOfFFWithSum(0, 65520)},
        {"b=0", &ff, RunOfFFWithSum(1, 0)},     {"b=65520", &ff, RunOfFFWithSum(1, 65520)},
    };
    // Part lengths at and around 65521, the Adler-32 modulus, and 131042, twice it, so a part's
    // length crosses the modulus.
    const DWORD cuts[] = {0, 1, 2, 5552, 65519, 65520, 65521, 65522, 131042, 131043};
    for (auto& source : sources) {
        ASSERT_GT(source.length, 0u) << source.what;
        const BYTE* d = source.data->data();
        DWORD whole = Adler32Update(1, d, source.length);
        ASSERT_EQ(whole, adler32(1, d, source.length)) << source.what;
        for (DWORD cut : cuts) {
            // The cut from the front and from the back: each length on each side.
            for (DWORD first : {cut, source.length > cut ? source.length - cut : 0}) {
                if (first > source.length) continue;
                DWORD a = Adler32Update(1, d, first), b = Adler32Update(1, d + first, source.length - first);
                // The third argument is the second part's length, here source.length - first.
                EXPECT_EQ(Adler32Combine(a, b, source.length - first), whole)
                    << source.what << ", first part " << first << " of " << source.length;
            }
        }
    }
    // An empty part on either side leaves the other's sum.
    DWORD some = Adler32Update(1, random.data(), 1000);
    // An empty second part has sum 1 and length 0.
    EXPECT_EQ(Adler32Combine(some, 1, 0), some);
    EXPECT_EQ(Adler32Combine(1, some, 1000), some);
}

TEST(Format, CursorNeverReadsPastItsRange) {
    const BYTE data[] = {1, 2, 3, 'a', 'b'};
    // Reads take little-endian values: bytes 2 and 3 give 0x0302.
    PayloadCursor c = MakeCursor(data, sizeof data);
    BYTE b = 0;
    WORD w = 0;
    DWORD d = 0;
    EXPECT_TRUE(ReadU8(c, b));
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(ReadU16(c, w));
    EXPECT_EQ(w, 0x0302);
    EXPECT_FALSE(ReadU32(c, d));  // only two bytes left
    EXPECT_TRUE(c.failed);
    // A failed read leaves the cursor where it stood, at 3, and marks it failed.
    EXPECT_EQ(c.at, 3u);
    PayloadCursor t = MakeCursor(data + 3, 2);
    EXPECT_EQ(ReadText(t), nullptr);  // "ab" has no terminator inside
    EXPECT_TRUE(t.failed);
}

// Reading SampleScript back gives its three records in order, then STEP_END.
TEST(Format, WriterAndStreamAgree) {
    ByteBuffer b = SampleScript();
    ASSERT_FALSE(b.failed);
    ScriptStream s = MakeScriptStream(b.data, b.size);
    ScriptRecord r;
    ASSERT_EQ(NextRecord(s, r), STEP_RECORD);
    EXPECT_EQ(r.type, RECORD_VARIABLE);
    PayloadCursor c = MakeCursor(r.payload, r.length);
    EXPECT_STREQ(ReadText(c), "%InstallPath%");
    EXPECT_STREQ(ReadText(c), "C:\\App");
    // No bytes are left, so the payload held exactly its two texts.
    EXPECT_EQ(CursorRemaining(c), 0u);
    ASSERT_EQ(NextRecord(s, r), STEP_RECORD);
    EXPECT_EQ(r.type, RECORD_LANGUAGES);
    EXPECT_EQ(r.length, 5u);
    ASSERT_EQ(NextRecord(s, r), STEP_RECORD);
    EXPECT_EQ(r.type, RECORD_COMPONENT);
    EXPECT_EQ(NextRecord(s, r), STEP_END);
    EXPECT_TRUE(ScriptIsWellFormed(b.data, b.size));
    ReleaseByteBuffer(b);
}

TEST(Format, EveryCutOfAScriptIsDamaged) {
    ByteBuffer b = SampleScript();
    std::vector<BYTE> whole = Bytes(b);
    ReleaseByteBuffer(b);
    // The terminating record needs only its type, so 4 bytes before the end
    // is the first complete cut.
    for (size_t n = 0; n + 4 < whole.size(); ++n) {
        // Every prefix short of the final 4 bytes must be refused, the empty one included.
        std::vector<BYTE> cut(whole.begin(), whole.begin() + n);
        EXPECT_FALSE(ScriptIsWellFormed(cut.data(), (DWORD)cut.size())) << n;
    }
    EXPECT_TRUE(ScriptIsWellFormed(whole.data(), (DWORD)whole.size() - 4));
}

// A payload checked on its own against its record type, with the expected verdict.
struct PayloadCase {
    LONG type;
    std::vector<BYTE> payload;
    bool wellFormed;
};

TEST(Format, PayloadsMustHoldTheirItems) {
    // Each case builds its record directly, without a stream: one byte more than {0, 9, 0} is
    // refused, a component count must be filled by the texts after it, huge counts are refused,
    // and the unknown types 42 and 0 pass whatever they hold.
    const PayloadCase cases[] = {
        {RECORD_VARIABLE, {'a', 0, 'b', 0}, true},
        {RECORD_VARIABLE, {'a', 0, 'b'}, false},
        {RECORD_PAGES, std::vector<BYTE>(12, 1), true},
        {RECORD_PAGES, std::vector<BYTE>(11, 1), false},
        {RECORD_MESSAGE, {9, 0, 0x60, 3, 'x', 0}, true},
        {RECORD_MESSAGE, {9, 0, 0x60, 3}, false},
        {RECORD_LANGUAGES, {0, 9, 0}, true},
        {RECORD_LANGUAGES, {0}, true},
        {RECORD_LANGUAGES, {}, false},
        {RECORD_LANGUAGES, {0, 9, 0, 7}, false},
        {RECORD_GRADIENT, std::vector<BYTE>(10), true},
        {RECORD_GRADIENT, std::vector<BYTE>(7), false},
        {RECORD_ACCENT, std::vector<BYTE>(3), false},
        {RECORD_REQUIREMENTS, {0, 0, 0, 0, 0, 1}, true},
        {RECORD_REQUIREMENTS, {0, 0, 0, 0, 0}, false},
        {RECORD_IMAGE, {2, 0, 0, 0, 'B', 'M', 0}, true},
        {RECORD_IMAGE, {3, 0, 0, 0, 'B', 'M', 0}, false},
        {RECORD_IMAGE, {0xFF, 0xFF, 0xFF, 0xFF, 0}, false},
        {RECORD_COMPONENT, {'c', 0, 1, 0, 0, 0, 'x', 0}, true},
        {RECORD_COMPONENT, {'c', 0, 2, 0, 0, 0, 'x', 0}, false},
        {RECORD_COMPONENT, {'c', 0, 0xFF, 0xFF, 0xFF, 0xFF}, false},
        {RECORD_SHORTCUT, {'s'}, false},
        {42, {}, true},
        {0, {1, 2, 3}, true},
    };
    for (const PayloadCase& pc : cases) {
        ScriptRecord r{pc.type, (DWORD)pc.payload.size(), pc.payload.data()};
        EXPECT_EQ(PayloadIsWellFormed(r), pc.wellFormed) << "type " << pc.type << " size "
                                                          << pc.payload.size();
    }
}

// Builds a product payload item by item; every shorter length must be refused, so each item, down
// to the last byte, is required.
TEST(Format, ProductPayloadNeedsEveryItem) {
    ByteBuffer b = MakeByteBuffer();
    PutText(b, "app");
    PutText(b, "App");
    PutText(b, "Tahoma,0x000000");
    PutU32(b, 0);
    PutU32(b, 0);
    PutText(b, ",0x112233");
    PutU32(b, 0);
    PutU8(b, 3);
    PutText(b, "HKLM,Software\\App,Path");
    PutText(b, "");
    PutText(b, "");
    PutU8(b, 0x21);
    PutU8(b, 2);
    std::vector<BYTE> whole = Bytes(b);
    ReleaseByteBuffer(b);
    ScriptRecord r{RECORD_PRODUCT, (DWORD)whole.size(), whole.data()};
    EXPECT_TRUE(PayloadIsWellFormed(r));
    for (DWORD n = 0; n < whole.size(); ++n) {
        r.length = n;
        EXPECT_FALSE(PayloadIsWellFormed(r)) << n;
    }
}
