// Inspect and extract. Both open the setup program the same way: header,
// package header, bounds of table and script, the script inflated into a
// buffer of its declared size and checked record by record with the shared
// format reader, and the file table walked with the shared table reader.
#include "builder/package_view.h"

#include <sys/stat.h>
#include <utime.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builder/mapped_file.h"
#include "builder/script_lines.h"
#include "builder/text_encoding.h"
#include "package/file_table.h"
#include "package/format.h"
#include "package/signature.h"
#include "package/record_items.h"

namespace qp {
namespace {

// Checked before the script buffer is resized to the declared size, so a damaged size word cannot
// ask for an unbounded allocation.
const DWORD kScriptLimit = 256u << 20;  // no real script comes near this

struct Opened {
    MappedFile bytes;
    ProgramHeader header{};
    DWORD table[3] = {};
    std::vector<uint8_t> script;
    DWORD computed = 0;
    DWORD end = 0;  // of the package: the certificate table of a signed program follows
    FileTableView view{};
};

// Inflates a stream that may end at a sync flush; false on a data error.
bool Inflate(const uint8_t* src, size_t n, std::vector<uint8_t>& into) {
    // The whole source goes to a single inflate call. Success means the output buffer was filled
    // exactly. A stream that ends at a sync flush stops with Z_OK or Z_BUF_ERROR rather than
    // Z_STREAM_END, so all three count as success. An empty buffer is accepted without reading the
    // source.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<uint8_t*>(src);
    z.avail_in = (uInt)n;
    z.next_out = into.data();
    z.avail_out = (uInt)into.size();
    int rc = into.empty() ? Z_OK : inflate(&z, Z_SYNC_FLUSH);
    bool ok = (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) && z.avail_out == 0;
    inflateEnd(&z);
    return ok;
}

// Writes the entry's data to out in pieces, so no file needs memory of its
// size; false when compressed data is damaged or inflates to another size.
// Stored data shorter than the entry's size is followed by zeros.
bool WriteEntryData(const FileEntry& entry, std::ostream& out) {
    // The same 1 MiB buffer serves as the zero source for stored data and as the inflate output
    // for compressed data.
    static const size_t kPiece = 1u << 20;
    std::vector<uint8_t> piece(kPiece);
    if (!(entry.flags & ENTRY_COMPRESSED)) {
        // At most size bytes of stored data are written even when storedLength is larger. For
        // example, storedLength 10 and size 16 give the 10 stored bytes followed by 6 zeros.
        DWORD stored = std::min(entry.storedLength, entry.size);
        out.write((const char*)entry.data, (std::streamsize)stored);
        std::fill(piece.begin(), piece.end(), 0);
        for (DWORD left = entry.size - stored; left;) {
            DWORD n = (DWORD)std::min<size_t>(left, kPiece);
            out.write((const char*)piece.data(), n);
            left -= n;
        }
        return true;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<uint8_t*>(entry.data);
    z.avail_in = entry.storedLength;
    DWORD left = entry.size;
    bool ok = true;
    // Each round asks for at most the smaller of what is left and 1 MiB, so a 2.5 MiB entry takes
    // rounds of 1, 1 and 0.5 MiB. A round that produces nothing means the stream cannot deliver
    // the rest, and the loop fails instead of spinning.
    while (ok && left) {
        z.next_out = piece.data();
        z.avail_out = (uInt)std::min<size_t>(left, kPiece);
        uInt asked = z.avail_out;
        int rc = inflate(&z, Z_SYNC_FLUSH);
        uInt made = asked - z.avail_out;
        out.write((const char*)piece.data(), made);
        left -= made;
        ok = (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) && made != 0;
    }
    inflateEnd(&z);
    return ok && !left;
}

// Returns the opened program, or nullopt with why and code set. code is INSPECT_UNREADABLE only
// when mapping fails; every later rejection leaves INSPECT_DAMAGED. A wrong checksum is not a
// rejection here, so Inspect can still show such a program.
std::optional<Opened> Open(const std::filesystem::path& file, std::string& why, int& code) {
    Opened o;
    if (!o.bytes.Open(file)) {
        why = "cannot read " + file.string();
        code = INSPECT_UNREADABLE;
        return std::nullopt;
    }
    code = INSPECT_DAMAGED;
    auto fail = [&](const std::string& w) {
        why = file.string() + ": " + w;
        return std::nullopt;
    };
    // The size check must come before ParseProgramHeader, which reads PROGRAM_HEADER_SIZE bytes
    // from the start.
    if (o.bytes.size() < PROGRAM_HEADER_SIZE || o.bytes[0] != 'M' || o.bytes[1] != 'Z')
        return fail("not a Windows program");
    // Every offset below is a 32-bit DWORD, so a larger file could not be addressed and its size
    // would wrap in the cast just after.
    if (o.bytes.size() > 0xFFFFFFFFull) return fail("larger than any setup program can be");
    ParseProgramHeader(o.bytes.data(), o.header);
    DWORD size = (DWORD)o.bytes.size();
    DWORD p = o.header.packageStart;
    if (p == 0) return fail("a setup program without a package (nothing has been packaged into it)");
    // p is compared with size first so that size - p cannot wrap.
    if (p > size || size - p < PACKAGE_HEADER_SIZE) return fail("the package start lies beyond the end of the file");
    for (int i = 0; i < 3; ++i) o.table[i] = LoadWord32(o.bytes.data() + p + 4 * i);
    DWORD rest = size - p;
    // The checks keep the order PACKAGE_HEADER_SIZE <= table[0] <= table[1] <= rest and leave 4
    // bytes at table[1] for the script size word. With rest 100 and table[1] 97 only 3 bytes
    // remain, and the program is rejected.
    if (o.table[0] < PACKAGE_HEADER_SIZE || o.table[0] > o.table[1] || o.table[1] > rest || rest - o.table[1] < 4)
        return fail("the package header points outside the file");
    DWORD scriptSize = LoadWord32(o.bytes.data() + p + o.table[1]);
    if (scriptSize > kScriptLimit) return fail("the declared script size is implausible");
    // The compressed script starts right after the 4-byte size word.
    DWORD packedAt = p + o.table[1] + 4;
    // A certificate table appended by signing is no part of the package.
    SignatureMarks marks;
    // The signature search reads at most SIGNATURE_HEADERS_SIZE bytes of headers, capped at the
    // file size for very small files.
    FindSignatureMarks(o.bytes.data(), std::min<DWORD>(size, SIGNATURE_HEADERS_SIZE), size, marks);
    // end never lies before packedAt, so end - packedAt below cannot wrap.
    DWORD end = std::max(marks.certificate, packedAt);
    // The header's scriptReadSize is clamped so that packedAt plus it stays within end before
    // ChecksumEnd weighs it against the signature marks.
    o.end = ChecksumEnd(marks, end, packedAt + std::min(o.header.scriptReadSize, end - packedAt));
    o.computed = PackageChecksum(o.bytes.data(), size, o.end);
    // Sized to the declared script size; Inflate succeeds only when it fills this exactly.
    o.script.resize(scriptSize);
    if (!Inflate(o.bytes.data() + packedAt, end - packedAt, o.script))
        return fail("the setup script does not decompress to its declared size");
    // Later walks over the script (PrintRecord, RecordJson and the record loops) rely on this
    // check and decode records without further bounds checks.
    if (!ScriptIsWellFormed(o.script.data(), (DWORD)o.script.size()))
        return fail("the setup script's records are damaged");
    // The view is based at the package start; the file table runs from table[0] up to table[1],
    // where the script size word begins.
    o.view = {o.bytes.data() + p, o.table[0], o.table[1]};
    return o;
}

// Always eight upper-case digits: 255 gives "0x000000FF".
std::string Hex(uint32_t v) {
    char b[16];
    snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

// A text for the terminal: UTF-8, control characters escaped.
std::string Show(const char* ansi, int codePage = 1252) {
    // Control characters are escaped before the code page conversion. Bytes of 128 and above pass
    // unchanged into FromCodePage, which interprets them in the given code page. For example,
    // "a<tab>b" comes out as "a\tb" in quotes.
    std::string s;
    for (const char* c = ansi; *c; ++c) {
        if (*c == '\n') s += "\\n";
        else if (*c == '\r') s += "\\r";
        else if (*c == '\t') s += "\\t";
        else if ((unsigned char)*c < 32) s += "?";
        else s += *c;
    }
    return "\"" + FromCodePage(s, codePage) + "\"";
}

// The ticks are 100 ns units since 1601; dividing by 10^7 gives seconds, and 11644473600 seconds
// separate 1601 from 1970. Ticks of 116444736000000000 thus show as "1970-01-01 00:00:00".
// Fractions of a second are dropped, and "?" stands for a time gmtime_r or strftime cannot render.
std::string TimeText(const PackedTime& t) {
    uint64_t ticks = (uint64_t)t.high << 32 | t.low;
    time_t seconds = (time_t)(ticks / 10000000ull) - 11644473600ll;
    char b[32];
    struct tm tm;
    if (!gmtime_r(&seconds, &tm) || !strftime(b, sizeof b, "%Y-%m-%d %H:%M:%S", &tm)) return "?";
    return b;
}

std::string Version(DWORD ms, DWORD ls) {
    return std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
           std::to_string(ls & 0xFFFF);
}

// Indexed by record type value, so the entries must stay in the order of the RECORD_ constants;
// index 0 is unused. kLastNamedType bounds every lookup, and types outside 1..RECORD_SCOPE are
// shown as numbers.
const char* const kTypeNames[] = {"", "VARIABLE", "PAGES", "LICENSE", "README", "MESSAGE", "LANGUAGES",
                                  "GRADIENT", "ACCENT", "PRODUCT", "SHORTCUT", "REGISTRY", "INI", "RUN",
                                  "REGISTRATION", "ASSOCIATION", "REQUIREMENTS", "TEXT_ITEM", "IMAGE",
                                  "COMPONENT", "OBSOLETE", "SCOPE"};
const LONG kLastNamedType = RECORD_SCOPE;

// Page tables are numbered 0 to TABLE_LAST_PAGE, then come three named tables; any other value is
// shown in hex.
std::string TableName(BYTE table) {
    if (table <= TABLE_LAST_PAGE) return "page " + std::to_string(table);
    if (table == TABLE_SETUP_MESSAGES) return "setup";
    if (table == TABLE_ERROR_MESSAGES) return "error";
    if (table == TABLE_CAPTIONS) return "caption";
    return "table " + Hex(table);
}

// Colours and flags are shown in hex here; the JSON form prints the same fields as decimal
// numbers.
void PrintProduct(std::ostream& out, const ProductItems& p) {
    out << "key " << Show(p.keyName) << ", name " << Show(p.name) << ", text font " << Show(p.textFont)
        << ", body " << Hex(p.colorA) << ", strip " << Hex(p.colorB) << ", title font " << Show(p.titleFont)
        << ", header " << Hex(p.colorC) << ", options " << (int)p.options << ", install path from "
        << Show(p.installPath) << ", open after " << Show(p.openAfter) << ", run after " << Show(p.runAfter)
        << ", flags " << Hex(p.flags) << ", more flags " << Hex(p.moreFlags);
}

// Prints one record's items; the script is known to be well formed.
void PrintRecord(std::ostream& out, const ScriptRecord& r) {
    // DecodeRecord fills the member of items that matches r.type, and each case reads only that
    // member. Message texts are converted with their language's code page; all other texts use
    // 1252.
    RecordItems items;
    DecodeRecord(r, items);
    switch (r.type) {
    case RECORD_VARIABLE: out << Show(items.variable.name) << " = " << Show(items.variable.value); break;
    case RECORD_PAGES:
        // One digit per page, page 0 leftmost.
        for (int i = 0; i < SCRIPT_PAGE_COUNT; ++i) out << (items.pages.pages.shown[i] ? '1' : '0');
        out << " (pages 0..11)";
        break;
    case RECORD_MESSAGE: {
        const MessageItems& m = items.message;
        out << "language " << m.language << " " << TableName(m.table) << " " << (int)m.number << " "
            << Show(m.text, LanguageCodePage(m.language));
        break;
    }
    case RECORD_LANGUAGES:
        out << "auto-select " << (int)items.languages.autoSelect << ", ids";
        for (DWORD i = 0; i < items.languages.ids.count; ++i) out << " " << WordAt(items.languages.ids, i);
        break;
    case RECORD_GRADIENT: out << "from " << Hex(items.gradient.from) << " to " << Hex(items.gradient.to); break;
    case RECORD_ACCENT: out << Hex(items.accent.colour); break;
    case RECORD_PRODUCT: PrintProduct(out, items.product); break;
    case RECORD_REQUIREMENTS: {
        const RequirementsItems& q = items.requirements;
        out << "windows " << Show(q.windows) << ", directx " << Show(q.directX) << ", ie " << Show(q.ie)
            << ", access " << Show(q.access) << ", dotnet " << Show(q.dotNet) << ", admin " << (int)q.admin;
        break;
    }
    case RECORD_IMAGE:
        out << items.image.bitmap.size << " bytes of bitmap, placement " << Show(items.image.placement);
        break;
    case RECORD_COMPONENT: {
        out << Show(items.component.name);
        const char* line = items.component.conditions.first;
        // The conditions are count texts laid end to end, and NextText steps from one to the next.
        // The first text is introduced by " if " and the rest by ", ", as in "Core" if "a", "b".
        for (DWORD i = 0; i < items.component.conditions.count; ++i, line = NextText(line))
            out << (i ? ", " : " if ") << Show(line);
        break;
    }
    case RECORD_LICENSE:
    case RECORD_README: out << strlen(items.line.text) << " characters"; break;
    case RECORD_SCOPE: out << (items.scope.flags & SCOPE_CURRENT_USER ? "current user" : "machine"); break;
    default:
        // The types from shortcut to text item, and the obsolete type, carry one text line. Any
        // other type prints only its length.
        if ((r.type >= RECORD_SHORTCUT && r.type <= RECORD_TEXT_ITEM) || r.type == RECORD_OBSOLETE)
            out << Show(items.line.text);
        else out << r.length << " bytes (not a record type the setup program knows)";
    }
}

// A group's entries lie between g.entries and g.end, and the next group starts at g.end. The walk
// stops at the first group or entry the readers reject. It returns INSPECT_DAMAGED after the lines
// before that point have already been printed.
int PrintTable(std::ostream& out, std::ostream& err, const std::filesystem::path& setup, const Opened& o) {
    FileTableView t = o.view;
    int groups = 0;
    for (DWORD at = t.begin; at < t.end;) {
        FileGroup g;
        if (!ReadFileGroup(t, at, g)) {
            err << setup.string() << ": the file table is damaged at offset " << at << "\n";
            return INSPECT_DAMAGED;
        }
        out << "  group " << ++groups << ": destination " << Show(g.destination) << ", component "
            << Show(g.component) << ", overwrite " << g.overwriteMode << ", version mode " << g.versionMode
            << ", shared " << g.shared << "\n";
        for (DWORD e = g.entries; e < g.end;) {
            FileEntry entry;
            if (!ReadFileEntry(t, e, g.end, entry)) {
                err << setup.string() << ": the file table is damaged at offset " << e << "\n";
                return INSPECT_DAMAGED;
            }
            if (EntryIsFile(entry))
                out << "    file   depth " << entry.depth << "  " << Show(entry.name) << "  " << entry.size
                    << " bytes, " << entry.storedLength << (entry.flags & ENTRY_COMPRESSED ? " compressed" : " stored")
                    << ", attributes " << Hex(entry.attributes) << ", written " << TimeText(entry.written)
                    << ", version " << Version(entry.versionMS, entry.versionLS) << "\n";
            else
                out << "    folder depth " << entry.depth << "  " << Show(entry.name) << "\n";
            // ReadFileEntry is bounded by g.end, and entry.next is where the following entry
            // starts.
            e = entry.next;
        }
        at = g.end;
    }
    return INSPECT_OK;
}

// One path component of an extracted file: nothing that climbs or roots.
bool SafeComponent(const std::string& c) {
    // A backslash is not rejected here: SafePath splits on it, and Extract checks entry names for
    // it separately.
    return !c.empty() && c != "." && c != ".." && c.find('/') == std::string::npos &&
           c.find('\0') == std::string::npos;
}

// Splits on backslashes and skips empty parts, so leading, doubled and trailing separators vanish.
// "Program\App" gives Program/App, "..\x" gives nullopt, and an empty destination gives an empty
// path, which places the group directly in the target folder.
std::optional<std::filesystem::path> SafePath(const std::string& windowsPath) {
    std::filesystem::path p;
    std::string part;
    std::stringstream s(windowsPath);
    while (std::getline(s, part, '\\')) {
        if (part.empty()) continue;
        if (!SafeComponent(part)) return std::nullopt;
        p /= part;
    }
    return p;
}

// ---- inspect --json ------------------------------------------------------------

// A JSON string of a UTF-8 text.
std::string Json(const std::string& utf8) {
    std::string s = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') s += '\\', s += (char)c;
        else if (c == '\n') s += "\\n";
        else if (c == '\r') s += "\\r";
        else if (c == '\t') s += "\\t";
        else if (c < 32) {
            char b[8];
            snprintf(b, sizeof b, "\\u%04x", c);
            s += b;
        } else s += (char)c;
    }
    return s + "\"";
}

// A JSON string of an ANSI text, shown in its code page.
std::string Json(const char* ansi, int codePage = 1252) { return Json(FromCodePage(ansi ? ansi : "", codePage)); }

// count texts laid end to end, each converted from code page 1252: two texts give ["a", "b"].
std::string JsonTexts(const char* first, DWORD count) {
    std::string s = "[";
    for (DWORD i = 0; i < count; ++i, first = NextText(first)) s += (i ? ", " : "") + Json(first);
    return s + "]";
}

// The items of one record as JSON members (after "type").
std::string RecordJson(const ScriptRecord& r) {
    // Mirrors PrintRecord with the same cases. Colours, flags and ids are printed as decimal JSON
    // numbers rather than hex, and license and readme records carry their full text instead of a
    // length.
    RecordItems items;
    DecodeRecord(r, items);
    std::ostringstream o;
    switch (r.type) {
    case RECORD_VARIABLE: o << "\"name\": " << Json(items.variable.name) << ", \"value\": " << Json(items.variable.value); break;
    case RECORD_PAGES:
        o << "\"shown\": [";
        for (int i = 0; i < SCRIPT_PAGE_COUNT; ++i) o << (i ? ", " : "") << (items.pages.pages.shown[i] ? "true" : "false");
        o << "]";
        break;
    case RECORD_MESSAGE: {
        const MessageItems& m = items.message;
        o << "\"language\": " << m.language << ", \"table\": " << Json(TableName(m.table)) << ", \"number\": "
          << (int)m.number << ", \"text\": " << Json(m.text, LanguageCodePage(m.language));
        break;
    }
    case RECORD_LANGUAGES:
        o << "\"auto_select\": " << (items.languages.autoSelect ? "true" : "false") << ", \"ids\": [";
        for (DWORD i = 0; i < items.languages.ids.count; ++i) o << (i ? ", " : "") << WordAt(items.languages.ids, i);
        o << "]";
        break;
    case RECORD_GRADIENT: o << "\"from\": " << items.gradient.from << ", \"to\": " << items.gradient.to; break;
    case RECORD_ACCENT: o << "\"colour\": " << items.accent.colour; break;
    case RECORD_PRODUCT: {
        const ProductItems& p = items.product;
        o << "\"key\": " << Json(p.keyName) << ", \"name\": " << Json(p.name) << ", \"text_font\": " << Json(p.textFont)
          << ", \"body\": " << p.colorA << ", \"strip\": " << p.colorB << ", \"title_font\": " << Json(p.titleFont)
          << ", \"header\": " << p.colorC << ", \"options\": " << (int)p.options << ", \"install_path_from\": "
          << Json(p.installPath) << ", \"open_after\": " << Json(p.openAfter) << ", \"run_after\": " << Json(p.runAfter)
          << ", \"flags\": " << (int)p.flags << ", \"more_flags\": " << (int)p.moreFlags;
        break;
    }
    case RECORD_REQUIREMENTS: {
        const RequirementsItems& q = items.requirements;
        o << "\"windows\": " << Json(q.windows) << ", \"directx\": " << Json(q.directX) << ", \"ie\": " << Json(q.ie)
          << ", \"access\": " << Json(q.access) << ", \"dotnet\": " << Json(q.dotNet) << ", \"admin\": "
          << (q.admin ? "true" : "false");
        break;
    }
    case RECORD_IMAGE:
        o << "\"bitmap_size\": " << items.image.bitmap.size << ", \"placement\": " << Json(items.image.placement);
        break;
    case RECORD_COMPONENT:
        o << "\"name\": " << Json(items.component.name) << ", \"conditions\": "
          << JsonTexts(items.component.conditions.first, items.component.conditions.count);
        break;
    case RECORD_LICENSE:
    case RECORD_README: o << "\"text\": " << Json(items.line.text); break;
    case RECORD_SCOPE: o << "\"current_user\": " << (items.scope.flags & SCOPE_CURRENT_USER ? "true" : "false"); break;
    default:
        if ((r.type >= RECORD_SHORTCUT && r.type <= RECORD_TEXT_ITEM) || r.type == RECORD_OBSOLETE)
            o << "\"line\": " << Json(items.line.text);
        else o << "\"length\": " << r.length;
    }
    return o.str();
}

// The file table as a JSON list; false when it is damaged.
bool TableJson(const Opened& o, std::ostream& out) {
    // Commas are placed by comparing the offset with the first group or first entry. The caller
    // writes into its own buffer, so a table rejected midway prints nothing.
    FileTableView t = o.view;
    out << "  \"groups\": [";
    for (DWORD at = t.begin; at < t.end;) {
        FileGroup g;
        if (!ReadFileGroup(t, at, g)) return false;
        out << (at == t.begin ? "\n" : ",\n") << "    {\"destination\": " << Json(g.destination) << ", \"component\": "
            << Json(g.component) << ", \"overwrite\": " << g.overwriteMode << ", \"version_mode\": " << g.versionMode
            << ", \"shared\": " << g.shared << ", \"entries\": [";
        for (DWORD e = g.entries; e < g.end;) {
            FileEntry entry;
            if (!ReadFileEntry(t, e, g.end, entry)) return false;
            out << (e == g.entries ? "\n" : ",\n") << "      {\"kind\": " << (EntryIsFile(entry) ? "\"file\"" : "\"folder\"")
                << ", \"depth\": " << entry.depth << ", \"name\": " << Json(entry.name);
            if (EntryIsFile(entry))
                out << ", \"size\": " << entry.size << ", \"stored\": " << entry.storedLength << ", \"compressed\": "
                    << (entry.flags & ENTRY_COMPRESSED ? "true" : "false") << ", \"attributes\": " << entry.attributes
                    << ", \"written\": " << Json(TimeText(entry.written)) << ", \"version\": "
                    << Json(Version(entry.versionMS, entry.versionLS));
            out << "}";
            e = entry.next;
        }
        out << "]}";
        at = g.end;
    }
    out << "],\n";
    return true;
}

int InspectJson(const std::filesystem::path& setup, const Opened& o, std::ostream& out, std::ostream& err) {
    // Built apart first so that a damaged table is reported before any JSON reaches out.
    std::ostringstream table;
    if (!TableJson(o, table)) {
        err << setup.string() << ": the file table is damaged\n";
        return INSPECT_DAMAGED;
    }
    // A checksum that does not hold still yields the full JSON; only the return value shows it.
    bool holds = o.computed == o.header.checksum;
    // compressed_script_size counts from just after the script size word up to o.end, the same
    // quantity the text view compares with script_read_size.
    out << "{\n  \"file\": " << Json(setup.string()) << ",\n  \"size\": " << o.bytes.size()
        << ",\n  \"program_header\": {\"package_start\": " << o.header.packageStart << ", \"script_read_size\": "
        << o.header.scriptReadSize << ", \"checksum\": " << o.header.checksum << ", \"computed_checksum\": " << o.computed
        << ", \"compressed_script_size\": " << o.end - (o.header.packageStart + o.table[1] + 4)
        << "},\n  \"package_header\": {\"file_table_offset\": " << o.table[0] << ", \"script_size_offset\": " << o.table[1]
        << ", \"total_unpacked\": " << o.table[2] << "},\n"
        << table.str() << "  \"script_size\": " << o.script.size() << ",\n  \"records\": [";
    ScriptStream stream = MakeScriptStream(o.script.data(), (DWORD)o.script.size());
    ScriptRecord r;
    // NextRecord reports something other than STEP_RECORD at the script's end, and n only decides
    // where the commas go.
    for (int n = 0; NextRecord(stream, r) == STEP_RECORD; ++n) {
        // Unnamed types are shown as their decimal value inside the quoted type string.
        std::string type = r.type >= 1 && r.type <= kLastNamedType ? kTypeNames[r.type] : std::to_string(r.type);
        std::string members = RecordJson(r);
        // Every case of RecordJson writes members, so in practice the comma is always added; an
        // empty result would drop it.
        out << (n ? ",\n" : "\n") << "    {\"type\": \"" << type << "\"" << (members.empty() ? "" : ", ") << members << "}";
    }
    out << "],\n  \"checksum_holds\": " << (holds ? "true" : "false") << "\n}\n";
    return holds ? INSPECT_OK : INSPECT_BAD_CHECKSUM;
}

}  // namespace

// Returns Open's code when the program cannot be opened, INSPECT_DAMAGED when the file table is
// rejected (before the script is printed), INSPECT_BAD_CHECKSUM after the full listing when the
// checksum fails, and INSPECT_OK otherwise.
int Inspect(const std::filesystem::path& setup, std::ostream& out, std::ostream& err, bool json) {
    std::string why;
    int code = 0;
    std::optional<Opened> o = Open(setup, why, code);
    if (!o) {
        err << why << "\n";
        return code;
    }
    if (json) return InspectJson(setup, *o, out, err);
    DWORD p = o->header.packageStart;
    out << "setup program " << setup.string() << ", " << o->bytes.size() << " bytes\n"
        << "program header\n"
        << "  package start       " << p << "\n"
        << "  script read size    " << o->header.scriptReadSize << "\n"
        << "  checksum            " << Hex(o->header.checksum) << " (computed " << Hex(o->computed) << ")\n"
        << "package header\n"
        << "  file table offset   " << o->table[0] << "\n"
        << "  script size offset  " << o->table[1] << "\n"
        << "  total unpacked size " << o->table[2] << "\n"
        << "file table\n";
    int rc = PrintTable(out, err, setup, *o);
    if (rc) return rc;
    out << "setup script, " << o->script.size() << " bytes\n";
    ScriptStream stream = MakeScriptStream(o->script.data(), (DWORD)o->script.size());
    ScriptRecord r;
    while (NextRecord(stream, r) == STEP_RECORD) {
        // Both branches of the conditional must have type const char*, hence c_str on the decimal
        // text; that temporary lasts until the end of the statement.
        out << "  " << (r.type >= 1 && r.type <= kLastNamedType ? kTypeNames[r.type] : std::to_string(r.type).c_str()) << " ";
        PrintRecord(out, r);
        out << "\n";
    }
    out << "  END\n";
    // Only a note: a differing script read size does not change the return value.
    DWORD expectedRead = o->end - (p + o->table[1] + 4);
    if (o->header.scriptReadSize != expectedRead)
        out << "note: the script read size differs from the " << expectedRead << " bytes of compressed script\n";
    if (o->computed != o->header.checksum) {
        out << "checksum DOES NOT HOLD: the setup program will say it is damaged (unless its script turns the check off)\n";
        return INSPECT_BAD_CHECKSUM;
    }
    out << "checksum holds\n";
    return INSPECT_OK;
}

// Files are written as the table is walked, so files written before a rejected group, entry or
// damaged data stay on disk. Returns INSPECT_DAMAGED, EXTRACT_CANNOT_WRITE, INSPECT_BAD_CHECKSUM
// (without --force) or INSPECT_OK.
int Extract(const std::filesystem::path& setup, const std::filesystem::path& into, std::ostream& out,
            std::ostream& err, bool force) {
    std::string why;
    int code = 0;
    std::optional<Opened> o = Open(setup, why, code);
    if (!o) {
        err << why << "\n";
        return code;
    }
    // What a damaged package holds may be anything: not unpacked unasked.
    if (o->computed != o->header.checksum) {
        err << setup.string() << ": the stored checksum does not hold: the setup program is damaged"
            << (force ? "; extracting all the same (--force)\n" : "; nothing was written (--force extracts all the same)\n");
        // With force, the walk continues after the warning.
        if (!force) return INSPECT_BAD_CHECKSUM;
    }
    FileTableView t = o->view;
    int files = 0;
    for (DWORD at = t.begin; at < t.end;) {
        FileGroup g;
        if (!ReadFileGroup(t, at, g)) {
            err << setup.string() << ": the file table is damaged at offset " << at << "\n";
            return INSPECT_DAMAGED;
        }
        // Every part of the destination must be a plain folder name, so nothing lands outside the
        // target folder.
        std::optional<std::filesystem::path> base = SafePath(g.destination);
        if (!base) {
            err << setup.string() << ": a destination climbs out of its folder: " << g.destination << "\n";
            return INSPECT_DAMAGED;
        }
        // A stack of parent folders: folders[d] holds entries of depth d, and depth 0 goes into
        // the group's destination. A folder "a" at depth 0 makes the stack [base, base/a], so a
        // file "x" at depth 1 goes to base/a/x. A later folder "b" at depth 0 cuts the stack back
        // and gives [base, base/b].
        std::vector<std::filesystem::path> folders{into / *base};
        for (DWORD e = g.entries; e < g.end;) {
            FileEntry entry;
            // The name must be a single component without backslashes, and the depth must already
            // have a parent on the stack; anything else is reported as damage.
            if (!ReadFileEntry(t, e, g.end, entry) || !SafeComponent(entry.name) ||
                std::string(entry.name).find('\\') != std::string::npos || entry.depth >= folders.size()) {
                err << setup.string() << ": the file table is damaged at offset " << e << "\n";
                return INSPECT_DAMAGED;
            }
            std::filesystem::path path = folders[entry.depth] / entry.name;
            std::error_code ec;
            if (!EntryIsFile(entry)) {
                // Failures here are only kept in ec; a folder that could not be made shows up when
                // a file inside it cannot be written.
                std::filesystem::create_directories(path, ec);
                folders.resize(entry.depth + 1);
                folders.push_back(path);
            } else {
                // Also makes the group's destination for files at depth 0, which no folder entry
                // creates.
                std::filesystem::create_directories(path.parent_path(), ec);
                std::ofstream f(path, std::ios::binary | std::ios::trunc);
                // A partly written file is removed, so damaged data never stays behind under a
                // real name.
                if (!WriteEntryData(entry, f)) {
                    f.close();
                    std::filesystem::remove(path, ec);
                    err << setup.string() << ": the data of " << path.string() << " is damaged\n";
                    return INSPECT_DAMAGED;
                }
                f.close();
                // The stream's state after close covers a failed open as well as failed writes.
                // Writes to a stream that never opened fail silently, so this check is the one
                // that reports them.
                if (!f) {
                    err << "cannot write " << path.string() << "\n";
                    return EXTRACT_CANNOT_WRITE;
                }
                // The same conversion as TimeText. Access and modification times both become the
                // entry's written time, and a failing utime is ignored.
                uint64_t ticks = (uint64_t)entry.written.high << 32 | entry.written.low;
                struct utimbuf times;
                times.actime = times.modtime = (time_t)(ticks / 10000000ull) - 11644473600ll;
                utime(path.c_str(), &times);
                ++files;
            }
            e = entry.next;
        }
        at = g.end;
    }
    // Only files are counted; folders created along the way are not.
    out << files << " files written below " << into.string() << "\n";
    return INSPECT_OK;
}

}  // namespace qp
