// Code page conversion through the C library's iconv.
#include "builder/text_encoding.h"

#include <iconv.h>

#include <cerrno>

namespace qp {
namespace {

// E2BIG only means the 4096-byte buffer is full; its contents are appended and the loop goes on.
// Any other error either ends the conversion with nothing (strict) or becomes '?', skipping one
// input byte (lenient).
std::optional<std::string> Convert(const std::string& in, const std::string& to,
                                   const std::string& from, bool lenient) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == (iconv_t)-1) return std::nullopt;
    std::string out;
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    bool ok = true;
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(cd, &src, &left, &dst, &room);
        out.append(buffer, dst - buffer);
        if (r == (size_t)-1 && errno != E2BIG) {
            if (!lenient) {
                ok = false;
                break;
            }
            out.push_back('?');
            ++src;
            --left;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> ToCodePage(const std::string& utf8, int codePage) {
    bool ascii = true;
    // Pure ASCII is returned unchanged, without opening a converter.
    for (unsigned char c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return utf8;
    // Code page 1252 becomes the iconv name "CP1252"; a name iconv does not know also gives
    // nothing.
    return Convert(utf8, "CP" + std::to_string(codePage), "UTF-8", false);
}

std::string FromCodePage(const std::string& ansi, int codePage) {
    auto out = Convert(ansi, "UTF-8", "CP" + std::to_string(codePage), true);
    // When the converter cannot be opened, the original bytes are returned unchanged.
    return out ? *out : ansi;
}

}  // namespace qp
