// Language codes the project file may use, with their primary language
// ids and the ANSI code page the setup program shows their texts in.
#include <algorithm>
#include <cctype>

#include "builder/project.h"
#include "builder/text_encoding.h"

namespace qp {
namespace {

// One row per accepted code: the two-letter code in lower case, its primary language id and the
// ANSI code page used for texts in that language.
struct Language {
    const char* code;
    int id;
    int codePage;
};

// Searched front to back by each lookup below, so the first row with a matching code or id wins;
// the order carries no other meaning.
const Language kLanguages[] = {
    {"ar", 0x01, 1256}, {"bg", 0x02, 1251}, {"ca", 0x03, 1252}, {"zh", 0x04, 936},
    {"cs", 0x05, 1250}, {"da", 0x06, 1252}, {"de", 0x07, 1252}, {"el", 0x08, 1253},
    {"en", 0x09, 1252}, {"es", 0x0A, 1252}, {"fi", 0x0B, 1252}, {"fr", 0x0C, 1252},
    {"he", 0x0D, 1255}, {"hu", 0x0E, 1250}, {"is", 0x0F, 1252}, {"it", 0x10, 1252},
    {"ja", 0x11, 932},  {"ko", 0x12, 949},  {"nl", 0x13, 1252}, {"no", 0x14, 1252},
    {"pl", 0x15, 1250}, {"pt", 0x16, 1252}, {"ro", 0x18, 1250}, {"ru", 0x19, 1251},
    {"hr", 0x1A, 1250}, {"sk", 0x1B, 1250}, {"sq", 0x1C, 1250}, {"sv", 0x1D, 1252},
    {"th", 0x1E, 874},  {"tr", 0x1F, 1254}, {"id", 0x21, 1252}, {"uk", 0x22, 1251},
    {"be", 0x23, 1251}, {"sl", 0x24, 1250}, {"et", 0x25, 1257}, {"lv", 0x26, 1257},
    {"lt", 0x27, 1257}, {"fa", 0x29, 1256}, {"vi", 0x2A, 1258}, {"eu", 0x2D, 1252},
    {"mk", 0x2F, 1251}, {"af", 0x36, 1252}, {"fo", 0x38, 1252}, {"ms", 0x3E, 1252},
    {"sw", 0x41, 1252},
};

}  // namespace

// The code is lowered before comparison, so "DE" and "de" both give 0x07. A code that is not in
// the table but is one or two decimal digits is taken as the id itself ("12" gives 12, "123" gives
// -1); anything else, the empty string included, gives -1.
int LanguageId(const std::string& code) {
    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    for (const Language& l : kLanguages)
        if (lower == l.code) return l.id;
    if (!lower.empty() && lower.size() <= 2 &&
        std::all_of(lower.begin(), lower.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::stoi(lower);
    return -1;
}

// An id not in the table comes back as its decimal text, so for ids 0 to 99 LanguageId turns the
// result back into the same id; id 100 gives "100", which LanguageId rejects.
std::string LanguageCode(int id) {
    for (const Language& l : kLanguages)
        if (l.id == id) return l.code;
    return std::to_string(id);
}

// Ids not in the table fall back to code page 1252.
int LanguageCodePage(int id) {
    for (const Language& l : kLanguages)
        if (l.id == id) return l.codePage;
    return 1252;
}

}  // namespace qp
