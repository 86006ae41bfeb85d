// The package loader and the decompressor on the host: packages made in
// memory, cut, stretched and corrupted, and the decompressor's edge cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "cases/package_maker.h"
#include "cases/script_maker.h"
#include "package/decompress.h"
#include "package/package_loader.h"
#include "package/progress.h"

namespace {

Bytes SampleScript() {
    ByteBuffer b = MakeByteBuffer();
    AddVariable(b, "%InstallPath%", "C:\\Acme");
    AddTextRecord(b, RECORD_LICENSE, std::string(20000, 'x').c_str());
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 2, "The installation path is not valid.");
    return ScriptBytes(b);
}

PackageLoad Load(const Bytes& file, LoadedPackage& loaded) {
    return LoadPackage(MemorySource(file.data(), (DWORD)file.size()), loaded);
}

Bytes Text(size_t n) {
    Bytes t(n);
    for (size_t i = 0; i < n; ++i) t[i] = "lorem ipsum dolor sit amet "[i % 27] ^ (BYTE)(i / 1000);
    return t;
}

}  // namespace

TEST(Package, LoadsAScriptThatEndsAtASyncFlush) {
    SetupParts parts;
    parts.script = SampleScript();
    parts.fileTable = Bytes(40, 0xAB);
    parts.totalUnpacked = 12345;
    Bytes file = MakeSetup(parts);
    Bytes packed = DeflateToSyncFlush(parts.script.data(), parts.script.size());
    ASSERT_EQ(0, memcmp(packed.data() + packed.size() - 4, "\0\0\xFF\xFF", 4));
    LoadedPackage loaded;
    ASSERT_EQ(Load(file, loaded), LOAD_OK);
    EXPECT_EQ(loaded.header[0], 12u);
    EXPECT_EQ(loaded.header[1], 52u);
    EXPECT_EQ(loaded.header[2], 12345u);
    ASSERT_EQ(loaded.scriptSize, parts.script.size());
    EXPECT_EQ(0, memcmp(loaded.script, parts.script.data(), parts.script.size()));
    EXPECT_EQ(loaded.storedChecksum,
              Adler32Update(1, file.data() + 40, (DWORD)file.size() - 40));
    MemRelease(loaded.script);
}

// A program image of 64 KiB and more needs the high word at 0x20; a small
// one leaves it 0.
TEST(Package, PackageStartBeyondSixtyFourKilobytes) {
    for (size_t programSize : {4096u, 65535u, 65536u, 200001u}) {
        SetupParts parts;
        parts.program = FakeProgram(programSize);
        parts.script = SampleScript();
        Bytes file = MakeSetup(parts);
        EXPECT_EQ(file[0x20] | file[0x21] << 8, (int)(programSize >> 16)) << programSize;
        LoadedPackage loaded;
        ASSERT_EQ(Load(file, loaded), LOAD_OK) << programSize;
        EXPECT_EQ(loaded.scriptSize, parts.script.size());
        MemRelease(loaded.script);
    }
}

// The declared read size may run beyond the end of the file, or stop short
// of the compressed script's end.
TEST(Package, ScriptReadSize) {
    struct {
        LONG delta;
        PackageLoad result;
    } cases[] = {{0, LOAD_OK}, {1, LOAD_OK}, {1000000, LOAD_OK}, {0x7FFFFFF0, LOAD_OK},
                 {-100, LOAD_DAMAGED}};
    for (auto& k : cases) {
        SetupParts parts;
        parts.script = SampleScript();
        parts.readSizeDelta = k.delta;
        LoadedPackage loaded;
        EXPECT_EQ(Load(MakeSetup(parts), loaded), k.result) << k.delta;
        if (loaded.script) {
            EXPECT_EQ(0, memcmp(loaded.script, parts.script.data(), parts.script.size()));
        }
        MemRelease(loaded.script);
    }
}

TEST(Package, ProgramsWithoutAPackage) {
    Bytes plain = FakeProgram(4096);
    LoadedPackage loaded;
    EXPECT_EQ(Load(plain, loaded), LOAD_NO_PACKAGE);
    // The uninstaller: the program's bytes before the package, header words included.
    SetupParts parts;
    parts.script = SampleScript();
    Bytes file = MakeSetup(parts);
    Bytes uninstaller(file.begin(), file.begin() + 4096);
    EXPECT_EQ(Load(uninstaller, loaded), LOAD_NO_PACKAGE);
    EXPECT_EQ(Load(Bytes(63, 'M'), loaded), LOAD_NO_HEADER);
}

// Every cut of a package and every field pointing elsewhere is damage, never
// a read outside the file.
TEST(Package, DamagedLayouts) {
    SetupParts parts;
    parts.script = SampleScript();
    parts.fileTable = Bytes(8, 1);
    const Bytes good = MakeSetup(parts);
    const DWORD start = 4096;
    LoadedPackage loaded;
    // The sync flush's empty block (its three header bits and 00 00 FF FF)
    // takes at most the last five bytes; the script is whole without them.
    for (size_t n = start + 1; n + 5 < good.size(); n += 1 + n % 7) {
        Bytes cut(good.begin(), good.begin() + n);
        PackageLoad result = Load(cut, loaded);
        EXPECT_EQ(result, LOAD_DAMAGED) << n;
        MemRelease(loaded.script);
    }
    struct {
        size_t at;
        DWORD value;
        bool word16;
    } edits[] = {
        {0x12, 40, true},                  // package start inside the header
        {0x20, 0x7FFF, true},              // package start beyond the file
        {start + 0, 4, false},             // file table inside the package header
        {start + 0, 21, false},            // file table after the script size
        {start + 4, 0xFFFFFFF0, false},    // script size field beyond the file
        {start + 4, 11, false},
        {start + 20, 0xFFFFFFFF, false},   // script size beyond any inflation
        {start + 20, 3, false},            // too small for the terminating record
        {start + 20, 100, false},          // script cut: no terminating record
    };
    for (auto& e : edits) {
        Bytes bad = good;
        if (e.word16)
            StoreWord16(&bad[e.at], (WORD)e.value);
        else
            StoreWord32(&bad[e.at], e.value);
        EXPECT_EQ(Load(bad, loaded), LOAD_DAMAGED) << std::hex << e.at << " " << e.value;
        MemRelease(loaded.script);
    }
}

// A script size that inflation could reach but no script needs.
TEST(Package, ScriptSizeLimit) {
    std::string noise(80000, ' ');
    DWORD seed = 7;
    for (char& c : noise) c = (char)('!' + (seed = seed * 1103515245 + 12345) % 90);
    ByteBuffer b = MakeByteBuffer();
    AddTextRecord(b, RECORD_LICENSE, noise.c_str());
    SetupParts parts;
    parts.script = ScriptBytes(b);
    Bytes file = MakeSetup(parts);
    LoadedPackage loaded;
    ASSERT_EQ(Load(file, loaded), LOAD_OK);
    MemRelease(loaded.script);
    StoreWord32(&file[4096 + 12], (64u << 20) + 1);
    EXPECT_EQ(Load(file, loaded), LOAD_DAMAGED);
}

TEST(Package, ScriptWithOnlyTheTerminatingRecord) {
    SetupParts parts;
    ByteBuffer b = MakeByteBuffer();
    parts.script = ScriptBytes(b);
    LoadedPackage loaded;
    ASSERT_EQ(Load(MakeSetup(parts), loaded), LOAD_OK);
    EXPECT_EQ(loaded.scriptSize, 8u);
    FreshScriptState();
    app.scriptBuffer = loaded.script;
    app.scriptSize = loaded.scriptSize;
    WalkScript();
    EXPECT_EQ(app.currentLanguage, 9);
    EXPECT_EQ(app.verifyPackageChecksum, 1);
    ReleaseScriptState();
}

TEST(Package, CorruptScriptStreamIsDamage) {
    SetupParts parts;
    parts.script = SampleScript();
    Bytes file = MakeSetup(parts);
    // The compressed script follows the script size field at start + 12 + 4.
    file[4096 + 16 + 10] ^= 0x55;
    file[4096 + 16 + 11] ^= 0xAA;
    LoadedPackage loaded;
    EXPECT_EQ(Load(file, loaded), LOAD_DAMAGED);
}

// ---- the decompressor ---------------------------------------------------------

struct InflateCase {
    const char* name;
    LONG sourceLength;  // -1: the stream's own length
    LONG extra;         // added to the stream's length
    DWORD room;         // destination size; 0: the unpacked size
    LONG expected;      // -2: the unpacked size
};

TEST(Decompress, Results) {
    Bytes text = Text(50000);
    Bytes sync = DeflateToSyncFlush(text.data(), text.size());
    Bytes whole = DeflateComplete(text.data(), text.size());
    Bytes sourceWithTail = sync;
    sourceWithTail.resize(sync.size() + 9000, 0);
    const InflateCase cases[] = {
        {"sync flush", -1, 0, 0, -2},
        {"source longer than the stream", -1, 9000, 0, -2},
        {"destination too small", -1, 0, 1000, 1000},
        {"negative source length", -5, 0, 0, 0},
        {"zero source length", 0, 0, 0, 0},
    };
    for (auto& k : cases) {
        Bytes out(k.room ? k.room : text.size() + 16, 0xEE);
        LONG length = k.sourceLength == -1 ? (LONG)sync.size() + k.extra : k.sourceLength;
        LONG got = Decompress(sourceWithTail.data(), length, out.data(), k.room ? k.room : (DWORD)text.size(), 0, 0);
        LONG want = k.expected == -2 ? (LONG)text.size() : k.expected;
        EXPECT_EQ(got, want) << k.name;
        EXPECT_EQ(0, memcmp(out.data(), text.data(), got)) << k.name;
        if (!k.room) {
            EXPECT_EQ(out[text.size()], 0xEE) << k.name;  // nothing written beyond
        }
    }
    Bytes out(text.size());
    EXPECT_EQ(Decompress(whole.data(), (LONG)whole.size(), out.data(), (DWORD)out.size(), 0, 0),
              (LONG)text.size());
    EXPECT_EQ(out, text);
}

// A corrupt stream yields what came before the damage.
TEST(Decompress, CorruptStreamYieldsWhatCameBefore) {
    Bytes text = Text(300000);
    z_stream s = {};
    deflateInit(&s, 6);
    Bytes packed(deflateBound(&s, (uLong)text.size()) + 64);
    s.next_out = packed.data();
    s.avail_out = (uInt)packed.size();
    s.next_in = text.data();
    s.avail_in = 100000;
    deflate(&s, Z_FULL_FLUSH);
    size_t firstPart = packed.size() - s.avail_out;
    s.avail_in = (uInt)(text.size() - 100000);
    deflate(&s, Z_SYNC_FLUSH);
    packed.resize(packed.size() - s.avail_out);
    deflateEnd(&s);
    for (size_t i = firstPart + 2; i < firstPart + 40; ++i) packed[i] = 0xFF;
    Bytes out(text.size());
    LONG got = Decompress(packed.data(), (LONG)packed.size(), out.data(), (DWORD)out.size(), 0, 0);
    EXPECT_GE(got, 100000);
    EXPECT_LT(got, (LONG)text.size());
    EXPECT_EQ(0, memcmp(out.data(), text.data(), 100000));
    const BYTE garbage[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(Decompress(garbage, 4, out.data(), (DWORD)out.size(), 0, 0), 0);
}

TEST(Decompress, ProgressBarMovesFromWhereItStood) {
    Bytes random(100000);
    DWORD seed = 12345;
    for (BYTE& x : random) x = (BYTE)((seed = seed * 1103515245 + 12345) >> 16);
    Bytes packed = DeflateToSyncFlush(random.data(), random.size(), 0);  // stored: ~100 KB
    Bytes out(random.size());
    struct {
        DWORD total;
        bool bar;
        DWORD endPosition;
    } cases[] = {
        {(DWORD)packed.size(), true, 30 + 100},
        {(DWORD)packed.size() * 2, true, 30 + 50},
        {0, true, 30},                   // no total: the bar is left alone
        {(DWORD)packed.size(), false, 30},
        {1, true, 30 + (DWORD)packed.size() * 100},  // no overflow in the product
    };
    for (auto& k : cases) {
        HostProgressBar bar = {30, 0};
        LONG got = Decompress(packed.data(), (LONG)packed.size(), out.data(), (DWORD)out.size(),
                              k.bar ? (HWND)&bar : 0, k.total);
        EXPECT_EQ(got, (LONG)random.size());
        EXPECT_EQ(bar.position, k.endPosition) << k.total;
        // One move per 4096-byte piece at most, and only when the position changes.
        if (k.endPosition == 30) {
            EXPECT_EQ(bar.moves, 0);
        } else {
            EXPECT_LE(bar.moves, (int)(packed.size() / 4096 + 1));
        }
    }
}

// Streaming: the output comes in stretches of at most the buffer's room,
// fed piece by piece, and adds up to what one call into a whole buffer makes.
namespace {
struct Collected {
    Bytes bytes;
    size_t largest = 0;
    size_t refuseAfter = (size_t)-1;  // stretches taken before the sink refuses
    size_t calls = 0;
};

bool Collect(void* context, const BYTE* data, DWORD length) {
    Collected& c = *(Collected*)context;
    if (c.calls++ >= c.refuseAfter) return false;
    c.bytes.insert(c.bytes.end(), data, data + length);
    c.largest = length > c.largest ? length : c.largest;
    return true;
}

// Feeds source in pieces of `piece` bytes, then the finishing call.
bool Stream(const Bytes& source, DWORD piece, DWORD room, DWORD limit, Collected& out, InflateJob& job) {
    static BYTE buffer[4096];
    job = InflateJob{0, buffer, room, limit, 0, false, Collect, &out, {}, 0};
    EXPECT_TRUE(InflateStart(job));
    bool ok = true;
    for (size_t at = 0; ok && at < source.size(); at += piece) {
        DWORD n = (DWORD)(source.size() - at < piece ? source.size() - at : piece);
        ok = InflatePiece(job, source.data() + at, n, false);
    }
    ok = ok && InflatePiece(job, 0, 0, true);
    InflateStop(job);
    return ok;
}
}  // namespace

TEST(InflateStream, PiecesMakeTheWhole) {
    Bytes text = Text(300000);
    Bytes sync = DeflateToSyncFlush(text.data(), text.size());
    Bytes whole = DeflateComplete(text.data(), text.size());
    struct {
        const char* name;
        const Bytes* source;
        DWORD piece, room;
    } cases[] = {{"sync flush, small pieces", &sync, 1000, 4096},
                 {"complete stream, one piece", &whole, 1u << 30, 4096},
                 {"one-byte pieces into a tiny buffer", &sync, 1, 7}};
    for (auto& k : cases) {
        Collected out;
        InflateJob job;
        EXPECT_TRUE(Stream(*k.source, k.piece, k.room, (DWORD)text.size(), out, job)) << k.name;
        EXPECT_EQ(out.bytes, text) << k.name;
        EXPECT_EQ(job.produced, text.size()) << k.name;
        EXPECT_LE(out.largest, k.room) << k.name;
    }
}

TEST(InflateStream, LimitsDamageAndRefusal) {
    Bytes text = Text(100000);
    Bytes sync = DeflateToSyncFlush(text.data(), text.size());
    Collected capped;
    InflateJob job;
    EXPECT_TRUE(Stream(sync, 5000, 4096, 12345, capped, job));
    EXPECT_EQ(capped.bytes, Bytes(text.begin(), text.begin() + 12345));
    EXPECT_TRUE(job.ended);
    // A stream that breaks ends short, and no error: the rest of the file
    // is the caller's to fill.
    Bytes broken = sync;
    for (size_t i = broken.size() / 2; i < broken.size() / 2 + 40; ++i) broken[i] = 0xFF;
    Collected part;
    EXPECT_TRUE(Stream(broken, 5000, 4096, (DWORD)text.size(), part, job));
    EXPECT_TRUE(job.ended);
    EXPECT_LT(part.bytes.size(), text.size());
    EXPECT_EQ(part.bytes.size(), job.produced);
    // A sink that refuses (a full disk) ends the stream with false.
    Collected refused;
    refused.refuseAfter = 3;
    EXPECT_FALSE(Stream(sync, 5000, 4096, (DWORD)text.size(), refused, job));
    EXPECT_EQ(refused.bytes.size(), 3u * 4096);
}

// The decompressor inflates the deflate data raw and checks the two header
// bytes itself; whatever the damage, it must yield exactly what zlib's own
// checked inflation of the whole stream yields, byte for byte and in length.
namespace {
Bytes ZlibReference(const Bytes& source, size_t room) {
    Bytes out(room);
    z_stream s = {};
    inflateInit(&s);
    s.next_out = out.data();
    s.avail_out = (uInt)room;
    for (size_t at = 0, left = source.size();;) {
        size_t piece = left < 4096 ? left : 4096;
        s.next_in = (Bytef*)source.data() + at;
        s.avail_in = (uInt)piece;
        int r = inflate(&s, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_STREAM_ERROR || left == 0) break;
        at += piece;
        left -= piece;
    }
    out.resize(room - s.avail_out);
    inflateEnd(&s);
    return out;
}

// Sets the header's check bits so that only the named fault remains.
void Header(Bytes& b, BYTE method, BYTE flags) {
    b[0] = method;
    b[1] = (BYTE)(flags & 0xE0);
    b[1] = (BYTE)(b[1] + (31 - ((b[0] << 8) | b[1]) % 31) % 31);
}
}  // namespace

TEST(Decompress, DamageYieldsWhatZlibsCheckedInflationYields) {
    Bytes text = Text(120000);
    Bytes sync = DeflateToSyncFlush(text.data(), text.size());
    Bytes whole = DeflateComplete(text.data(), text.size());
    std::vector<std::pair<std::string, Bytes>> cases;
    cases.push_back({"intact", sync});
    Bytes b = sync;
    b[1] ^= 1;
    cases.push_back({"header check bits", b});
    b = sync, Header(b, 0x77, 0);
    cases.push_back({"not deflate", b});
    b = sync, Header(b, 0x88, 0);
    cases.push_back({"window over 32 KiB", b});
    b = sync, Header(b, 0x78, 0x20);
    cases.push_back({"preset dictionary", b});
    b = sync, Header(b, 0x08, 0);
    cases.push_back({"smallest window", b});
    b = whole;
    b[b.size() - 1] ^= 0x40;
    cases.push_back({"complete stream, wrong trailer", b});
    cases.push_back({"one byte", Bytes(sync.begin(), sync.begin() + 1)});
    cases.push_back({"header only", Bytes(sync.begin(), sync.begin() + 2)});
    DWORD seed = 777;
    for (int i = 0; i < 60; ++i) {
        b = sync;
        seed = seed * 1103515245 + 12345;
        size_t at = 2 + (seed >> 8) % (sync.size() - 2);
        b[at] ^= (BYTE)(1 + (seed >> 24) % 255);
        if (i % 4 == 3) b.resize(at);  // cut short as well
        cases.push_back({"damage at " + std::to_string(at), b});
    }
    for (auto& [name, source] : cases) {
        Bytes want = ZlibReference(source, text.size());
        Bytes out(text.size(), 0);
        LONG got = Decompress(source.data(), (LONG)source.size(), out.data(), (DWORD)out.size(), 0, 0);
        ASSERT_EQ(got, (LONG)want.size()) << name;
        EXPECT_EQ(0, memcmp(out.data(), want.data(), want.size())) << name;
        for (DWORD piece : {1u, 1000u, 1u << 20}) {
            Collected streamed;
            InflateJob job;
            EXPECT_TRUE(Stream(source, piece, 4096, (DWORD)text.size(), streamed, job)) << name;
            EXPECT_EQ(streamed.bytes, want) << name << ", pieces of " << piece;
        }
    }
}
