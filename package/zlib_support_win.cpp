// What the decompressor's zlib takes from its own support objects, supplied
// here so the setup program does not carry them: the Adler-32 of zlib
// streams is the package checksum's own function, and the CRC-32 that only
// gzip streams use (the program never reads one) is computed without zlib's
// 8 KB of tables. Allocation goes to the private heap like everything else.
#include "package/format.h"
#include "util/heap.h"

extern "C" {

unsigned long adler32(unsigned long adler, const unsigned char* data, unsigned int length) {
    if (!data) return 1;
    return Adler32Update((DWORD)adler, data, length);
}

unsigned long crc32(unsigned long crc, const unsigned char* data, unsigned int length) {
    if (!data) return 0;
    DWORD value = ~(DWORD)crc;
    while (length--) {
        value ^= *data++;
        for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1)));
    }
    return ~value;
}

void* zcalloc(void*, unsigned items, unsigned size) { return MemAlloc((size_t)items * size); }

void zcfree(void*, void* block) { MemRelease(block); }
}
