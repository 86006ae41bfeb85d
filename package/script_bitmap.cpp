// Background images of the script: a BMP file inside the script becomes a
// DIB section, and the image keeps pointers to its header and placement line
// inside scriptBuffer, which lives as long as the images do.
#include "package/format.h"
#include "package/script.h"
#include "package/script_system.h"
#include "state/app_state.h"

enum {
    BMP_FILE_HEADER = 14,
    BMP_INFO_HEADER = 40,
    INFO_COMPRESSION = 16,  // offsets in the info header
    INFO_BIT_COUNT = 14,
    INFO_COLORS_USED = 32,
    COMPRESSION_BITFIELDS = 3,
};

// Where the pixels begin: behind the file header, a 40-byte info header and
// the colour table (the file header's own offset field is not consulted).
// 0 when the data is no BMP or its colour table does not fit in it.
static DWORD PixelOffset(const BYTE* bmp, DWORD n) {
    if (n < BMP_FILE_HEADER + BMP_INFO_HEADER || bmp[0] != 'B' || bmp[1] != 'M') return 0;
    const BYTE* info = bmp + BMP_FILE_HEADER;
    DWORD bits = LoadWord16(info + INFO_BIT_COUNT);
    DWORD entries = LoadWord32(info + INFO_COLORS_USED);
    if (bits <= 8 && entries == 0) entries = 1u << bits;
    if (bits > 8 && LoadWord32(info + INFO_COMPRESSION) == COMPRESSION_BITFIELDS) {
        if (entries > 0xFFFFFFFF - 3) return 0;
        entries += 3;
    }
    DWORD room = n - BMP_FILE_HEADER - BMP_INFO_HEADER;
    if (entries > room / 4) return 0;
    return BMP_FILE_HEADER + BMP_INFO_HEADER + 4 * entries;
}

void LoadScriptBitmap(const BYTE* bmp, DWORD n) {
    ImageRecord image = {0, 0, (const char*)bmp + n};
    DWORD pixels = PixelOffset(bmp, n);
    if (pixels) {
        image.info = (void*)(bmp + BMP_FILE_HEADER);
        image.bitmap = MakeScriptDib(bmp + BMP_FILE_HEADER, bmp + pixels, n - pixels);
    }
    RecArrayAppend(app.images, &image);
}
