// The comma-separated field lines of the setup script, written so that the
// setup program's field splitter gives back exactly the fields we meant.
#ifndef QM_BUILDER_SCRIPT_LINES_H
#define QM_BUILDER_SCRIPT_LINES_H

#include <cstdint>
#include <string>
#include <vector>

namespace qp {

// Joins fields with commas, quoting those that need it (when the line is
// split with quotes honoured; a quote inside quotes is doubled). Sets error
// when a field cannot be written so that it comes back unchanged (a comma or
// blanks at the ends in a line split without quotes, more than 15 fields).
std::string FieldLine(const std::vector<std::string>& fields, bool quotes, std::string& error);
// The field in double quotes, each quote inside doubled.
std::string QuotedField(const std::string& field);
// The setup program's field splitter, for checking and for inspect.
std::vector<std::string> SplitLine(const std::string& line, bool quotes);
// Registry root number (0..6) of a short root name, -1 for none.
int RootNumber(const std::string& name);
// 0xRRGGBB as a Windows colour value (red in the low byte).
inline uint32_t ColorRef(uint32_t rgb) {
    return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

}  // namespace qp

#endif
