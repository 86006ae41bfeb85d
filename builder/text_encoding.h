// Project files are UTF-8; the setup program shows single-byte ANSI text in
// the code page of the language. These convert one to the other.
#ifndef QM_BUILDER_TEXT_ENCODING_H
#define QM_BUILDER_TEXT_ENCODING_H

#include <optional>
#include <string>

namespace qp {

// The text in the Windows code page, or nothing when a character has no
// place in it.
std::optional<std::string> ToCodePage(const std::string& utf8, int codePage);
// Back to UTF-8 for printing (never fails: unknown bytes become '?').
std::string FromCodePage(const std::string& ansi, int codePage);
// The code page the setup program uses for a primary language id.
int LanguageCodePage(int languageId);

}  // namespace qp

#endif
