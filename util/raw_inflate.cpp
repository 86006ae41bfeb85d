// Raw deflate streams: stored, fixed-code and dynamic-code blocks. Codes are
// decoded one bit at a time against the count of codes of each length: slow
// next to table lookups, but a few hundred bytes of code, and the unpacker
// inflates the program only once per start. Every read past the input and
// every write or back reference past the output is refused.
#include "util/raw_inflate.h"

namespace {

enum { MAX_BITS = 15, LITERALS = 288, DISTANCES = 30, END_OF_BLOCK = 256 };

struct Bits {
    const BYTE* in;
    DWORD size, at;
    DWORD held;     // bits read ahead, lowest first
    int count;      // how many of them
    bool overrun;   // a read past the end supplied zeros
};

// The next n bits (n <= 16), first bit lowest.
DWORD Take(Bits& b, int n) {
    while (b.count < n) {
        DWORD next = 0;
        if (b.at < b.size)
            next = b.in[b.at++];
        else
            b.overrun = true;
        b.held |= next << b.count;
        b.count += 8;
    }
    DWORD v = b.held & ((1u << n) - 1);
    b.held >>= n;
    b.count -= n;
    return v;
}

// A canonical code: how many codes each length has, and the symbols in code
// order. That is all the format transmits, and all decoding needs.
struct Code {
    WORD count[MAX_BITS + 1];
    WORD symbol[LITERALS];
};

// False for an over-subscribed set of lengths; an incomplete one is kept
// (a lone distance code is legal) and fails only if a missing code is read.
bool Build(Code& c, const BYTE* lengths, int n) {
    for (int i = 0; i <= MAX_BITS; ++i) c.count[i] = 0;
    for (int s = 0; s < n; ++s) c.count[lengths[s]]++;
    c.count[0] = 0;
    int left = 1;
    WORD next[MAX_BITS + 1];
    next[1] = 0;
    for (int len = 1; len <= MAX_BITS; ++len) {
        left = 2 * left - c.count[len];
        if (left < 0) return false;
        if (len < MAX_BITS) next[len + 1] = (WORD)(next[len] + c.count[len]);
    }
    for (int s = 0; s < n; ++s)
        if (lengths[s]) c.symbol[next[lengths[s]]++] = (WORD)s;
    return true;
}

// Codes of one length are consecutive numbers, starting where the shorter
// lengths' codes, shifted left, end; -1 for a code the set lacks.
int Decode(Bits& b, const Code& c) {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= MAX_BITS; ++len) {
        code |= (int)Take(b, 1);
        int n = c.count[len];
        if (code - first < n) return c.symbol[index + code - first];
        index += n;
        first = (first + n) << 1;
        code <<= 1;
    }
    return -1;
}

struct Output {
    BYTE* out;
    DWORD cap, at;
};

// Length and distance bases grow by powers of two in groups of four (two for
// distances); computed here rather than carried as tables.
struct Bases {
    WORD length[29], distance[DISTANCES];
    BYTE lengthExtra[29], distanceExtra[DISTANCES];
};

void MakeBases(Bases& t) {
    DWORD length = 3, distance = 1;
    for (int i = 0; i < 29; ++i) {
        t.lengthExtra[i] = (BYTE)(i < 8 ? 0 : (i - 4) >> 2);
        t.length[i] = (WORD)length;
        length += 1u << t.lengthExtra[i];
    }
    t.length[28] = 258;  // the longest match has a code of its own
    t.lengthExtra[28] = 0;
    for (int i = 0; i < DISTANCES; ++i) {
        t.distanceExtra[i] = (BYTE)(i < 4 ? 0 : (i - 2) >> 1);
        t.distance[i] = (WORD)distance;
        distance += 1u << t.distanceExtra[i];
    }
}

bool Symbols(Bits& b, Output& o, const Code& literals, const Code& distances, const Bases& t) {
    for (;;) {
        int s = Decode(b, literals);
        if (s < 0 || b.overrun) return false;
        if (s < END_OF_BLOCK) {
            if (o.at == o.cap) return false;
            o.out[o.at++] = (BYTE)s;
            continue;
        }
        if (s == END_OF_BLOCK) return true;
        s -= END_OF_BLOCK + 1;
        if (s >= 29) return false;
        DWORD length = t.length[s] + Take(b, t.lengthExtra[s]);
        int d = Decode(b, distances);
        if (d < 0 || d >= DISTANCES) return false;
        DWORD distance = t.distance[d] + Take(b, t.distanceExtra[d]);
        if (distance > o.at || length > o.cap - o.at) return false;
        // Byte by byte: source and target overlap when distance < length.
        for (DWORD i = 0; i < length; ++i, ++o.at) o.out[o.at] = o.out[o.at - distance];
    }
}

bool Stored(Bits& b, Output& o) {
    Take(b, b.count & 7);  // to the byte boundary
    DWORD length = Take(b, 16), check = Take(b, 16);
    if ((length ^ 0xFFFF) != check || length > o.cap - o.at) return false;
    for (DWORD i = 0; i < length; ++i) o.out[o.at++] = (BYTE)Take(b, 8);
    return !b.overrun;
}

bool Fixed(Code& literals, Code& distances) {
    BYTE lengths[LITERALS];
    for (int s = 0; s < LITERALS; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    Build(literals, lengths, LITERALS);
    for (int s = 0; s < DISTANCES; ++s) lengths[s] = 5;
    return Build(distances, lengths, DISTANCES);
}

// The code lengths of both codes, themselves coded: a code of up to 19
// symbols, sent in this order, for lengths 0..15 and three repeat forms.
bool Dynamic(Bits& b, Code& literals, Code& distances) {
    static const BYTE order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    int nLiterals = (int)Take(b, 5) + 257, nDistances = (int)Take(b, 5) + 1, nLengths = (int)Take(b, 4) + 4;
    if (nLiterals > 286 || nDistances > DISTANCES) return false;
    BYTE lengths[LITERALS + DISTANCES];
    for (int i = 0; i < 19; ++i) lengths[order[i]] = i < nLengths ? (BYTE)Take(b, 3) : 0;
    Code lengthCode;
    if (!Build(lengthCode, lengths, 19)) return false;
    int total = nLiterals + nDistances;
    for (int i = 0; i < total;) {
        int s = Decode(b, lengthCode);
        if (s < 0 || b.overrun) return false;
        if (s < 16) {
            lengths[i++] = (BYTE)s;
            continue;
        }
        BYTE value = 0;
        int repeat;
        if (s == 16) {
            if (i == 0) return false;
            value = lengths[i - 1];
            repeat = 3 + (int)Take(b, 2);
        } else {
            repeat = s == 17 ? 3 + (int)Take(b, 3) : 11 + (int)Take(b, 7);
        }
        if (repeat > total - i) return false;
        while (repeat--) lengths[i++] = value;
    }
    return Build(literals, lengths, nLiterals) && Build(distances, lengths + nLiterals, nDistances);
}

}  // namespace

LONG RawInflate(const BYTE* in, DWORD inSize, BYTE* out, DWORD outCap) {
    Bits b = {in, inSize, 0, 0, 0, false};
    Output o = {out, outCap, 0};
    Bases t;
    MakeBases(t);
    Code literals, distances;
    for (;;) {
        DWORD last = Take(b, 1), type = Take(b, 2);
        bool ok = false;
        if (type == 0)
            ok = Stored(b, o);
        else if (type == 1)
            ok = Fixed(literals, distances) && Symbols(b, o, literals, distances, t);
        else if (type == 2)
            ok = Dynamic(b, literals, distances) && Symbols(b, o, literals, distances, t);
        if (!ok || b.overrun) return -1;
        if (last) return (LONG)o.at;
    }
}
