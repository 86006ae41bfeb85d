// The zlib support the setup program links in place of zlib's own objects:
// its checksums must equal the published values, and a complete zlib stream
// (whose trailer inflate checks with our Adler-32) must still inflate.
#include <windows.h>
#include <zlib.h>

#include "package/zlib_support_win.cpp"
#include "win/check.h"

int main() {
    CaseRun run{PrintFailure, 0};
    HeapStart();
    const unsigned char digits[] = "123456789";
    run.SameNumber((long)crc32(0, digits, 9), (long)0xCBF43926, "crc32", 0);
    run.SameNumber((long)crc32(crc32(0, digits, 4), digits + 4, 5), (long)0xCBF43926, "crc32", 1);
    run.SameNumber((long)crc32(0, 0, 0), 0, "crc32", 2);
    const unsigned char word[] = "Wikipedia";
    run.SameNumber((long)adler32(1, word, 9), 0x11E60398, "adler32", 0);
    run.SameNumber((long)adler32(0, 0, 0), 1, "adler32", 1);

    // A complete zlib stream of one stored block, built by hand: its trailer
    // is the Adler-32 that inflate checks through our function.
    static unsigned char text[20000], packed[20100], unpacked[20000];
    for (unsigned i = 0; i < sizeof text; ++i) text[i] = (unsigned char)("quill mount "[i % 12] + i / 997);
    const unsigned n = sizeof text;
    unsigned char head[] = {0x78, 0x01, 0x01, (unsigned char)n, (unsigned char)(n >> 8),
                            (unsigned char)~n, (unsigned char)(~n >> 8)};
    memcpy(packed, head, sizeof head);
    memcpy(packed + sizeof head, text, n);
    unsigned long sum = adler32(1, text, n);
    unsigned char* tail = packed + sizeof head + n;
    for (int k = 0; k < 4; ++k) tail[k] = (unsigned char)(sum >> (24 - 8 * k));
    uLong packedSize = sizeof head + n + 4;
    z_stream stream = {};
    stream.zalloc = zcalloc;
    stream.zfree = zcfree;
    inflateInit(&stream);
    stream.next_in = packed;
    stream.avail_in = (uInt)packedSize;
    stream.next_out = unpacked;
    stream.avail_out = sizeof unpacked;
    int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    run.SameNumber(result, Z_STREAM_END, "inflate", 0);
    run.Check(memcmp(text, unpacked, sizeof text) == 0, "inflate", 1, "bytes equal");
    packed[packedSize - 1] ^= 1;  // a wrong trailer must be caught by our Adler-32
    inflateInit(&stream);
    stream.next_in = packed;
    stream.avail_in = (uInt)packedSize;
    stream.next_out = unpacked;
    stream.avail_out = sizeof unpacked;
    result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    run.SameNumber(result, Z_DATA_ERROR, "inflate", 2);
    return Finish(run, "test_zlib_support");
}
