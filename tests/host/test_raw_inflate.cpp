// The start-up unpacker's inflater against zlib's deflate: every level and
// strategy (stored, fixed and dynamic blocks), then cut, bit-flipped and
// hand-made streams that must be refused without a read or write out of
// bounds (the host tests run under AddressSanitizer).
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "util/raw_inflate.h"

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Deflate(const Bytes& data, int level, int strategy) {
    z_stream z = {};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = out.data();
    z.avail_out = (uInt)out.size();
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

LONG Inflate(const Bytes& stream, Bytes& out) {
    return RawInflate(stream.data(), (DWORD)stream.size(), out.data(), (DWORD)out.size());
}

// Deterministic noise, so that failures repeat.
struct Noise {
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
};

Bytes Text(size_t n) {
    static const char* words[] = {"install ", "folder ", "the ", "setup ", "program ", "file\r\n", "of "};
    Noise noise{7};
    std::string s;
    while (s.size() < n) s += words[(noise.Next() >> 16) % 7];
    return Bytes(s.begin(), s.begin() + n);
}

Bytes Random(size_t n) {
    Noise noise{11};
    Bytes b(n);
    for (BYTE& x : b) x = (BYTE)(noise.Next() >> 24);
    return b;
}

// Program-like: stretches of noise, text and zeros, and repeats of earlier
// stretches near the edge of the 32 KiB window.
Bytes Mixed(size_t n) {
    Bytes b, text = Text(5000), noise = Random(3000);
    Noise pick{3};
    while (b.size() < n) {
        switch (pick.Next() >> 16 & 3) {
        case 0: b.insert(b.end(), text.begin(), text.begin() + (pick.Next() >> 20)); break;
        case 1: b.insert(b.end(), noise.begin(), noise.begin() + (pick.Next() >> 21)); break;
        case 2: b.insert(b.end(), pick.Next() >> 22, 0); break;
        default:
            if (b.size() > 33000) {
                size_t from = b.size() - 32768 + (pick.Next() >> 28);
                Bytes again(b.begin() + from, b.begin() + from + 300);
                b.insert(b.end(), again.begin(), again.end());
            }
        }
    }
    b.resize(n);
    return b;
}

struct Input {
    const char* name;
    Bytes data;
};

std::vector<Input> Inputs() {
    return {{"empty", {}},
            {"one byte", {'x'}},
            {"text", Text(3000)},
            {"run of one byte", Bytes(100000, 0xCC)},
            {"random, beyond one stored block", Random(150000)},
            {"mixed", Mixed(300000)}};
}

const struct {
    int level, strategy;
} kSettings[] = {{0, Z_DEFAULT_STRATEGY}, {1, Z_DEFAULT_STRATEGY}, {6, Z_DEFAULT_STRATEGY},
                 {9, Z_DEFAULT_STRATEGY}, {9, Z_FILTERED},         {9, Z_FIXED},
                 {9, Z_HUFFMAN_ONLY},     {9, Z_RLE}};

}  // namespace

TEST(RawInflate, InflatesWhatZlibDeflates) {
    for (const Input& input : Inputs()) {
        for (auto s : kSettings) {
            SCOPED_TRACE(testing::Message() << input.name << ", level " << s.level << ", strategy "
                                            << s.strategy);
            Bytes stream = Deflate(input.data, s.level, s.strategy);
            Bytes exact(input.data.size()), roomy(input.data.size() + 100);
            ASSERT_EQ(Inflate(stream, exact), (LONG)input.data.size());
            EXPECT_TRUE(exact == input.data);
            ASSERT_EQ(Inflate(stream, roomy), (LONG)input.data.size());
            EXPECT_TRUE(std::equal(input.data.begin(), input.data.end(), roomy.begin()));
            if (!input.data.empty()) {
                Bytes short_(input.data.size() - 1);
                EXPECT_EQ(Inflate(stream, short_), -1);
            }
        }
    }
}

TEST(RawInflate, RefusesCutStreams) {
    Bytes data = Mixed(40000);
    for (auto s : kSettings) {
        Bytes stream = Deflate(data, s.level, s.strategy), out(data.size());
        // The last byte holds the end of the final block: any cut loses it.
        for (size_t cut = 1; cut <= stream.size(); cut += 1 + cut / 8) {
            Bytes part(stream.begin(), stream.end() - cut);
            EXPECT_EQ(Inflate(part, out), -1)
                << "level " << s.level << " strategy " << s.strategy << " cut " << cut;
        }
    }
}

TEST(RawInflate, DamagedStreamsStayInBounds) {
    Bytes data = Mixed(20000);
    Noise noise{5};
    for (auto s : kSettings) {
        Bytes stream = Deflate(data, s.level, s.strategy);
        for (int round = 0; round < 200; ++round) {
            Bytes damaged = stream;
            for (int flips = 0; flips < 3; ++flips) {
                uint32_t bit = noise.Next() % (uint32_t)(damaged.size() * 8);
                damaged[bit / 8] ^= (BYTE)(1 << bit % 8);
            }
            // Sized to the byte: a write past it is AddressSanitizer's to see.
            Bytes out(data.size());
            LONG n = Inflate(damaged, out);
            EXPECT_TRUE(n >= -1 && n <= (LONG)out.size()) << n;
        }
    }
}

namespace {

// Hand-made streams: header fields lowest bit first, Huffman codes highest
// bit first, as the format packs them.
struct BitWriter {
    Bytes bytes;
    int used = 0;
    BitWriter& Bit(int b) {
        if (used % 8 == 0) bytes.push_back(0);
        bytes.back() |= (BYTE)(b << used % 8);
        ++used;
        return *this;
    }
    BitWriter& Value(unsigned v, int n) {
        for (int i = 0; i < n; ++i) Bit(v >> i & 1);
        return *this;
    }
    BitWriter& Code(unsigned code, int n) {
        for (int i = n - 1; i >= 0; --i) Bit(code >> i & 1);
        return *this;
    }
};

// Fixed-code block headers and symbols.
BitWriter FixedBlock() { return BitWriter().Value(1, 1).Value(1, 2); }
BitWriter& Literal(BitWriter& w, int byte) {
    return byte < 144 ? w.Code(0x30 + byte, 8) : w.Code(0x190 + byte - 144, 9);
}
BitWriter& Length3Distance1(BitWriter& w) { return w.Code(1, 7).Code(0, 5); }
BitWriter& EndOfBlock(BitWriter& w) { return w.Code(0, 7); }
// A final dynamic block of 257 literal and 1 distance codes, whose code
// length code has four entries; they follow.
BitWriter Dynamic() { return BitWriter().Value(1, 1).Value(2, 2).Value(0, 14); }

}  // namespace

TEST(RawInflate, HandMadeStreams) {
    BitWriter match = FixedBlock();
    EndOfBlock(Length3Distance1(Literal(match, 'A')));
    BitWriter noHistory = FixedBlock();
    EndOfBlock(Length3Distance1(noHistory));
    BitWriter openEnded = BitWriter().Value(0, 1).Value(1, 2);  // not the final block
    EndOfBlock(Literal(openEnded, 'A'));
    const struct {
        const char* what;
        Bytes stream;
        LONG result;
        std::string output;
    } cases[] = {
        {"a match overlapping its source", match.bytes, 4, "AAAA"},
        {"stored block", {0x01, 0x02, 0x00, 0xFD, 0xFF, 'o', 'k'}, 2, "ok"},
        {"stored block, its length unconfirmed", {0x01, 0x02, 0x00, 0xFD, 0xFE, 'o', 'k'}, -1, ""},
        {"stored block, shorter than it says", {0x01, 0x03, 0x00, 0xFC, 0xFF, 'o', 'k'}, -1, ""},
        {"reserved block type", {0x07}, -1, ""},
        {"a match before the first byte", noHistory.bytes, -1, ""},
        {"no final block", openEnded.bytes, -1, ""},
        {"nothing at all", {}, -1, ""},
        // four code-length codes of one bit each
        {"over-subscribed code", Dynamic().Value(0x249, 12).bytes, -1, ""},
        // code lengths 1 for symbols 16 and 0; the first symbol repeats nothing
        {"repeat of no length", Dynamic().Value(1, 3).Value(0, 6).Value(1, 3).Code(1, 1).Value(0, 2).bytes, -1, ""},
    };
    for (const auto& c : cases) {
        Bytes out(16);
        EXPECT_EQ(Inflate(c.stream, out), c.result) << c.what;
        if (c.result > 0) {
            EXPECT_EQ(std::string(out.begin(), out.begin() + c.result), c.output) << c.what;
        }
    }
}
