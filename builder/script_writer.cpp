// The setup script of a project, record by record, in the order the setup
// program needs: variables first, the product record before the pages (the
// page dialogs depend on its dialog set), then texts, lists and the rest.
#include <fstream>
#include <sstream>

#include "builder/default_texts.h"
#include "builder/package_writer.h"
#include "builder/script_lines.h"
#include "builder/text_encoding.h"

#include "package/format.h"
#include "util/byte_order.h"

namespace qp {
namespace {

// Owns a ByteBuffer of the shared format writer.
struct Script {
    ByteBuffer b = MakeByteBuffer();
    ~Script() { ReleaseByteBuffer(b); }
    void Text(const std::string& s) { PutText(b, s.c_str()); }
    void TextRecord(int type, const std::string& s) {
        DWORD head = BeginRecord(b, type);
        Text(s);
        EndRecord(b, head);
    }
};

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.resize(v.size() + 4);
    StoreWord32(v.data() + v.size() - 4, x);
}

std::string Replace(std::string s, const std::string& what, const std::string& with) {
    for (size_t at = 0; (at = s.find(what, at)) != std::string::npos; at += with.size())
        s.replace(at, what.size(), with);
    return s;
}

// The product's names put into a text; in message formats a '%' of a name
// must stay a literal percent sign.
std::string WithNames(const Project& p, const std::string& text, bool format) {
    std::string name = format ? Replace(p.name, "%", "%%") : p.name;
    std::string key = format ? Replace(p.key, "%", "%%") : p.key;
    return Replace(Replace(text, "%ProductName%", name), "%ProductShortName%", key);
}

std::string FontLine(const Font& f) {
    char color[16];
    snprintf(color, sizeof color, ",0x%06X", f.rgb);
    return f.face + color;
}

void WriteProduct(Script& s, const Project& p) {
    DWORD head = BeginRecord(s.b, RECORD_PRODUCT);
    s.Text(p.key);
    s.Text(p.name);
    s.Text(FontLine(p.textFont));
    PutU32(s.b, p.bodyColor);
    PutU32(s.b, p.stripColor);
    s.Text(FontLine(p.titleFont));
    PutU32(s.b, p.headerColor);
    PutU8(s.b, (p.welcomeInHeaderColor ? PRODUCT_WELCOME_IN_HEADER_COLOR : 0) |
                   (p.backgroundCaption ? PRODUCT_BACKGROUND_CAPTION : 0));
    s.Text(p.installPathRegistry);
    s.Text(p.openAfterInstall);
    s.Text(p.runAfterInstall);
    PutU8(s.b, (p.secondDialogSet ? PRODUCT_SECOND_DIALOG_SET : 0) |
                   (p.groupChoice ? PRODUCT_GROUP_CHOICE : 0) |
                   (p.desktopChoice ? PRODUCT_DESKTOP_CHOICE : 0) |
                   (p.quickLaunchChoice ? PRODUCT_QUICK_LAUNCH_CHOICE : 0) |
                   (p.restart ? PRODUCT_RESTART : 0) | (p.uninstall ? PRODUCT_UNINSTALL_SUPPORT : 0));
    PutU8(s.b, (p.makerLink ? 0 : PRODUCT_NO_MAKER_LINK) | (p.checksum ? PRODUCT_VERIFY_CHECKSUM : 0));
    EndRecord(s.b, head);
}

void Message(Script& s, int language, int table, int number, const std::string& text) {
    DWORD head = BeginRecord(s.b, RECORD_MESSAGE);
    PutU16(s.b, (WORD)language);
    PutU8(s.b, (BYTE)table);
    PutU8(s.b, (BYTE)number);
    s.Text(text);
    EndRecord(s.b, head);
}

// Built-in texts are UTF-8; project texts arrive in the language's code page.
void WriteTable(Script& s, const Project& p, int language, int table, const std::map<int, std::string>* builtIn,
                const std::map<int, std::string>* own, bool format) {
    std::map<int, std::string> merged;
    int cp = LanguageCodePage(language);
    if (builtIn)
        for (auto& [n, t] : *builtIn) merged[n] = ToCodePage(t, cp).value_or(t);
    if (own)
        for (auto& [n, t] : *own) merged[n] = t;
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
        for (int page = 0; page < 12; ++page) {
            auto b = builtIn->pages.find(page);
            const std::map<int, std::string>* ownPage = nullptr;
            if (mine && mine->pages.count(page)) ownPage = &mine->pages.at(page);
            WriteTable(s, p, language, page, b == builtIn->pages.end() ? nullptr : &b->second, ownPage, false);
        }
    }
}

void WriteImage(Script& s, const Project& p, const BackgroundImage& image) {
    std::ifstream in(image.file, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    std::string raw = data.str();
    std::string why;
    std::vector<uint8_t> bmp = NormalizeBitmap(std::vector<uint8_t>(raw.begin(), raw.end()), why);
    if (bmp.empty()) throw ProjectError(p.file.string(), image.line, image.file.string() + ": " + why);
    DWORD head = BeginRecord(s.b, RECORD_IMAGE);
    PutU32(s.b, (DWORD)bmp.size());
    PutBytes(s.b, bmp.data(), (DWORD)bmp.size());
    s.Text(image.placement);
    EndRecord(s.b, head);
}

}  // namespace

std::vector<uint8_t> NormalizeBitmap(const std::vector<uint8_t>& bmp, std::string& why) {
    auto fail = [&](const char* reason) {
        why = reason;
        return std::vector<uint8_t>();
    };
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return fail("not a BMP file");
    const uint8_t* h = bmp.data() + 14;
    uint32_t headerSize = LoadWord32(h), offBits = LoadWord32(bmp.data() + 10), compression = LoadWord32(h + 16);
    int32_t width = (int32_t)LoadWord32(h + 4), height = (int32_t)LoadWord32(h + 8);
    uint16_t bits = LoadWord16(h + 14);
    uint32_t used = LoadWord32(h + 32);
    if (headerSize < 40 || 14ull + headerSize > bmp.size()) return fail("the BMP header is damaged or of an old kind");
    if (compression != 0 && !(compression == 3 && (bits == 16 || bits == 32)))
        return fail("compressed BMP files cannot be shown; save it uncompressed");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fail("unsupported number of bits per pixel");
    if (width <= 0 || width > 16384 || height == 0 || height > 16384 || height < -16384)
        return fail("the picture's size is out of range");
    uint32_t colours = bits <= 8 ? (used ? used : 1u << bits) : used;
    if (colours > 256 + (bits > 8 ? 65536u : 0u)) return fail("the colour table is too large");
    std::vector<uint8_t> table;
    if (compression == 3 && headerSize > 40) {
        table.assign(h + 40, h + 52);  // the masks live in the longer header
        if (14ull + headerSize + 4ull * colours > bmp.size()) return fail("the colour table is cut short");
        table.insert(table.end(), bmp.begin() + 14 + headerSize, bmp.begin() + 14 + headerSize + 4 * colours);
    } else {
        uint32_t entries = colours + (compression == 3 ? 3 : 0);
        if (14ull + headerSize + 4ull * entries > bmp.size()) return fail("the colour table is cut short");
        table.assign(bmp.begin() + 14 + headerSize, bmp.begin() + 14 + headerSize + 4 * entries);
    }
    uint64_t rows = (uint64_t)(height < 0 ? -height : height);
    uint64_t pixels = ((uint64_t)width * bits + 31) / 32 * 4 * rows;
    if (offBits > bmp.size() || bmp.size() - offBits < pixels) return fail("the pixels are cut short");

    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, (uint32_t)(54 + table.size() + pixels));
    Put32(out, 0);
    Put32(out, (uint32_t)(54 + table.size()));
    out.insert(out.end(), h, h + 40);
    out[14] = 40;
    out[15] = out[16] = out[17] = 0;
    StoreWord32(out.data() + 14 + 20, (uint32_t)pixels);
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), bmp.begin() + offBits, bmp.begin() + offBits + (long)pixels);
    return out;
}

std::vector<uint8_t> WriteScript(const Project& p) {
    Script s;
    for (auto& [name, value] : p.variables) {
        DWORD head = BeginRecord(s.b, RECORD_VARIABLE);
        s.Text(name);
        s.Text(value);
        EndRecord(s.b, head);
    }
    WriteProduct(s, p);

    DWORD head = BeginRecord(s.b, RECORD_PAGES);
    for (bool shown : p.pages) PutU8(s.b, shown ? 1 : 0);
    EndRecord(s.b, head);
    if (p.licenseText) s.TextRecord(RECORD_LICENSE, *p.licenseText);
    if (p.readmeText) s.TextRecord(RECORD_README, *p.readmeText);

    head = BeginRecord(s.b, RECORD_LANGUAGES);
    PutU8(s.b, p.autoSelectLanguage ? 1 : 0);
    for (int id : p.languages) PutU16(s.b, (WORD)id);
    EndRecord(s.b, head);
    WriteTexts(s, p);

    if (p.background) {
        head = BeginRecord(s.b, RECORD_GRADIENT);
        PutU32(s.b, p.gradientFrom);
        PutU32(s.b, p.gradientTo);
        EndRecord(s.b, head);
    }
    if (p.accentRgb) {
        head = BeginRecord(s.b, RECORD_ACCENT);
        PutU32(s.b, ColorRef(*p.accentRgb));
        EndRecord(s.b, head);
    }
    for (auto& line : p.shortcuts) s.TextRecord(RECORD_SHORTCUT, line);
    for (auto& line : p.registry) s.TextRecord(RECORD_REGISTRY, line);
    for (auto& line : p.ini) s.TextRecord(RECORD_INI, line);
    for (auto& line : p.runs) s.TextRecord(RECORD_RUN, line);
    for (auto& line : p.calls) s.TextRecord(RECORD_REGISTRATION, line);
    for (auto& line : p.associations) s.TextRecord(RECORD_ASSOCIATION, line);
    bool requirements = !(p.requiredWindows + p.requiredDirectX + p.requiredIE + p.requiredAccess +
                          p.requiredDotNet).empty() || p.adminRequired;
    if (requirements) {
        head = BeginRecord(s.b, RECORD_REQUIREMENTS);
        for (auto* r : {&p.requiredWindows, &p.requiredDirectX, &p.requiredIE, &p.requiredAccess, &p.requiredDotNet})
            s.Text(*r);
        PutU8(s.b, p.adminRequired ? 1 : 0);
        EndRecord(s.b, head);
    }
    for (auto& line : p.textItems) s.TextRecord(RECORD_TEXT_ITEM, line);
    for (auto& image : p.images) WriteImage(s, p, image);
    for (auto& c : p.components) {
        head = BeginRecord(s.b, RECORD_COMPONENT);
        s.Text(c.name);
        PutU32(s.b, (DWORD)c.conditions.size());
        for (auto& line : c.conditions) s.Text(line);
        EndRecord(s.b, head);
    }
    PutEndRecord(s.b);
    if (s.b.failed) throw std::runtime_error("out of memory while writing the setup script");
    return std::vector<uint8_t>(s.b.data, s.b.data + s.b.size);
}

}  // namespace qp
