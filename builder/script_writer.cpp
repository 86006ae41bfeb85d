// The setup script of a project, record by record, in the order the setup
// program needs: a per-user product's scope, variables, the product record
// before the pages (the page dialogs depend on its dialog set), then texts,
// lists and the rest.
#include <fstream>
#include <sstream>

#include "builder/default_texts.h"
#include "builder/package_writer.h"
#include "builder/script_lines.h"
#include "builder/text_encoding.h"
#include "builder/uninstall_entry.h"

#include "package/format.h"
#include "package/record_items.h"
#include "util/byte_order.h"

namespace qp {
namespace {

// Owns a ByteBuffer of the shared format writer.
struct Script {
    // The buffer is released when the Script leaves scope, including when WriteImage throws
    // partway through.
    ByteBuffer b = MakeByteBuffer();
    ~Script() { ReleaseByteBuffer(b); }
    // The record points into s, which must live until PutRecord returns.
    void TextRecord(int type, const std::string& s) { PutRecord(b, type, LineItems{.text = s.c_str()}); }
};

// Grows v by four bytes and stores x in them with StoreWord32.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.resize(v.size() + 4);
    StoreWord32(v.data() + v.size() - 4, x);
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not scanned again: "50%" with "%" replaced by "%%" gives "50%%".
std::string Replace(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
        s.replace(at, what.size(), with);
    return s;
}

// The product's names put into a text; in message formats a '%' of a name
// must stay a literal percent sign.
std::string WithNames(const Project& p, const std::string& text, bool format) {
    // A name "100% Tools" becomes "100%% Tools" in a format text.
    std::string name = format ? Replace(p.name, "%", "%%") : p.name;
    std::string key = format ? Replace(p.key, "%", "%%") : p.key;
    return Replace(Replace(text, "%ProductName%", name), "%ProductShortName%", key);
}

// Face, a comma and the colour in hex with at least six digits: face Arial with rgb 0x1F2E3D gives
// "Arial,0x1F2E3D".
std::string FontLine(const Font& f) {
    char color[16];
    snprintf(color, sizeof color, ",0x%06X", f.rgb);
    return f.face + color;
}

void WriteProduct(Script& s, const Project& p) {
    std::string textFont = FontLine(p.textFont), titleFont = FontLine(p.titleFont);
    ProductItems items{};
    items.keyName = p.key.c_str();
    items.name = p.name.c_str();
    items.textFont = textFont.c_str();
    items.colorA = p.bodyColor;
    items.colorB = p.stripColor;
    items.titleFont = titleFont.c_str();
    items.colorC = p.headerColor;
    items.options = (BYTE)((p.welcomeInHeaderColor ? PRODUCT_WELCOME_IN_HEADER_COLOR : 0) |
                           (p.backgroundCaption ? PRODUCT_BACKGROUND_CAPTION : 0));
    items.installPath = p.installPathRegistry.c_str();
    items.openAfter = p.openAfterInstall.c_str();
    items.runAfter = p.runAfterInstall.c_str();
    items.flags = (BYTE)((p.secondDialogSet ? PRODUCT_SECOND_DIALOG_SET : 0) |
                         (p.groupChoice ? PRODUCT_GROUP_CHOICE : 0) | (p.desktopChoice ? PRODUCT_DESKTOP_CHOICE : 0) |
                         (p.quickLaunchChoice ? PRODUCT_QUICK_LAUNCH_CHOICE : 0) |
                         (p.restart ? PRODUCT_RESTART : 0) | (p.uninstall ? PRODUCT_UNINSTALL_SUPPORT : 0));
    // The maker link is on by default, so its flag is set when the project turns the link off.
    items.moreFlags = (BYTE)((p.makerLink ? 0 : PRODUCT_NO_MAKER_LINK) | (p.checksum ? PRODUCT_VERIFY_CHECKSUM : 0));
    PutRecord(s.b, RECORD_PRODUCT, items);
}

// The language is narrowed to a WORD, and the table and number to a BYTE each, so larger values
// wrap.
void Message(Script& s, int language, int table, int number, const std::string& text) {
    MessageItems items{.language = (WORD)language, .table = (BYTE)table, .number = (BYTE)number,
                       .text = text.c_str()};
    PutRecord(s.b, RECORD_MESSAGE, items);
}

// Built-in texts are UTF-8; project texts arrive in the language's code page.
void WriteTable(Script& s, const Project& p, int language, int table, const std::map<int, std::string>* builtIn,
                const std::map<int, std::string>* own, bool format) {
    // A std::map keyed by message number, so a project text replaces the built-in text of the same
    // number, and messages come out in ascending number order.
    std::map<int, std::string> merged;
    int cp = LanguageCodePage(language);
    if (builtIn)
        for (auto& [n, t] : *builtIn) merged[n] = ToCodePage(t, cp).value_or(t);
    if (own)
        for (auto& [n, t] : *own) merged[n] = t;
    // format is true only for the setup and error message tables, so only those have the percent
    // signs in names doubled.
    for (auto& [n, t] : merged) Message(s, language, table, n, WithNames(p, t, format));
}

void WriteTexts(Script& s, const Project& p) {
    for (int language : p.languages) {
        // A language without built-in texts falls back to English ones.
        const LanguageTexts* builtIn = DefaultTexts(language);
        if (!builtIn) builtIn = DefaultTexts(9);
        auto own = p.texts.find(language);
        const LanguageTexts* mine = own == p.texts.end() ? nullptr : &own->second;
        WriteTable(s, p, language, TABLE_SETUP_MESSAGES, &builtIn->setup, mine ? &mine->setup : nullptr, true);
        WriteTable(s, p, language, TABLE_ERROR_MESSAGES, &builtIn->errors, mine ? &mine->errors : nullptr, true);
        WriteTable(s, p, language, TABLE_CAPTIONS, &builtIn->buttons, mine ? &mine->buttons : nullptr, false);
        // Pages 0 to 11 each use the page number itself as the table number.
        for (int page = 0; page < 12; ++page) {
            auto b = builtIn->pages.find(page);
            const std::map<int, std::string>* ownPage = nullptr;
            if (mine && mine->pages.count(page)) ownPage = &mine->pages.at(page);
            WriteTable(s, p, language, page, b == builtIn->pages.end() ? nullptr : &b->second, ownPage, false);
        }
    }
}

void WriteImage(Script& s, const Project& p, const BackgroundImage& image) {
    // A missing or unreadable file yields no bytes, which NormalizeBitmap rejects as shorter than
    // a BMP header.
    std::ifstream in(image.file, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    std::string raw = data.str();
    std::string why;
    std::vector<uint8_t> bmp = NormalizeBitmap(std::vector<uint8_t>(raw.begin(), raw.end()), why);
    // The error names the project file and the line that declared the image.
    if (bmp.empty()) throw ProjectError(p.file.string(), image.line, image.file.string() + ": " + why);
    // bmp stays alive until PutRecord has written the bytes it points to.
    ImageItems items{.bitmap = {(DWORD)bmp.size(), bmp.data()}, .placement = image.placement.c_str()};
    PutRecord(s.b, RECORD_IMAGE, items);
}

void WriteComponent(Script& s, const Component& c) {
    std::string run;
    // Each condition is appended with its terminating NUL, so {"a","bc"} gives "a\0bc\0": a count
    // of 2 and 5 bytes.
    for (auto& line : c.conditions) run.append(line.c_str(), line.size() + 1);
    TextRun conditions{(DWORD)c.conditions.size(), run.data(), (DWORD)run.size()};
    PutRecord(s.b, RECORD_COMPONENT, ComponentItems{.name = c.name.c_str(), .conditions = conditions});
}

}  // namespace

// Rebuilds the BMP with a 40-byte info header, its colour table (with the masks for bit-field
// images) and exactly the pixel rows it needs, dropping any longer header and trailing bytes. On
// failure it returns an empty vector and sets why.
std::vector<uint8_t> NormalizeBitmap(const std::vector<uint8_t>& bmp, std::string& why) {
    auto fail = [&](const char* reason) {
        why = reason;
        return std::vector<uint8_t>();
    };
    // 54 bytes is the 14-byte file header plus the 40-byte info header.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return fail("not a BMP file");
    const uint8_t* h = bmp.data() + 14;
    uint32_t headerSize = LoadWord32(h), offBits = LoadWord32(bmp.data() + 10), compression = LoadWord32(h + 16);
    int32_t width = (int32_t)LoadWord32(h + 4), height = (int32_t)LoadWord32(h + 8);
    uint16_t bits = LoadWord16(h + 14);
    uint32_t used = LoadWord32(h + 32);
    if (headerSize < 40 || 14ull + headerSize > bmp.size()) return fail("the BMP header is damaged or of an old kind");
    // Compression 3 (bit fields) is allowed only at 16 and 32 bits; every other compression is
    // refused.
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
        return fail("compressed BMP files cannot be shown; save it uncompressed");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("unsupported number of bits per pixel");
    // A negative height marks top-down rows; the width must be positive.
    if (width <= 0 || width > 16384 || height == 0 || height > 16384 || height < -16384)
        return fail("the picture's size is out of range");
    // Up to 8 bits the table holds the used count or, when that is 0, 2^bits entries (16 for 4
    // bits); above 8 bits it holds only the used count.
    uint32_t colours = bits <= 8 ? (used ? used : 1u << bits) : used;
    if (colours > 256 + (bits > 8 ? 65536u : 0u)) return fail("the colour table is too large");
    std::vector<uint8_t> table;
    // A header longer than 40 bytes carries the three masks at bytes 40 to 51; they are copied out
    // so that they follow the shortened 40-byte header.
    if (compression == 3 && headerSize > 40) {
        table.assign(h + 40, h + 52);  // the masks live in the longer header
        if (14ull + headerSize + 4ull * colours > bmp.size()) return fail("the colour table is cut short");
        table.insert(table.end(), bmp.begin() + 14 + headerSize, bmp.begin() + 14 + headerSize + 4 * colours);
    } else {
        // With a 40-byte header the three masks follow it as extra four-byte entries.
        uint32_t entries = colours + (compression == 3 ? 3 : 0);
        if (14ull + headerSize + 4ull * entries > bmp.size()) return fail("the colour table is cut short");
        table.assign(bmp.begin() + 14 + headerSize, bmp.begin() + 14 + headerSize + 4 * entries);
    }
    uint64_t rows = (uint64_t)(height < 0 ? -height : height);
    // Rows are padded to whole 32-bit words: width 3 at 24 bits is 72 bits, so 3 words make 12
    // bytes per row.
    uint64_t pixels = ((uint64_t)width * bits + 31) / 32 * 4 * rows;
    // offBits is checked first so that the subtraction cannot wrap.
    if (offBits > bmp.size() || bmp.size() - offBits < pixels) return fail("the pixels are cut short");

    std::vector<uint8_t> out = {'B', 'M'};
    // File size, reserved word and pixel offset; the offset is the 54 header bytes plus the table.
    Put32(out, (uint32_t)(54 + table.size() + pixels));
    Put32(out, 0);
    Put32(out, (uint32_t)(54 + table.size()));
    out.insert(out.end(), h, h + 40);
    // Bytes 14 to 17 of the output hold the copied header's size field, now set to 40; offset 14 +
    // 20 is its image size field.
    out[14] = 40;
    out[15] = out[16] = out[17] = 0;
    StoreWord32(out.data() + 14 + 20, (uint32_t)pixels);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), bmp.begin() + offBits, bmp.begin() + offBits + (long)pixels);
    return out;
}

std::vector<uint8_t> WriteScript(const Project& p, uint64_t unpackedBytes) {
    Script s;
    // Before every record whose folder placeholders are expanded at load.
    if (p.perUser) PutRecord(s.b, RECORD_SCOPE, ScopeItems{.flags = SCOPE_CURRENT_USER});
    for (auto& [name, value] : p.variables)
        PutRecord(s.b, RECORD_VARIABLE, VariableItems{.name = name.c_str(), .value = value.c_str()});
    WriteProduct(s, p);

    // One byte per page: 1 when it is shown, 0 when it is not.
    BYTE shown[SCRIPT_PAGE_COUNT];
    for (int i = 0; i < SCRIPT_PAGE_COUNT; ++i) shown[i] = p.pages[i] ? 1 : 0;
    PutRecord(s.b, RECORD_PAGES, PagesItems{.pages = {shown}});
    if (p.licenseText) s.TextRecord(RECORD_LICENSE, *p.licenseText);
    if (p.readmeText) s.TextRecord(RECORD_README, *p.readmeText);

    // Each language id is stored as a 16-bit word in two bytes.
    std::vector<BYTE> ids(2 * p.languages.size());
    for (size_t i = 0; i < p.languages.size(); ++i) StoreWord16(&ids[2 * i], (WORD)p.languages[i]);
    LanguagesItems languages{.autoSelect = (BYTE)(p.autoSelectLanguage ? 1 : 0),
                             .ids = {(DWORD)p.languages.size(), ids.data()}};
    PutRecord(s.b, RECORD_LANGUAGES, languages);
    WriteTexts(s, p);

    if (p.background)
        PutRecord(s.b, RECORD_GRADIENT, GradientItems{.from = p.gradientFrom, .to = p.gradientTo});
    // 0x112233 is written as 0x332211.
    if (p.accentRgb) PutRecord(s.b, RECORD_ACCENT, AccentItems{.colour = ColorRef(*p.accentRgb)});
    for (auto& line : p.shortcuts) s.TextRecord(RECORD_SHORTCUT, line);
    // The product's own entries come after the uninstall entry's, so a
    // project may still set one of those values itself.
    for (auto& line : UninstallEntryLines(p, unpackedBytes)) s.TextRecord(RECORD_REGISTRY, line);
    for (auto& line : p.registry) s.TextRecord(RECORD_REGISTRY, line);
    for (auto& line : p.ini) s.TextRecord(RECORD_INI, line);
    for (auto& line : p.runs) s.TextRecord(RECORD_RUN, line);
    for (auto& line : p.calls) s.TextRecord(RECORD_REGISTRATION, line);
    for (auto& line : p.associations) s.TextRecord(RECORD_ASSOCIATION, line);
    // The concatenation is empty only when all five strings are empty, so the record is written
    // only when one is set or administrator rights are required.
    bool requirements = !(p.requiredWindows + p.requiredDirectX + p.requiredIE + p.requiredAccess +
                          p.requiredDotNet).empty() || p.adminRequired;
    if (requirements) {
        RequirementsItems items{.windows = p.requiredWindows.c_str(), .directX = p.requiredDirectX.c_str(),
                                .ie = p.requiredIE.c_str(), .access = p.requiredAccess.c_str(),
                                .dotNet = p.requiredDotNet.c_str(), .admin = (BYTE)(p.adminRequired ? 1 : 0)};
        PutRecord(s.b, RECORD_REQUIREMENTS, items);
    }
    for (auto& line : p.textItems) s.TextRecord(RECORD_TEXT_ITEM, line);
    for (auto& image : p.images) WriteImage(s, p, image);
    for (auto& c : p.components) WriteComponent(s, c);
    for (auto& path : p.obsolete) s.TextRecord(RECORD_OBSOLETE, path);
    PutEndRecord(s.b);
    // The failure flag is checked once, after all records are written.
    if (s.b.failed) throw std::runtime_error("out of memory while writing the setup script");
    // Copies the bytes before Script's destructor releases the buffer.
    return std::vector<uint8_t>(s.b.data, s.b.data + s.b.size);
}

}  // namespace qp
