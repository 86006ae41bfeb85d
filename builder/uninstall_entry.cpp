// The Add/Remove Programs values of a product. Path values carry script
// variables, so they are always quoted: the installation folder the user or
// the command line picks may hold a comma.
#include "builder/uninstall_entry.h"

#include <algorithm>
#include <cctype>

#include "builder/script_lines.h"

namespace qp {
namespace {

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char kUninstaller[] = "%InstallPath%\\%UninstallerFileName%";

// An optional leading minus followed by at least one digit; "" and "-" are rejected.
bool WholeNumber(const std::string& s) {
    size_t digits = !s.empty() && s[0] == '-' ? 1 : 0;
    return s.size() > digits && std::all_of(s.begin() + (long)digits, s.end(), ::isdigit);
}

}  // namespace

bool ValidEntryIcon(const std::string& icon) {
    size_t comma = icon.rfind(',');
    // ",N" is split off only when N is a whole number: "app.exe,-2" checks "app.exe", while "a,b"
    // is checked whole and fails on its comma.
    std::string file = comma != std::string::npos && WholeNumber(icon.substr(comma + 1)) ? icon.substr(0, comma) : icon;
    return !file.empty() && file.find_first_of(",:\"") == std::string::npos && file[0] != '\\' && file[0] != '/' &&
           file.find("..") == std::string::npos;
}

std::vector<std::string> UninstallEntryLines(const Project& p, uint64_t unpackedBytes) {
    std::vector<std::string> lines;
    if (!p.uninstall) return lines;
    // 1 and 2 are the positions of HKCU and HKLM in RootNumber's list.
    std::string key = (p.perUser ? "1," : "2,") + QuotedField(kUninstallKey + p.key);
    auto text = [&](const char* name, const std::string& data) {
        // Type 1 lines carry quoted text; type 4 lines, written by number, carry a plain decimal
        // number.
        lines.push_back(key + "," + name + ",1," + QuotedField(data));
    };
    auto number = [&](const char* name, uint64_t value) {
        lines.push_back(key + "," + name + ",4," + std::to_string(value));
    };
    text("InstallLocation", "%InstallPath%");
    text("DisplayIcon", p.icon.empty() ? kUninstaller : "%InstallPath%\\" + p.icon);
    // Bytes rounded up to kilobytes and capped at 32 bits: 1025 bytes gives 2.
    number("EstimatedSize", std::min<uint64_t>((unpackedBytes + 1023) / 1024, 0xFFFFFFFFu));
    number("NoModify", 1);
    number("NoRepair", 1);
    // The uninstaller path is quoted, and S is passed after it.
    text("QuietUninstallString", std::string("\"") + kUninstaller + "\" S");
    const std::pair<const char*, const std::string*> optional[] = {
        {"DisplayVersion", &p.version}, {"Publisher", &p.publisher}, {"URLInfoAbout", &p.url}, {"HelpLink", &p.helpUrl}};
    // Values the project leaves empty are not written.
    for (auto& [name, value] : optional)
        if (!value->empty()) text(name, *value);
    return lines;
}

}  // namespace qp
