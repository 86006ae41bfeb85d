// Field lines: the builder's side of the setup program's field splitter.
#include "builder/script_lines.h"

#include <algorithm>
#include <cctype>

namespace qp {
namespace {

// Counts every byte from 1 to 32 as blank, so tabs and other control characters count as well as
// the space; NUL is not blank, and where char is signed neither is any byte of 0x80 or above.
bool Blank(char c) { return c >= 1 && c <= 32; }

}  // namespace

// An empty field becomes a pair of quotes, and a"b becomes "a""b", which SplitLine reads back as
// a"b when quotes are honoured.
std::string QuotedField(const std::string& f) {
    std::string q = "\"";
    for (char c : f) q += c == '"' ? "\"\"" : std::string(1, c);
    return q + "\"";
}

// Always returns exactly 15 fields: once 15 are taken, any text after the fifteenth comma is
// ignored, and fields the line lacks come back empty.
std::vector<std::string> SplitLine(const std::string& line, bool quotes) {
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < 15) {
        while (at < line.size() && Blank(line[at])) ++at;
        // In a quoted field a doubled quote stands for one quote; text between the closing quote
        // and the next comma is dropped, and a quote that is never closed takes the rest of the
        // line.
        if (quotes && at < line.size() && line[at] == '"') {
            std::string field;
            size_t close = at + 1;
            for (; close < line.size(); ++close) {
                if (line[close] == '"' && (close + 1 >= line.size() || line[close + 1] != '"')) break;
                if (line[close] == '"') ++close;
                field += line[close];
            }
            fields.push_back(field);
            if (close >= line.size()) break;
            size_t comma = line.find(',', close);
            if (comma == std::string::npos) break;
            at = comma + 1;
            continue;
        }
        size_t comma = line.find(',', at);
        if (comma == std::string::npos) {
            // The last field keeps its trailing blanks; only fields ending at a comma are trimmed.
            fields.push_back(line.substr(at));
            break;
        }
        size_t end = comma;
        while (end > at && Blank(line[end - 1])) --end;
        fields.push_back(line.substr(at, end - at));
        at = comma + 1;
    }
    // Only pads here, since the loop never collects more than 15.
    fields.resize(15);
    return fields;
}

std::string FieldLine(const std::vector<std::string>& fields, bool quotes, std::string& error) {
    size_t count = fields.size();
    while (count > 0 && fields[count - 1].empty()) --count;
    // The limit applies after trimming, so a longer vector passes when everything past 15 is
    // empty.
    if (count > 15) {
        error = "a line has at most 15 fields";
        return "";
    }
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        const std::string& f = fields[i];
        bool last = i + 1 == count;
        bool hasComma = f.find(',') != std::string::npos;
        // A leading blank would be skipped by the splitter, and a trailing one trimmed on every
        // field but the last.
        bool edgeBlank = !f.empty() && (Blank(f.front()) || (!last && Blank(f.back())));
        if (!quotes && (hasComma || edgeBlank)) {
            error = "[" + f + "] cannot be one field here: no comma or blanks at its ends";
            return "";
        }
        // A field starting with a quote is quoted too, or the splitter would take it for a quoted
        // field.
        bool needsQuotes = quotes && (hasComma || edgeBlank || (!f.empty() && f.front() == '"'));
        if (i) line += ',';
        line += needsQuotes ? QuotedField(f) : f;
    }
    // Splits the line again and compares it with the trimmed fields padded to 15; on a mismatch
    // error is set, but the line is still returned.
    std::vector<std::string> back = SplitLine(line, quotes);
    std::vector<std::string> want(fields.begin(), fields.begin() + count);
    want.resize(15);
    if (back != want) error = "the line \"" + line + "\" would not split back into its fields";
    return line;
}

// Matching ignores case, and the index is the name's position in the list, so "hklm" gives 2 and
// "HKU" gives 3.
int RootNumber(const std::string& name) {
    static const char* const roots[] = {"HKCR", "HKCU", "HKLM", "HKU", "HKPD", "HKCC", "HKDD"};
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return (char)std::toupper(c); });
    for (int i = 0; i < 7; ++i)
        if (upper == roots[i]) return i;
    return -1;
}

}  // namespace qp
