// Reading a project file: TOML, one section per concern. Every value is
// checked where it is read, so a mistake is reported with the file, the line
// and what is wrong; unknown keys are mistakes too (usually typing errors).
// Texts are converted to the code page the setup program will show them in.
#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "builder/default_texts.h"
#include "builder/project.h"
#include "builder/script_lines.h"
#include "builder/text_encoding.h"
#include "builder/uninstall_entry.h"
#include "install/obsolete_rules.h"
#include "package/shortcut_kinds.h"

namespace qp {

std::string ProjectError::Where() const {
    std::string w = file;
    if (line > 0) w += ":" + std::to_string(line);
    if (line > 0 && column > 0) w += ":" + std::to_string(column);
    return w + ": " + what();
}

// Same shape as ProjectError::Where, with "warning:" put before the text. A line of 0 or less is
// left out, so ("p.toml", 0, "x") gives "p.toml: warning: x".
std::string WarningText(const std::string& file, int line, const std::string& what) {
    return file + (line > 0 ? ":" + std::to_string(line) : "") + ": warning: " + what;
}

namespace {

// Entry i is wizard page i. An empty name marks a page that a project file cannot name, and every
// lookup skips those by testing the first character. PageNumber returns i + 1 because 0 stands for
// "startup". ReadTexts and ReadPages use i itself.
const char* const kPageNames[WIZARD_PAGE_COUNT] = {"language", "welcome", "license", "readme", "", "",
                                    "destination", "", "start_menu", "ready", "installing",
                                    "finish"};
// A key in [texts.*.buttons] may be one of these words instead of a number. TextNumber turns it
// into its position, from "back" as 0 up to "ok" as 10.
const char* const kButtonNames[11] = {"back", "next", "cancel", "install", "exit", "yes",
                                      "no", "browse", "finish", "extract", "ok"};

// Lowercases byte by byte in the C locale. The cast to unsigned char keeps bytes of 0x80 and above
// from reaching tolower as negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

// Thrown once the mistakes reach the limit: reading stops there.
struct TooManyMistakes {};

// Every section reader shares this one object. It holds the Project being filled, the mistakes
// kept so far, and the texts whose %Name% references are checked once all variables are known. Its
// methods are const so readers can take a const Reader&, and the collected state is mutable. Fail
// throws at once. Part catches that throw and keeps the mistake, so one bad entry does not hide
// the next. Note throws TooManyMistakes when the limit is reached. ParseProject and CheckVariables
// read mistakes_ and expanded_ directly.
class Reader {
public:
    // The path is kept as text because every ProjectError and warning carries it as text. p_ is a
    // reference, so the Reader must not outlive the Project it fills.
    Reader(const std::filesystem::path& file, Project& p) : file_(file.string()), p_(p) {}

    // Never returns. Callers use it as a guard, and functions that end in Fail (Choice,
    // TextNumber, PageNumber) need no return after it.
    [[noreturn]] void Fail(const toml::node* node, const std::string& what) const {
        throw ProjectError(file_, LineOf(node), what);
    }

    static int LineOf(const toml::node* node) { return node ? (int)node->source().begin.line : 0; }

    // Keeps a mistake and goes on reading.
    void Note(const ProjectError& e) const {
        // The limit is tested after the push, so the twentieth mistake is kept before reading
        // stops. ParseProject then adds one more, unplaced mistake saying the rest was not
        // checked.
        mistakes_.push_back(e);
        if (mistakes_.size() >= kMistakeLimit) throw TooManyMistakes{};
    }
    void Note(const toml::node* node, const std::string& what) const {
        Note(ProjectError(file_, LineOf(node), what));
    }

    // Runs one part of the reading; its first mistake is kept and the
    // reading goes on with the next part.
    template <class F> void Part(F read) const {
        // Catches only ProjectError. TooManyMistakes passes through every Part, nested ones
        // included, up to ParseProject. A Part inside another keeps its own mistake, and the outer
        // part goes on.
        try {
            read();
        } catch (const ProjectError& e) {
            Note(e);
        }
    }

    // Warnings go into the Project itself, not into mistakes_. They never stop the reading and
    // never make ParseProject throw.
    void Warn(const toml::node* node, const std::string& what) const {
        p_.warnings.push_back(WarningText(file_, LineOf(node), what));
    }

    // A text the setup program expands: its %Name% variables are checked
    // once every variable is known.
    void Expands(const toml::node* node, const std::string& text, bool warnOnly = false) const {
        // Only records the text and its line. CheckVariables does the checking after every section
        // is read, because a text may use a variable that [variables] defines later in the file.
        expanded_.push_back({LineOf(node), text, warnOnly});
    }

    // Whether the setup program gets a full path from the text: a folder
    // placeholder, a drive or a network share at its start, or a variable
    // whose value begins so.
    bool IsFullPath(const std::string& text, int depth = 0) const {
        // depth stops chains of variables after 8 levels and counts the text as full. A cycle such
        // as %A% = "%B%" and %B% = "%A%" therefore ends instead of looping. A leading '<' starts a
        // folder placeholder such as <ProgramFiles>, and "\\\\" starts a network share.
        if (depth > 8 || (!text.empty() && text[0] == '<') || text.rfind("\\\\", 0) == 0) return true;
        // A drive needs a letter, a colon and a slash of either kind. "C:\\x" passes; "C:x", which
        // is relative to that drive's current folder, does not.
        if (text.size() >= 3 && std::isalpha((unsigned char)text[0]) && text[1] == ':' &&
            (text[2] == '\\' || text[2] == '/'))
            return true;
        // Only a text that starts with '%' can begin with a variable. For "%InstallPath%\\bin",
        // close is 12. A lone "%" or a missing closing '%' gives npos, and the text is not full.
        size_t close = text.size() > 1 && text[0] == '%' ? text.find('%', 1) : std::string::npos;
        if (close == std::string::npos) return false;
        std::string name = Lower(text.substr(0, close + 1));
        // Names are compared lowercased, as in CheckVariables. The variable's value replaces the
        // name and the test runs again on the result. With the default "<ProgramFiles>\\Ledger",
        // "%InstallPath%\\bin" is therefore full.
        for (auto& [n, value] : p_.variables)
            if (Lower(n) == name) return IsFullPath(value + text.substr(close + 1), depth + 1);
        return true;  // an unknown variable is reported on its own
    }

    // Refuses a relative path where the setup program needs a full one; a
    // bare program or library name is found by Windows' own search.
    void FullPath(const toml::node* n, const std::string& what, bool bareName = true) const {
        // A missing or non-text value is left to Str or Required, which report it with their own
        // message.
        if (!n || !n->is_string()) return;
        std::string text = n->as_string()->get();
        // With bareName, "app.exe" passes because Windows searches for it. "bin\\app.exe" must be
        // full.
        if (bareName && text.find_first_of("\\/") == std::string::npos) return;
        if (!IsFullPath(text))
            Fail(n, what + " \"" + text + "\" is not a full path: begin it with a folder such as "
                    "<ProgramFiles> or %InstallPath%, or with a drive");
    }

    // Refuses keys that the section does not know.
    void Known(const toml::table& t, const std::string& section,
               std::initializer_list<const char*> keys) const {
        // Each unknown key is kept through Note rather than thrown. All unknown keys of a table
        // are reported together, and the section goes on being read.
        for (auto&& [k, v] : t) {
            bool known = std::any_of(keys.begin(), keys.end(),
                                     [&](const char* key) { return k.str() == key; });
            if (!known) Note(&v, "unknown key \"" + std::string(k.str()) + "\" in " + section);
        }
    }

    // Turns UTF-8 into the given code page. A character the page lacks is a mistake, and so is a
    // NUL, even one the page could hold.
    std::string Ansi(const toml::node* node, const std::string& utf8, int codePage) const {
        auto ansi = ToCodePage(utf8, codePage);
        if (!ansi)
            Fail(node, "\"" + utf8 + "\" has characters that code page " +
                           std::to_string(codePage) + " cannot show");
        if (ansi->find('\0') != std::string::npos) Fail(node, "a text cannot contain a NUL character");
        return *ansi;
    }

    // codePage 0 means the project's own page. Language texts pass their language's page instead.
    // ReadProduct sets p_.codePage before any other Str call, so every later text uses the right
    // page.
    std::string Str(const toml::table& t, const char* key, const std::string& fallback,
                    int codePage = 0) const {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (!n->is_string()) Fail(n, std::string(key) + " must be a text");
        // The returned text is already in the code page. Later comparisons against ASCII words
        // still work, since these pages share ASCII.
        return Ansi(n, n->as_string()->get(), codePage ? codePage : p_.codePage);
    }

    // When the key is missing, the mistake is placed at the table's own line. An empty text is
    // accepted here; callers that need something, such as the product name, check that themselves.
    std::string Required(const toml::table& t, const char* key, const std::string& section) const {
        if (!t.get(key)) Fail(&t, section + " needs " + key);
        return Str(t, key, "");
    }

    bool Bool(const toml::table& t, const char* key, bool fallback) const {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (!n->is_boolean()) Fail(n, std::string(key) + " must be true or false");
        return n->as_boolean()->get();
    }

    // The bounds are inclusive, and the fallback is returned without being checked against them.
    // For example, dialog_set = 3 with bounds 1..2 fails with "must lie between 1 and 2".
    int64_t Int(const toml::table& t, const char* key, int64_t fallback, int64_t lo,
                int64_t hi) const {
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (!n->is_integer()) Fail(n, std::string(key) + " must be a whole number");
        int64_t v = n->as_integer()->get();
        if (v < lo || v > hi)
            Fail(n, std::string(key) + " must lie between " + std::to_string(lo) + " and " +
                        std::to_string(hi));
        return v;
    }

    // "#RRGGBB" or "0xRRGGBB" → 0xRRGGBB.
    uint32_t Rgb(const toml::node* n, const std::string& what) const {
        // Takes "#RRGGBB", or "0xRRGGBB" with the prefix in either case. "#1E90FF" gives 0x1E90FF.
        // "1E90FF" with no prefix leaves the digits empty and fails. The result is in 0xRRGGBB
        // order.
        if (!n->is_string()) Fail(n, what + " must be a colour such as \"#1E90FF\"");
        std::string s = n->as_string()->get();
        std::string digits = s.rfind("#", 0) == 0 ? s.substr(1)
                             : Lower(s).rfind("0x", 0) == 0 ? s.substr(2) : "";
        if (digits.size() != 6 || !std::all_of(digits.begin(), digits.end(), ::isxdigit))
            Fail(n, what + " must be a colour such as \"#1E90FF\", not \"" + s + "\"");
        return (uint32_t)std::stoul(digits, nullptr, 16);
    }

    // A colour setting: a colour, or "window" / "button-face" for the
    // system's colours; stored as the setup program keeps it.
    uint32_t ColorSetting(const toml::table& t, const char* key, uint32_t fallback) const {
        // The words "window" and "button-face" are matched in any case and give the system colour
        // values. Any other text, and any non-text, goes through Rgb and its message, and the
        // result is then converted by ColorRef. So "Window" works, while "blue" is reported as a
        // bad colour.
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        if (n->is_string()) {
            std::string s = Lower(n->as_string()->get());
            if (s == "window") return COLOR_SPEC_WINDOW;
            if (s == "button-face") return COLOR_SPEC_BTNFACE;
        }
        return ColorRef(Rgb(n, key));
    }

    // Returns nullptr when the key is absent, and every caller tests for that. A key that is
    // present but is not a table is a mistake.
    const toml::table* Table(const toml::table& t, const char* key) const {
        const toml::node* n = t.get(key);
        if (!n) return nullptr;
        if (!n->is_table()) Fail(n, std::string(key) + " must be a section");
        return n->as_table();
    }

    // An array of tables ([[key]] sections).
    std::vector<const toml::table*> Tables(const toml::table& t, const char* key) const {
        // Only an array of tables passes. Each element is then a table, so as_table gives a
        // pointer to it.
        std::vector<const toml::table*> out;
        const toml::node* n = t.get(key);
        if (!n) return out;
        if (!n->is_array_of_tables()) Fail(n, std::string("write each entry of ") + key + " as [[" + key + "]]");
        for (auto&& e : *n->as_array()) out.push_back(e.as_table());
        return out;
    }

    std::vector<std::string> Strings(const toml::table& t, const char* key) const {
        std::vector<std::string> out;
        const toml::node* n = t.get(key);
        if (!n) return out;
        // A single text counts as a list of one, so arguments = "x" reads the same as arguments =
        // ["x"]. Every item is converted to the project's code page.
        if (n->is_string()) return {Str(t, key, "")};
        if (!n->is_array()) Fail(n, std::string(key) + " must be a list of texts");
        for (auto&& e : *n->as_array()) {
            if (!e.is_string()) Fail(&e, std::string(key) + " must be a list of texts");
            out.push_back(Ansi(&e, e.as_string()->get(), p_.codePage));
        }
        return out;
    }

    // One of the words, by its position in the list.
    int Choice(const toml::table& t, const char* key, int fallback,
               std::initializer_list<const char*> words) const {
        // Returns the index of the matching word, for example overwrite = "Newer" gives 1. The
        // input is lowercased and the word lists are written in lowercase, so case does not
        // matter. The list of words is built only for the message.
        const toml::node* n = t.get(key);
        if (!n) return fallback;
        std::string list;
        for (const char* w : words) list += std::string(list.empty() ? "" : ", ") + w;
        if (!n->is_string()) Fail(n, std::string(key) + " must be one of " + list);
        std::string s = Lower(n->as_string()->get());
        int i = 0;
        for (const char* w : words) {
            if (s == w) return i;
            ++i;
        }
        Fail(n, std::string(key) + " must be one of " + list + ", not \"" + s + "\"");
    }

    std::filesystem::path FilePath(const toml::table& t, const char* key) const {
        // Callers make sure the key exists before calling. ReadProduct tests t->get, and
        // ReadBackground checks "file" first. The name is joined to p_.base, the project file's
        // folder. By std::filesystem rules, an absolute name replaces that folder.
        const toml::node* n = t.get(key);
        if (!n->is_string()) Fail(n, std::string(key) + " must be a file name");
        std::filesystem::path f = p_.base / std::string(n->as_string()->get());
        if (!std::filesystem::is_regular_file(f)) Fail(n, "no such file: " + f.string());
        return f;
    }

    std::string ReadText(const toml::table& t, const char* key) const {
        std::filesystem::path f = FilePath(t, key);
        // The file is read whole as bytes. A NUL byte is taken to mean the file is not text.
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        // The file is checked against the project's code page and recorded as an input. The text
        // is still returned as UTF-8; ReadProduct converts it afterwards.
        if (text.find('\0') != std::string::npos) Fail(t.get(key), f.string() + " is not a text file");
        CheckEncoding(f, text);
        p_.inputFiles.push_back(f);
        return text;
    }

    // A text from its own file that cannot be shown is reported at its
    // place in that file, not at the project file's line.
    void CheckEncoding(const std::filesystem::path& f, const std::string& text) const {
        // The whole text is converted once first. Only when that fails does the walk below run, to
        // find the first character at fault and its place.
        if (ToCodePage(text, p_.codePage)) return;
        int line = 1, column = 1;
        for (size_t at = 0; at < text.size();) {
            unsigned char c = (unsigned char)text[at];
            // The width of a UTF-8 character comes from its lead byte: below 0x80 is one byte,
            // 110xxxxx two, 1110xxxx three, 11110xxx four. Any other byte, or a character cut off
            // at the end, gives 0 and the message "not UTF-8".
            size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
            std::string one = n && at + n <= text.size() ? text.substr(at, n) : "";
            if (one.empty() || !ToCodePage(one, p_.codePage)) {
                throw ProjectError(f.string(), line, one.empty() ? "this is not UTF-8 text"
                                   : "\"" + one + "\" cannot be shown in code page " + std::to_string(p_.codePage),
                                   column);
            }
            if (c == '\n') ++line, column = 0;
            at += n;
            ++column;
        }
    }

    // A field line of the setup script, whose fields the setup program
    // expands; the fields of `data` (bit i for field i) are data for another
    // program (arguments, values), which may expand %Name% itself: an
    // unknown one there is only a warning, or, left to Windows, not checked.
    enum DataUse { DATA_FOR_PROGRAM, DATA_FOR_WINDOWS };
    std::string Line(const toml::node* n, const std::vector<std::string>& fields, bool quotes,
                     uint32_t data = 0, DataUse use = DATA_FOR_PROGRAM) const {
        // FieldLine joins the fields and reports through error. Any error it gives becomes a
        // mistake at this node.
        std::string error;
        std::string line = FieldLine(fields, quotes, error);
        if (!error.empty()) Fail(n, error);
        for (size_t i = 0; i < fields.size(); ++i) {
            // Bit i of data marks field i as data. Only fields 0..31 can be marked. Data for
            // another program is recorded warn-only. Data left to Windows is not recorded at all.
            // Every other field must use known variables.
            bool isData = i < 32 && (data >> i & 1);
            if (!isData || use == DATA_FOR_PROGRAM) Expands(n, fields[i], isData);
        }
        return line;
    }

    // A missing key gives 11, and an integer must lie in -1..12. Names map as follows: startup is
    // 0, uninstall is -1, and a named wizard page is its index + 1. "welcome" gives 2 and "finish"
    // gives 12. The default 11 is the number "installing" gets.
    int PageNumber(const toml::table& t, const char* key) const {
        const toml::node* n = t.get(key);
        if (!n) return 11;
        if (n->is_integer()) return (int)Int(t, key, 11, -1, 12);
        if (!n->is_string()) Fail(n, std::string(key) + " must be a page name");
        std::string s = Lower(n->as_string()->get());
        if (s == "startup") return 0;
        if (s == "uninstall") return -1;
        for (int i = 0; i < WIZARD_PAGE_COUNT; ++i)
            if (*kPageNames[i] && s == kPageNames[i]) return i + 1;
        Fail(n, "unknown page \"" + s + "\" (startup, uninstall, language, welcome, license, "
                "readme, destination, start_menu, ready, installing or finish)");
    }

    // The project file's name, as it appears in every mistake and warning.
    std::string file_;
    Project& p_;
    // Mutable so that const methods can collect mistakes. ParseProject sorts them and throws the
    // first.
    mutable std::vector<ProjectError> mistakes_;
    struct Expanded {
        int line;
        std::string text;
        bool warnOnly;  // data for another program, which may expand %Name% itself
    };
    // Every text that the setup program expands, with its line, waiting for CheckVariables.
    mutable std::vector<Expanded> expanded_;
};

// ---- sections ------------------------------------------------------------------

void ReadProduct(const Reader& r, const toml::table& root, Project& p) {
    // Without [product] the whole product part fails. ReadAll then skips the variable checks,
    // since the built-in variables are missing.
    const toml::table* t = r.Table(root, "product");
    if (!t) r.Fail(&root, "the project needs a [product] section with a name");
    r.Known(*t, "[product]",
            {"name", "key", "codepage", "uninstall", "uninstaller", "install_path",
             "install_path_registry", "shortcuts_group", "restart", "checksum", "maker_link",
             "run_after_install", "open_after_install", "license", "readme", "shortcut_choices",
             "version", "publisher", "url", "help_url", "icon", "per_user"});
    // Read first, because every Str call below converts with p.codePage. Allowed values lie in
    // 874..1258.
    p.codePage = (int)r.Int(*t, "codepage", 1252, 874, 1258);
    p.name = r.Required(*t, "name", "[product]");
    if (p.name.empty()) r.Fail(t->get("name"), "the product name cannot be empty");
    // The key defaults to the name, which is already converted. It names a registry key, so a
    // backslash is refused.
    p.key = r.Str(*t, "key", p.name);
    if (p.key.empty() || p.key.find('\\') != std::string::npos)
        r.Fail(t->get("key"), "key names the uninstall registry key: not empty, no backslash");
    p.uninstall = r.Bool(*t, "uninstall", true);
    p.perUser = r.Bool(*t, "per_user", false);
    p.restart = r.Bool(*t, "restart", false);
    p.checksum = r.Bool(*t, "checksum", true);
    p.makerLink = r.Bool(*t, "maker_link", true);
    p.version = r.Str(*t, "version", "");
    p.publisher = r.Str(*t, "publisher", "");
    p.url = r.Str(*t, "url", "");
    p.helpUrl = r.Str(*t, "help_url", "");
    p.icon = r.Str(*t, "icon", "");
    // Checked only when given. An empty icon from the fallback is never tested.
    if (t->get("icon") && !ValidEntryIcon(p.icon))
        r.Fail(t->get("icon"), "icon names a file inside the installation, such as \"bin\\\\app.exe,1\"");
    p.runAfterInstall = r.Str(*t, "run_after_install", "");
    p.openAfterInstall = r.Str(*t, "open_after_install", "");
    // ReadText has already checked these files against this code page and refused NUL bytes. The
    // Ansi calls below turn the UTF-8 into the bytes that are stored.
    if (t->get("license")) p.licenseText = r.ReadText(*t, "license");
    if (t->get("readme")) p.readmeText = r.ReadText(*t, "readme");
    if (p.licenseText) *p.licenseText = r.Ansi(t->get("license"), *p.licenseText, p.codePage);
    if (p.readmeText) *p.readmeText = r.Ansi(t->get("readme"), *p.readmeText, p.codePage);

    // By default all three choices are offered. A given list replaces the default, so
    // shortcut_choices = [] turns all three off.
    std::vector<std::string> choices = {"group", "desktop", "quick_launch"};
    if (t->get("shortcut_choices")) choices = r.Strings(*t, "shortcut_choices");
    // The words are compared exactly, so "Group" is refused.
    for (const std::string& c : choices)
        if (c != "group" && c != "desktop" && c != "quick_launch")
            r.Fail(t->get("shortcut_choices"), "shortcut_choices may hold group, desktop and quick_launch");
    auto has = [&](const char* c) { return std::find(choices.begin(), choices.end(), c) != choices.end(); };
    p.groupChoice = has("group");
    p.desktopChoice = has("desktop");
    p.quickLaunchChoice = has("quick_launch");

    // Written as a table with root, key and an optional value. The root must be known to
    // RootNumber before the quoted field line is built.
    if (const toml::table* reg = r.Table(*t, "install_path_registry")) {
        r.Known(*reg, "install_path_registry", {"root", "key", "value"});
        std::string root = r.Required(*reg, "root", "install_path_registry");
        if (RootNumber(root) < 0) r.Fail(reg->get("root"), "root must be HKCR, HKCU, HKLM, HKU, HKPD, HKCC or HKDD");
        p.installPathRegistry = r.Line(reg, {root, r.Required(*reg, "key", "install_path_registry"),
                                             r.Str(*reg, "value", "")}, true);
    }
    // The variables every setup program relies on come first.
    // Where Windows itself puts programs installed for one user.
    std::string folder = p.perUser ? "<LocalAppData>\\Programs\\" : "<ProgramFiles>\\";
    // The five built-in variables go in first, in this order. ReadVariables runs later and may
    // override them by name. For product "Ledger", install_path defaults to
    // "<ProgramFiles>\\Ledger", or to "<LocalAppData>\\Programs\\Ledger" when per_user is set.
    p.variables.push_back({"%InstallPath%", r.Str(*t, "install_path", folder + p.name)});
    p.variables.push_back({"%ShortcutsGroup%", r.Str(*t, "shortcuts_group", p.name)});
    p.variables.push_back({"%UninstallerFileName%", r.Str(*t, "uninstaller", "uninstall.exe")});
    // The name and key are variables too, so %ProductName% and %ProductShortName% in texts pass
    // CheckVariables.
    p.variables.push_back({"%ProductName%", p.name});
    p.variables.push_back({"%ProductShortName%", p.key});
}

void ReadAppearance(const Reader& r, const toml::table& root, Project& p) {
    const toml::table* t = r.Table(root, "appearance");
    if (!t) return;
    r.Known(*t, "[appearance]",
            {"dialog_set", "text_font", "title_font", "body_color", "strip_color", "header_color",
             "welcome_in_header_color", "accent"});
    // Only the value 2 selects the second dialog set; 1, the default, leaves it off.
    p.secondDialogSet = r.Int(*t, "dialog_set", 1, 1, 2) == 2;
    // key serves both as the TOML key and as the section name in messages.
    for (auto [key, font] : {std::pair{"text_font", &p.textFont}, std::pair{"title_font", &p.titleFont}}) {
        const toml::table* f = r.Table(*t, key);
        if (!f) continue;
        r.Known(*f, key, {"face", "color"});
        font->face = r.Str(*f, "face", "");
        // The limit counts bytes of the converted text, which is the same as characters on
        // single-byte code pages.
        if (font->face.size() > 31) r.Fail(f->get("face"), "a font face has at most 31 characters");
        // The colour changes only when given; otherwise it stays 0.
        if (f->get("color")) font->rgb = r.Rgb(f->get("color"), "color");
    }
    // The fallbacks are the current values, which are the Project defaults, so a missing key
    // leaves them as they are.
    p.bodyColor = r.ColorSetting(*t, "body_color", p.bodyColor);
    p.stripColor = r.ColorSetting(*t, "strip_color", p.stripColor);
    p.headerColor = r.ColorSetting(*t, "header_color", p.headerColor);
    p.welcomeInHeaderColor = r.Bool(*t, "welcome_in_header_color", false);
    if (t->get("accent")) p.accentRgb = r.Rgb(t->get("accent"), "accent");
}

void ReadLanguages(const Reader& r, const toml::table& root, Project& p) {
    // English (id 9) is set before looking at the section. A project without [languages], or
    // without offer, still offers one language.
    p.languages = {9};
    const toml::table* t = r.Table(root, "languages");
    if (!t) return;
    r.Known(*t, "[languages]", {"offer", "auto_select"});
    p.autoSelectLanguage = r.Bool(*t, "auto_select", true);
    if (!t->get("offer")) return;
    p.languages.clear();
    const toml::node* offer = t->get("offer");
    std::vector<std::string> codes;
    // An array may mix numbers and codes. Numbers are turned into text, so LanguageId reads both
    // "9" and "en".
    if (offer->is_array())
        for (auto&& e : *offer->as_array())
            if (e.is_integer()) codes.push_back(std::to_string(e.as_integer()->get()));
            else if (e.is_string()) codes.push_back(e.as_string()->get());
            else r.Fail(&e, "offer is a list of language codes such as \"en\" or ids such as 9");
    else codes = r.Strings(*t, "offer");
    // Any id LanguageId cannot place gives -1, which the range test below refuses along with ids
    // above 97.
    for (const std::string& code : codes) {
        int id = LanguageId(code);
        if (id < 1 || id > 97) r.Fail(t->get("offer"), "unknown language \"" + code + "\" (a code such as en, de, fr or a primary language id 1..97)");
        // The same id twice is refused, whether it is written as a code or as a number.
        if (std::find(p.languages.begin(), p.languages.end(), id) != p.languages.end())
            r.Fail(t->get("offer"), "language \"" + code + "\" is offered twice");
        p.languages.push_back(id);
    }
    // The list was cleared above, so an empty offer leaves no language at all. That is a mistake.
    if (p.languages.empty()) r.Fail(t->get("offer"), "offer at least one language");
}

// Keys of a text table: numbers, or names where the table has them.
int TextNumber(const Reader& r, const toml::node* n, const std::string& key, int limit,
               const char* const* names, int nameCount) {
    // Names are tried first and must match exactly in case. Otherwise the key must be one to three
    // digits no larger than limit. "256" and "0001" are both refused when limit is 255.
    for (int i = 0; i < nameCount; ++i)
        if (key == names[i]) return i;
    if (!key.empty() && key.size() <= 3 && std::all_of(key.begin(), key.end(), ::isdigit)) {
        int v = std::stoi(key);
        if (v <= limit) return v;
    }
    r.Fail(n, "\"" + key + "\" is not a text number (0.." + std::to_string(limit) + ")" +
                  (nameCount ? " or name" : ""));
}

// How many arguments a wsprintf format takes ("%%" is a literal percent).
int FormatArguments(const std::string& s) {
    // After each '%' it skips flags, then width and precision, then an l or h, and counts a
    // conversion letter if one follows. "%s of %d" gives 2, "100%%" gives 0, and "%-10s" gives 1.
    // A name such as "%Path%" counts 0, but "%Path%s" counts the trailing "%s", which is why
    // callers take names out first.
    int n = 0;
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '%') continue;
        size_t j = i + 1;
        // "%%" skips both characters, so the second '%' never starts a conversion.
        if (s[j] == '%') {
            i = j;
            continue;
        }
        while (j < s.size() && std::strchr("-#0+ ", s[j])) ++j;
        while (j < s.size() && (std::isdigit((unsigned char)s[j]) || s[j] == '.')) ++j;
        if (j < s.size() && (s[j] == 'l' || s[j] == 'h')) ++j;
        if (j < s.size() && std::strchr("sScCdiuxXp", s[j])) ++n;
    }
    return n;
}

// The text with every %Name% reference taken out (the names the builder or
// the setup program put in before the text is shown).
std::string WithoutNames(const std::string& s) {
    // A '%', then letters, digits or underscores, then a closing '%' is removed whole, as long as
    // the first character after '%' is not a digit. "Install to %InstallPath%" gives "Install to
    // ". "%1%" stays.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t j = i + 1;
        while (s[i] == '%' && j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '_')) ++j;
        if (s[i] == '%' && j > i + 1 && j < s.size() && s[j] == '%' && !std::isdigit((unsigned char)s[i + 1])) {
            i = j;
            continue;
        }
        out += s[i];
    }
    return out;
}

// A message with the product's names taken out, as the builder puts them in.
std::string WithoutProductNames(std::string s) {
    // Removes only these two exact, case-sensitive names. Any other %Name% in a message stays and
    // may be counted as a format.
    for (const char* name : {"%ProductName%", "%ProductShortName%"})
        for (size_t at; (at = s.find(name)) != std::string::npos;) s.erase(at, std::strlen(name));
    return s;
}

// What a table's texts are to the setup program: message formats given as
// many arguments as the English text takes, button captions, or page
// texts shown as they are (after their variables are expanded).
enum TextUse { USE_FORMAT, USE_CAPTION, USE_PAGE };

void ReadTextTable(const Reader& r, const toml::table& t, const std::string& section, int codePage,
                   std::map<int, std::string>& into, int limit, TextUse use,
                   const std::map<int, std::string>* english = nullptr, const char* const* names = nullptr,
                   int nameCount = 0) {
    // Each key is read in its own Part, so one bad text does not stop the rest of the table.
    for (auto&& [k, v] : t) r.Part([&] {
        int number = TextNumber(r, &v, std::string(k.str()), limit, names, nameCount);
        if (!v.is_string()) r.Fail(&v, section + "." + std::string(k.str()) + " must be a text");
        // Converted in the language's code page, not the project's.
        into[number] = r.Ansi(&v, v.as_string()->get(), codePage);
        // Page texts are expanded by the setup program, so their variables are recorded for
        // checking.
        if (use == USE_PAGE) r.Expands(&v, into[number]);
        int allowed = 0;
        // Messages are compared with the English default of the same number. Captions and page
        // texts allow 0 placeholders.
        if (use == USE_FORMAT && english) {
            auto e = english->find(number);
            // Returns from this key's lambda only. The text is already stored, but its
            // placeholders go unchecked.
            if (e == english->end()) return;  // a message the setup program never shows
            allowed = FormatArguments(e->second);
        }
        // Captions give 0 and so never fail. For example, setup text "%s copied %d" where the
        // English text takes one argument gives 2 > 1 and fails.
        int given = use == USE_FORMAT ? FormatArguments(WithoutProductNames(into[number]))
                    : use == USE_PAGE     ? FormatArguments(WithoutNames(into[number]))
                                          : 0;
        if (given > allowed)
            r.Fail(&v, section + "." + std::string(k.str()) + " has " + std::to_string(given) +
                           " % placeholders (such as %s); where it is used " +
                           (allowed ? "only " + std::to_string(allowed) + " are filled in"
                                    : std::string("none is filled in")));
    });
}

void ReadTexts(const Reader& r, const toml::table& root, Project& p) {
    const toml::table* t = r.Table(root, "texts");
    if (!t) return;
    // Each key is a language code. Its language must be offered, and that works because ReadAll
    // reads [languages] before [texts]. A mistake at language or page level ends [texts]; mistakes
    // in single texts are kept one by one by ReadTextTable.
    for (auto&& [code, node] : *t) {
        std::string c(code.str());
        int id = LanguageId(c);
        if (id < 1 || id > 97) r.Fail(&node, "unknown language \"" + c + "\" in [texts]");
        if (std::find(p.languages.begin(), p.languages.end(), id) == p.languages.end())
            r.Fail(&node, "texts for \"" + c + "\", which [languages] does not offer");
        if (!node.is_table()) r.Fail(&node, "[texts." + c + "] must be a section");
        const toml::table& lang = *node.as_table();
        r.Known(lang, "[texts." + c + "]", {"setup", "errors", "buttons", "pages"});
        LanguageTexts& out = p.texts[id];
        // The language's own code page, so these texts are converted differently from the rest of
        // the project.
        int cp = LanguageCodePage(id);
        // English is the reference for how many arguments each message may take, whatever the
        // language being read.
        const LanguageTexts* english = DefaultTexts(9);
        if (auto s = r.Table(lang, "setup")) ReadTextTable(r, *s, "setup", cp, out.setup, 255, USE_FORMAT, &english->setup);
        if (auto s = r.Table(lang, "errors")) ReadTextTable(r, *s, "errors", cp, out.errors, 255, USE_FORMAT, &english->errors);
        if (auto s = r.Table(lang, "buttons"))
            ReadTextTable(r, *s, "buttons", cp, out.buttons, 255, USE_CAPTION, nullptr, kButtonNames, 11);
        if (auto pages = r.Table(lang, "pages")) {
            // Pages are named and stored by index (0-based, unlike PageNumber). Besides numbers,
            // "caption" may stand for text 0.
            for (auto&& [name, pageNode] : *pages) {
                std::string n(name.str());
                int index = -1;
                for (int i = 0; i < WIZARD_PAGE_COUNT; ++i)
                    if (*kPageNames[i] && n == kPageNames[i]) index = i;
                if (index < 0) r.Fail(&pageNode, "unknown page \"" + n + "\"");
                if (!pageNode.is_table()) r.Fail(&pageNode, "pages." + n + " must be a section");
                static const char* const caption[] = {"caption"};
                ReadTextTable(r, *pageNode.as_table(), "pages." + n, cp, out.pages[index], 255, USE_PAGE, nullptr,
                              caption, 1);
            }
        }
    }
}

void ReadVariables(const Reader& r, const toml::table& root, Project& p) {
    const toml::table* t = r.Table(root, "variables");
    if (!t) return;
    // Tables keep their keys sorted; definition order is the order in the file.
    std::vector<std::pair<const toml::node*, std::string>> ordered;
    // Records each value with its node so the source position can be used for sorting.
    for (auto&& [k, v] : *t) ordered.push_back({&v, std::string(k.str())});
    std::sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) {
        return a.first->source().begin < b.first->source().begin;
    });
    for (auto& [node, key] : ordered) {
        // "Tools" becomes "%Tools%", and "%Tools%" stays as it is. An empty key becomes "%%",
        // which is refused.
        std::string name = key.size() > 1 && key.front() == '%' && key.back() == '%' ? key : "%" + key + "%";
        if (name.size() < 3) r.Fail(node, "a variable needs a name");
        if (!node->is_string()) r.Fail(node, "the value of " + name + " must be a text");
        std::string value = r.Ansi(node, node->as_string()->get(), p.codePage);
        // The value itself may use variables defined later in the file, because the check runs
        // only after everything is read.
        r.Expands(node, value);
        // The comparison ignores case, so "installpath" overrides %InstallPath%. The override
        // keeps the built-in spelling and its first place in the list.
        auto same = std::find_if(p.variables.begin(), p.variables.end(),
                                 [&](auto& v) { return Lower(v.first) == Lower(name); });
        if (same != p.variables.end()) same->second = value;  // overrides a built-in one
        else p.variables.push_back({name, value});
    }
}

void ReadFiles(const Reader& r, const toml::table& root, Project& p) {
    for (const toml::table* t : r.Tables(root, "files")) r.Part([&] {
        r.Known(*t, "[[files]]", {"source", "destination", "overwrite", "version", "shared", "component", "compress"});
        FileSet f;
        // Kept so that later checks, such as the component test in ReadAll, can point at this
        // entry.
        f.line = (int)t->source().begin.line;
        f.source = r.Required(*t, "source", "[[files]]");
        f.destination = r.Str(*t, "destination", "%InstallPath%");
        // The indices follow FileSet: overwrite runs from 0 ("always") to 4 ("never"), and version
        // from 0 ("time") to 3 ("ignore", the default).
        f.overwrite = r.Choice(*t, "overwrite", 0, {"always", "newer", "not-older", "older", "never"});
        f.versionMode = r.Choice(*t, "version", 3, {"time", "version", "both", "ignore"});
        // Counts live in the machine's registry: a product for one user has none.
        f.shared = r.Bool(*t, "shared", false) && !p.perUser;
        f.component = r.Str(*t, "component", "");
        f.compress = r.Bool(*t, "compress", true);
        // Only the destination is expanded by the setup program. The source is a path on the build
        // machine.
        r.Expands(t, f.destination);
        // The same source (exact text) sent to the same destination (ignoring case) is refused.
        // The same files reached through a differently written source are not caught.
        for (const FileSet& before : p.files)
            if (before.source == f.source && Lower(before.destination) == Lower(f.destination))
                r.Fail(t, "\"" + f.source + "\" is packaged to " + f.destination + " already (line " +
                              std::to_string(before.line) + ")");
        p.files.push_back(f);
    });
}

// A dword as the setup program reads it: decimal with an optional minus,
// 0x hexadecimal or leading-zero octal, within 32 bits; or a text built
// from script variables, whose number is known only when installing.
bool IsDwordText(const std::string& s) {
    // Any '%' means the value is built from variables and is known only when installing, so it
    // passes without further checks.
    if (s.find('%') != std::string::npos) return true;
    size_t at = s.size() > 1 && s[0] == '-' ? 1 : 0;
    std::string digits = s.substr(at);
    int base = 10;
    // "0x2A" is read in base 16 and "017" in base 8. A lone "0" stays decimal because octal needs
    // more than one character. "0x" alone goes to the octal branch and fails on 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) base = 16, digits = digits.substr(2);
    else if (digits.size() > 1 && digits[0] == '0') base = 8, digits = digits.substr(1);
    // A minus is allowed only in decimal, so "-0x1" is refused. At most 11 digits keeps stoull
    // within range.
    if (digits.empty() || digits.size() > 11 || (at && base != 10)) return false;
    for (char c : digits) {
        // Any character that is not a hex digit gets 99, which no base accepts. In "08" read as
        // octal, '8' is 8, not below 8, so it is refused.
        int v = std::isdigit((unsigned char)c) ? c - '0' : std::isxdigit((unsigned char)c) ? 10 + (std::tolower(c) - 'a') : 99;
        if (v >= base) return false;
    }
    unsigned long long v = std::stoull(digits, nullptr, base);
    // Allowed values: up to 4294967295 without a sign, and down to -2147483648 with one.
    // "4294967296" is refused.
    return at ? v <= 0x80000000ull : v <= 0xFFFFFFFFull;
}

// Show commands of shortcuts and programs: normal, minimised, maximised.
int ShortcutShow(const Reader& r, const toml::table& t) {
    // The index of the chosen word picks the code, so "minimized" gives 7.
    static const int codes[] = {1, 7, 3};
    return codes[r.Choice(t, "show", 0, {"normal", "minimized", "maximized"})];
}

uint32_t HotKey(const Reader& r, const toml::table& t) {
    const toml::node* n = t.get("hotkey");
    if (!n) return 0;
    // Bytes above 0x7F are refused before Str converts the text, so the parser below sees only
    // ASCII.
    if (n->is_string()) {
        std::string raw = n->as_string()->get();
        if (std::any_of(raw.begin(), raw.end(), [](unsigned char c) { return c >= 0x80; }))
            r.Fail(n, "hotkey \"" + raw + "\": the key is a letter A..Z, a digit 0..9 or F1..F24");
    }
    // Lowercased and split on '+'. An empty part, as in "ctrl++a", matches nothing and fails.
    std::string s = Lower(r.Str(t, "hotkey", ""));
    uint32_t mods = 0, key = 0;
    std::stringstream parts(s);
    std::string part;
    while (std::getline(parts, part, '+')) {
        // Modifiers set bits 1, 2 and 4. A letter or digit key is stored uppercased. F1..F24
        // become 0x70..0x87. A later key replaces an earlier one, so "A+B" means B.
        if (part == "shift") mods |= 1;
        else if (part == "ctrl" || part == "control") mods |= 2;
        else if (part == "alt") mods |= 4;
        else if (part.size() == 1 && std::isalnum((unsigned char)part[0])) key = (uint32_t)std::toupper(part[0]);
        else if (part.size() >= 2 && part[0] == 'f' && std::all_of(part.begin() + 1, part.end(), ::isdigit) &&
                 std::stoi(part.substr(1)) >= 1 && std::stoi(part.substr(1)) <= 24)
            key = 0x6F + (uint32_t)std::stoi(part.substr(1));
        else r.Fail(n, "hotkey \"" + s + "\" is not like \"Ctrl+Alt+L\"");
    }
    // Modifiers alone, or an empty hotkey text, give key 0 and fail.
    if (!key) r.Fail(n, "hotkey \"" + s + "\" names no key");
    // The modifiers go above the key byte. "Ctrl+Alt+L" gives 6 << 8 | 0x4C = 0x064C, and "F5"
    // gives 0x74.
    return mods << 8 | key;
}

void ReadShortcuts(const Reader& r, const toml::table& root, Project& p) {
    // Filled per call. Duplicate shortcut files are found by their lowercased path.
    std::map<std::string, int> seen;  // shortcut file, line
    for (const toml::table* t : r.Tables(root, "shortcuts")) r.Part([&] {
        r.Known(*t, "[[shortcuts]]", {"name", "where", "file", "target", "arguments", "working_folder",
                                      "icon", "icon_index", "show", "hotkey", "shared"});
        // Either file gives the whole .lnk path, or name and where build it. For example, name
        // "Ledger" with where "desktop" gives "<Desktop>\\Ledger.lnk".
        std::string file = r.Str(*t, "file", "");
        if (file.empty()) {
            std::string name = r.Required(*t, "name", "[[shortcuts]] (or file)");
            static const char* const places[] = {"<Programs>\\%ShortcutsGroup%\\", "<Desktop>\\",
                                                 "<QuickLaunch>\\", "<CommonPrograms>\\%ShortcutsGroup%\\",
                                                 "<CommonDesktop>\\"};
            int where = r.Choice(*t, "where", 0, {"group", "desktop", "quick_launch", "common_group", "common_desktop"});
            file = places[where] + name + ".lnk";
        }
        // Compared after building the path, so an explicit file and a name+where pair that give
        // the same path clash too.
        auto [before, added] = seen.insert({Lower(file), Reader::LineOf(t)});
        if (!added) r.Fail(t, "the shortcut " + file + " is made already (line " + std::to_string(before->second) + ")");
        // A text target is kept with its own line for later checks. A non-text target is reported
        // by Required below.
        if (const toml::node* target = t->get("target"); target && target->is_string())
            p.shortcutTargets.push_back({r.Str(*t, "target", ""), Reader::LineOf(target)});
        // The icon index must fit a signed 32-bit value.
        int64_t index = r.Int(*t, "icon_index", 0, INT32_MIN, INT32_MAX);
        int show = ShortcutShow(r, *t);
        // Field 2, the arguments, is data for the target program, so an unknown %Name% there only
        // warns. shared is "1" only for a product that is not per_user, as with files.
        p.shortcuts.push_back(r.Line(t, {file, r.Required(*t, "target", "[[shortcuts]]"),
                                         r.Str(*t, "arguments", ""), r.Str(*t, "working_folder", ""),
                                         r.Str(*t, "icon", ""), std::to_string(index),
                                         std::to_string(show), std::to_string(HotKey(r, *t)),
                                         r.Bool(*t, "shared", false) && !p.perUser ? "1" : "0"}, true, 1u << 2));
    });
}

void ReadRegistry(const Reader& r, const toml::table& root, Project& p) {
    for (const toml::table* t : r.Tables(root, "registry")) r.Part([&] {
        r.Known(*t, "[[registry]]", {"root", "key", "name", "type", "data"});
        // RootNumber gives -1 for an unknown root name.
        int root = RootNumber(r.Required(*t, "root", "[[registry]]"));
        if (root < 0) r.Fail(t->get("root"), "root must be HKCR, HKCU, HKLM, HKU, HKPD, HKCC or HKDD");
        std::string key = r.Required(*t, "key", "[[registry]]");
        // For a per_user product, root 0 is written under root 1 at "Software\\Classes\\". Leading
        // backslashes are dropped, so "\\.ldg" becomes "Software\\Classes\\.ldg".
        if (p.perUser && root == 0) {
            // The user's own classes, which Windows shows in HKCR for that user.
            root = 1;
            size_t start = key.find_first_not_of('\\');
            key = "Software\\Classes\\" + (start == std::string::npos ? "" : key.substr(start));
        }
        if (p.perUser && root == 2)
            r.Warn(t->get("root"), "a per_user product is installed without administrator rights, which HKLM needs");
        // The index of the chosen word picks the value type number: "dword" gives 4 and "multi"
        // gives 7.
        static const int types[] = {1, 2, 3, 4, 7};
        int type = types[r.Choice(*t, "type", 0, {"string", "expand", "binary", "dword", "multi"})];
        std::string data;
        const toml::node* d = t->get("data");
        if (d && type == 4) {
            // A number may range from INT32_MIN to UINT32_MAX and is stored as unsigned, so -1 is
            // written "4294967295". A text must pass IsDwordText.
            data = d->is_integer() ? std::to_string((uint32_t)r.Int(*t, "data", 0, INT32_MIN, UINT32_MAX))
                                   : r.Str(*t, "data", "");
            if (!d->is_integer() && !IsDwordText(data))
                r.Fail(d, "a dword is a number (such as 42, -1 or 0x2A), not \"" + d->as_string()->get() + "\"");
        } else if (d && type == 7) {
            // Items are joined with '|', which is why an item may not contain one. ["a", "b"]
            // gives "a|b".
            for (const std::string& s : r.Strings(*t, "data")) {
                if (s.find('|') != std::string::npos) r.Fail(d, "a multi-string item cannot contain '|'");
                data += (data.empty() ? "" : "|") + s;
            }
        } else if (d) {
            data = r.Str(*t, "data", "");
            // Binary data must be an even count of hex digits. "0A1B" passes, "A1B" fails, and an
            // empty text passes.
            if (type == 3 && (data.size() % 2 || !std::all_of(data.begin(), data.end(), ::isxdigit)))
                r.Fail(d, "binary data is written as pairs of hexadecimal digits");
        }
        // Expand-type data keeps Windows' own %Name% for the system to expand.
        p.registry.push_back(r.Line(t, {std::to_string(root), key,
                                        r.Str(*t, "name", ""), std::to_string(type), data}, true, 1u << 4,
                                    type == 2 ? Reader::DATA_FOR_WINDOWS : Reader::DATA_FOR_PROGRAM));
    });
}

void ReadIni(const Reader& r, const toml::table& root, Project& p) {
    for (const toml::table* t : r.Tables(root, "ini")) r.Part([&] {
        r.Known(*t, "[[ini]]", {"file", "section", "key", "value", "append"});
        // A relative name would land in the Windows folder.
        r.FullPath(t->get("file"), "the INI file", false);
        // Field 3, the value, is data. append is written as "1" or left empty.
        p.ini.push_back(r.Line(t, {r.Required(*t, "file", "[[ini]]"), r.Required(*t, "section", "[[ini]]"),
                                   r.Str(*t, "key", ""), r.Str(*t, "value", ""),
                                   r.Bool(*t, "append", false) ? "1" : ""}, true, 1u << 3));
    });
}

void ReadAssociations(const Reader& r, const toml::table& root, Project& p) {
    for (const toml::table* t : r.Tables(root, "associations")) r.Part([&] {
        r.Known(*t, "[[associations]]", {"extension", "class", "content_type", "description", "info_tip",
                                         "command", "icon", "icon_index"});
        std::string ext = r.Required(*t, "extension", "[[associations]]");
        // The extension must be a dot followed by at least one character, such as ".ldg".
        if (ext.size() < 2 || ext[0] != '.') r.Fail(t->get("extension"), "extension starts with a dot, e.g. \".ldg\"");
        // Built without quotes and with no data field, so every field, the command included, must
        // use known variables.
        p.associations.push_back(r.Line(t, {ext, r.Required(*t, "class", "[[associations]]"),
                                            r.Str(*t, "content_type", ""), r.Str(*t, "description", ""),
                                            r.Str(*t, "info_tip", ""), r.Str(*t, "command", ""), r.Str(*t, "icon", ""),
                                            std::to_string(r.Int(*t, "icon_index", 0, INT32_MIN, INT32_MAX))}, false));
    });
}

void ReadActions(const Reader& r, const toml::table& root, Project& p) {
    for (const toml::table* t : r.Tables(root, "run")) r.Part([&] {
        r.Known(*t, "[[run]]", {"program", "open", "arguments", "working_folder", "page", "wait", "once", "show"});
        bool open = t->get("open") != nullptr;
        // One test refuses both cases: program and open both given, and neither given.
        if (open == (t->get("program") != nullptr)) r.Fail(t, "[[run]] needs either program or open");
        if (open && t->get("arguments")) r.Fail(t->get("arguments"), "open takes no arguments");
        // Show codes here are 0..2, unlike the shortcut codes in ShortcutShow.
        static const int show[] = {0, 1, 2};
        if (!open) {
            // A bare program name such as "notepad.exe" is allowed, since Windows searches for it.
            r.FullPath(t->get("program"), "the program");
            p.runPrograms.push_back({r.Str(*t, "program", ""), Reader::LineOf(t->get("program"))});
        }
        // For open, the first field is the word "open" and the second is what gets opened. wait
        // defaults to true for programs and false for open. Field 1 is data for the program.
        p.runs.push_back(r.Line(t, {open ? "open" : r.Str(*t, "program", ""),
                                    open ? r.Str(*t, "open", "") : r.Str(*t, "arguments", ""),
                                    r.Str(*t, "working_folder", ""), std::to_string(r.PageNumber(*t, "page")),
                                    r.Bool(*t, "wait", !open) ? "1" : "0", r.Bool(*t, "once", true) ? "1" : "0",
                                    std::to_string(show[r.Choice(*t, "show", 0, {"normal", "minimized", "maximized"})])},
                                true, 1u << 1));
    });
    for (const toml::table* t : r.Tables(root, "call")) r.Part([&] {
        r.Known(*t, "[[call]]", {"library", "function", "arguments", "page", "once", "error_value"});
        r.FullPath(t->get("library"), "the library");
        // A single text counts as one argument.
        std::vector<std::string> args = r.Strings(*t, "arguments");
        if (args.size() > 2) r.Fail(t->get("arguments"), "a function takes at most two arguments");
        // Pads to exactly two fields, with empty texts where arguments are missing.
        args.resize(2);
        std::string error;
        // Left empty when not given. When given, it may be any value from INT32_MIN to UINT32_MAX,
        // written in decimal.
        if (t->get("error_value")) error = std::to_string(r.Int(*t, "error_value", 0, INT32_MIN, UINT32_MAX));
        // Fields 2 and 3, the two arguments, are data for the called function.
        p.calls.push_back(r.Line(t, {r.Required(*t, "library", "[[call]]"), r.Required(*t, "function", "[[call]]"),
                                     args[0], args[1], std::to_string(r.PageNumber(*t, "page")),
                                     r.Bool(*t, "once", true) ? "1" : "0", error}, true, 1u << 2 | 1u << 3));
    });
}

void ReadRequirements(const Reader& r, const toml::table& root, Project& p) {
    const toml::table* t = r.Table(root, "requirements");
    if (!t) return;
    r.Known(*t, "[requirements]", {"windows", "directx", "ie", "access", "dotnet", "admin"});
    // For each key: where its value goes, and the values it may take.
    struct Kind {
        const char* key;
        std::string* into;
        std::initializer_list<const char*> values;
    } kinds[] = {
        {"windows", &p.requiredWindows, {"NT", "95OSR2", "NT4", "98", "98SE", "ME", "2000", "XP", "2003"}},
        {"ie", &p.requiredIE, {"3.0", "3.01", "3.02", "4.0", "4.01", "4.01SP1", "4.01SP2", "5.0", "5.01", "5.01SP1",
                               "5.01SP2", "5.01SP3", "5.5", "5.5SP1", "5.5SP2", "6.0", "6.0SP1"}},
        {"directx", &p.requiredDirectX, {"1.0", "2.0", "3.0", "5.0", "6.0", "6.1", "7.0", "8.0", "8.1", "9.0"}},
        {"access", &p.requiredAccess, {"97", "97SR1", "97SR2", "2000", "2000SR1", "2000SR2", "XP"}},
        {"dotnet", &p.requiredDotNet, {"1.0", "1.0SP1", "1.0SP2", "1.0SP3", "1.1", "1.1SP1", "2.0", "2.0SP1"}},
    };
    // An empty or missing value means no requirement.
    for (Kind& k : kinds) {
        std::string v = r.Str(*t, k.key, "");
        if (v.empty()) continue;
        std::string list;
        bool ok = false;
        for (const char* known : k.values) {
            // Compared without case, but the value is stored as written, so "xp" is kept as "xp".
            ok = ok || Lower(v) == Lower(known);
            list += std::string(list.empty() ? "" : ", ") + known;
        }
        // The message lists the allowed values as written above.
        if (!ok) r.Fail(t->get(k.key), std::string(k.key) + " must be one of " + list);
        *k.into = v;
    }
    p.adminRequired = r.Bool(*t, "admin", false);
    // admin together with per_user is a contradiction and is refused.
    if (p.adminRequired && p.perUser)
        r.Fail(t->get("admin"), "a per_user product installs without administrator rights: it cannot require them");
}

void ReadBackground(const Reader& r, const toml::table& root, Project& p) {
    const toml::table* t = r.Table(root, "background");
    if (!t) return;
    r.Known(*t, "[background]", {"gradient", "caption", "text", "image"});
    // The table switches the background on; what it leaves out is a deep
    // blue fading to near black with the product's name at the top left.
    p.background = true;
    // The default gradient, which a given gradient replaces.
    p.gradientFrom = 0x0B3D91;
    p.gradientTo = 0x000814;
    const toml::node* g = t->get("gradient");
    if (g) {
        const toml::array* a = g->as_array();
        // as_array is null for a value that is not an array, so a single colour fails here too.
        if (!a || a->size() != 2) r.Fail(g, "gradient is a list of two colours, top and bottom");
        p.gradientFrom = r.Rgb(a->get(0), "gradient");
        p.gradientTo = r.Rgb(a->get(1), "gradient");
    }
    p.backgroundCaption = r.Bool(*t, "caption", true);
    // Each text item is read in its own Part.
    for (const toml::table* x : r.Tables(*t, "text")) r.Part([&] {
        r.Known(*x, "[[background.text]]", {"text", "horizontal", "vertical", "x", "y", "font", "size", "width",
                                            "weight", "italic", "underline", "color", "shadow", "shadow_color"});
        // Numbers are range-checked and returned as text, ready for the field line.
        auto num = [&](const char* key, int64_t fallback, int64_t lo, int64_t hi) {
            return std::to_string(r.Int(*x, key, fallback, lo, hi));
        };
        auto rgb = [&](const char* key) {
            char buf[16];
            // A missing colour is written "0x000000", and "#1E90FF" is written "0x1E90FF".
            snprintf(buf, sizeof buf, "0x%06X", x->get(key) ? r.Rgb(x->get(key), key) : 0u);
            return std::string(buf);
        };
        // The field order is: text, horizontal, vertical, x, y, font, size, width, weight, italic,
        // underline, colour, shadow, shadow colour. A nonzero Choice index gives "right" or
        // "bottom".
        p.textItems.push_back(r.Line(x, {r.Required(*x, "text", "[[background.text]]"),
                                         r.Choice(*x, "horizontal", 0, {"left", "right"}) ? "right" : "left",
                                         r.Choice(*x, "vertical", 0, {"top", "bottom"}) ? "bottom" : "top",
                                         num("x", 0, -30000, 30000), num("y", 0, -30000, 30000),
                                         r.Str(*x, "font", "Tahoma"), num("size", 12, 1, 500), num("width", 0, 0, 500),
                                         num("weight", 4, 1, 9), r.Bool(*x, "italic", false) ? "1" : "0",
                                         r.Bool(*x, "underline", false) ? "1" : "0", rgb("color"),
                                         num("shadow", 0, -100, 100), rgb("shadow_color")}, true));
    });
    // When no item was read, even if every given one failed, one default item is added: the
    // product name at 24,16 in white size 28, weight 7, with a black shadow of 2. It is a literal
    // line, so it is never recorded for the variable check.
    if (p.textItems.empty())
        p.textItems.push_back("\"%ProductName%\",left,top,24,16,Tahoma,28,0,7,0,0,0xFFFFFF,2,0x000000");
    for (const toml::table* x : r.Tables(*t, "image")) r.Part([&] {
        r.Known(*x, "[[background.image]]", {"file", "horizontal", "vertical", "x", "y"});
        // Tested first because FilePath assumes the key exists.
        if (!x->get("file")) r.Fail(x, "[[background.image]] needs file");
        BackgroundImage image;
        // The image file must exist. It is read later, when the script is written.
        image.file = r.FilePath(*x, "file");
        image.line = (int)x->source().begin.line;
        // The placement is horizontal, vertical, x, y, in that order.
        image.placement = r.Line(x, {r.Choice(*x, "horizontal", 0, {"left", "right"}) ? "right" : "left",
                                     r.Choice(*x, "vertical", 0, {"top", "bottom"}) ? "bottom" : "top",
                                     std::to_string(r.Int(*x, "x", 0, -30000, 30000)),
                                     std::to_string(r.Int(*x, "y", 0, -30000, 30000))}, true);
        p.images.push_back(image);
    });
}

void ReadComponents(const Reader& r, const toml::table& root, Project& p) {
    for (const toml::table* t : r.Tables(root, "components")) r.Part([&] {
        r.Known(*t, "[[components]]", {"name", "if_exists", "if_missing"});
        Component c;
        c.name = r.Required(*t, "name", "[[components]]");
        // Names must be unique without regard to case, which matches the way ReadAll matches file
        // sets to components.
        for (const Component& before : p.components)
            if (Lower(before.name) == Lower(c.name)) r.Fail(t->get("name"), "component \"" + c.name + "\" is named twice");
        // if_exists gives "1" and if_missing gives "0". Each given key becomes one condition,
        // if_exists first.
        for (auto [key, exists] : {std::pair{"if_exists", "1"}, std::pair{"if_missing", "0"}}) {
            if (!t->get(key)) continue;
            std::string paths;
            for (const std::string& s : r.Strings(*t, key)) {
                if (s.find('|') != std::string::npos) r.Fail(t->get(key), "a path cannot contain '|'");
                paths += (paths.empty() ? "" : "|") + s;
            }
            // if_missing = ["a.dll", "b.dll"] gives the fields File, 0, "a.dll|b.dll".
            c.conditions.push_back(r.Line(t->get(key), {"File", exists, paths}, true));
        }
        p.components.push_back(c);
    });
}

void ReadObsolete(const Reader& r, const toml::table& root, Project& p) {
    const toml::table* t = r.Table(root, "obsolete");
    if (!t) return;
    r.Known(*t, "[obsolete]", {"paths"});
    // Each path is read in its own Part. A refused path is reported and left out of the list.
    for (const std::string& path : r.Strings(*t, "paths")) r.Part([&] {
        // ObsoleteEntryMistake returns the reason, or null for a usable path.
        if (const char* mistake = ObsoleteEntryMistake(path.c_str())) r.Fail(t->get("paths"), path + ": " + mistake);
        p.obsolete.push_back(path);
    });
}

// Pages a project does not mention are shown when they have something to show.
void ReadPages(const Reader& r, const toml::table& root, Project& p) {
    // The Start Menu page has something to offer when a shortcut of some
    // kind exists (told apart as the setup program does).
    bool startMenu = std::any_of(p.shortcuts.begin(), p.shortcuts.end(),
                                 [](const std::string& s) { return ShortcutKindsOf(s.c_str()) != 0; });
    // The defaults follow what the project holds: the language page shows when there is more than
    // one language, the license and readme pages when their texts exist, and the start menu page
    // when a shortcut has a kind. Pages with empty names stay off and cannot be set. So ReadAll
    // reads this after products and shortcuts.
    bool defaults[WIZARD_PAGE_COUNT] = {p.languages.size() > 1, true, (bool)p.licenseText, (bool)p.readmeText, false, false,
                         true, false, startMenu, true, true, true};
    // The defaults are copied in before [pages], whose keys override them one by one.
    std::copy(defaults, defaults + WIZARD_PAGE_COUNT, p.pages);
    const toml::table* t = r.Table(root, "pages");
    if (!t) return;
    // Each key must name a page and hold a boolean. The first mistake ends the section.
    for (auto&& [k, v] : *t) {
        std::string name(k.str());
        int index = -1;
        for (int i = 0; i < WIZARD_PAGE_COUNT; ++i)
            if (*kPageNames[i] && name == kPageNames[i]) index = i;
        if (index < 0) r.Fail(&v, "unknown page \"" + name + "\"");
        if (!v.is_boolean()) r.Fail(&v, name + " must be true or false");
        p.pages[index] = v.as_boolean()->get();
    }
    // A page switched on without its text is refused, and the mistake is placed at that key in
    // [pages].
    if (p.pages[PAGE_LICENSE] && !p.licenseText) r.Fail(t->get("license"), "the license page needs [product] license");
    if (p.pages[PAGE_README] && !p.readmeText) r.Fail(t->get("readme"), "the readme page needs [product] readme");
}

// ${NAME} (a -D value) and ${env:NAME} (an environment variable) in every
// text of the project, before anything is read; "$${" is a literal "${".
std::string Substituted(const Reader& r, const toml::node& n, const std::string& s, const Defines& defines) {
    // Goes through the text once. "$${HOME}" gives "${HOME}". "${VERSION}" with -D VERSION=2.1
    // gives "2.1".
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Tested before "${" so that the doubled dollar is taken as the literal form.
        if (s.compare(i, 3, "$${") == 0) {
            out += "${";
            i += 2;
            continue;
        }
        if (s.compare(i, 2, "${") != 0) {
            out += s[i];
            continue;
        }
        // The name runs to the first '}' after the opening.
        size_t close = s.find('}', i);
        if (close == std::string::npos) r.Fail(&n, "\"${\" without its \"}\" (write $${ for the characters themselves)");
        std::string name = s.substr(i + 2, close - i - 2);
        // "env:" reads the environment variable; an unset variable is a mistake. An empty but set
        // variable gives an empty text.
        if (name.rfind("env:", 0) == 0) {
            const char* value = getenv(name.c_str() + 4);
            if (!value) r.Fail(&n, "${" + name + "}: the environment variable " + name.substr(4) + " is not set");
            out += value;
        } else {
            auto d = defines.find(name);
            if (d == defines.end()) r.Fail(&n, "${" + name + "} is not defined (give it with -D " + name + "=VALUE)");
            out += d->second;
        }
        // Moves past the '}'. The inserted value is not scanned again, so a value that holds
        // "${B}" stays as it is.
        i = close;
    }
    return out;
}

void Substitute(const Reader& r, toml::node& n, const Defines& defines) {
    // Walks tables and arrays recursively. Keys are never changed, only text values.
    if (toml::table* t = n.as_table()) {
        for (auto&& [k, v] : *t) Substitute(r, v, defines);
    } else if (toml::array* a = n.as_array()) {
        for (auto&& e : *a) Substitute(r, e, defines);
    } else if (toml::value<std::string>* v = n.as_string()) {
        // Each text that holds "${" is substituted in its own Part, in UTF-8 before any code-page
        // conversion.
        if (v->get().find("${") != std::string::npos) r.Part([&] { v->get() = Substituted(r, n, v->get(), defines); });
    }
}

// What the setup program would expand but cannot: %Name% with no variable
// of that name.
// The %Name% references of a text (no %1-style arguments).
std::vector<std::string> VariableReferences(const std::string& text) {
    // Finds the same shapes that WithoutNames removes. "%InstallPath%\\%Sub%" gives both names.
    // "%1" and "%%" are skipped, and so is "%Install Path%", because of the space.
    std::vector<std::string> names;
    for (size_t i = 0; i < text.size(); ++i) {
        size_t j = i + 1;
        while (text[i] == '%' && j < text.size() && (std::isalnum((unsigned char)text[j]) || text[j] == '_')) ++j;
        // Skips unless the name characters end right at a closing '%' and the first of them is not
        // a digit.
        if (text[i] != '%' || j == i + 1 || j >= text.size() || text[j] != '%' || std::isdigit((unsigned char)text[i + 1]))
            continue;
        names.push_back(text.substr(i, j - i + 1));
        i = j;
    }
    return names;
}

void CheckVariables(const Reader& r, Project& p) {
    // Known names are kept lowercased, so case never matters.
    std::set<std::string> known = {"%disk%"};  // the destination page's own
    for (auto& [name, value] : p.variables) known.insert(Lower(name));
    // Each recorded text keeps its own line, and that line goes into the mistake or warning.
    for (auto& [line, text, warnOnly] : r.expanded_) {
        for (const std::string& name : VariableReferences(text)) {
            if (known.count(Lower(name))) continue;
            // Data for another program only warns, and the text is written unchanged.
            if (warnOnly) {
                p.warnings.push_back(WarningText(p.file.string(), line, name + " is not a variable of the project; "
                                                                             "it is written as it stands"));
                continue;
            }
            // Throwing inside Part is how the mistake is kept. Each unknown name counts toward the
            // limit.
            r.Part([&] { throw ProjectError(p.file.string(), line, name + " is not a variable of the project (see [variables])"); });
        }
    }
}

// The folder the product installs to, as the setup program must use it.
void CheckInstallPath(const Reader& r, const toml::table& root) {
    // Read again from the TOML, after substitution but before code-page conversion, so the length
    // is counted in UTF-8 bytes.
    const toml::table* product = root.get_as<toml::table>("product");
    const toml::node* n = product ? product->get("install_path") : nullptr;
    if (!n || !n->is_string()) return;
    // Only a text value is checked; a missing or non-text value has already been reported or
    // defaulted by ReadProduct.
    std::string path = n->as_string()->get();
    r.Part([&] {
        // Refuses characters that a Windows path cannot hold, and control characters below 32.
        if (path.find_first_of("\"*?|") != std::string::npos ||
            std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 32; }))
            r.Fail(n, "install_path cannot hold \", *, ?, | or control characters");
        // Longer than 240 is refused.
        if (path.size() > 240) r.Fail(n, "install_path is longer than a Windows path can be");
        // The same test as FullPath, with variables followed through their values.
        if (!r.IsFullPath(path))
            r.Fail(n, "install_path \"" + path + "\" is not a full path: begin it with a folder such as "
                      "<ProgramFiles>, or with a drive");
    });
}

void ReadAll(const Reader& r, toml::table& root, Project& p, const Defines& defines) {
    // Runs first, so every section below sees texts that are already substituted.
    Substitute(r, root, defines);
    // Unknown top-level keys are only kept as mistakes, and reading goes on.
    r.Known(root, "the project",
            {"product", "appearance", "pages", "languages", "texts", "variables", "files", "shortcuts",
             "registry", "ini", "associations", "run", "call", "requirements", "background", "components", "obsolete"});
    bool productRead = false;
    // The product is read in its own Part, with a flag. If it fails, the other sections still run
    // with the Project's default code page of 1252.
    r.Part([&] {
        ReadProduct(r, root, p);
        productRead = true;
    });
    // The order matters: [languages] before [texts], shortcuts before pages, and everything before
    // ReadPages, which reads their results.
    for (auto read : {ReadAppearance, ReadLanguages, ReadTexts, ReadVariables, ReadFiles, ReadShortcuts,
                      ReadRegistry, ReadIni, ReadAssociations, ReadActions, ReadRequirements, ReadBackground,
                      ReadComponents, ReadObsolete, ReadPages})
        r.Part([&] { read(r, root, p); });
    // A file set naming a component that does not exist would be installed
    // whatever the conditions say: almost surely a typing error.
    for (const FileSet& f : p.files) {
        // An empty component means no component. Otherwise the name must match a [[components]]
        // name without regard to case.
        bool known = f.component.empty() ||
                     std::any_of(p.components.begin(), p.components.end(),
                                 [&](const Component& c) { return Lower(c.name) == Lower(f.component); });
        // Kept through Note at the file set's own line, so every such file set is reported.
        if (!known) r.Note(ProjectError(p.file.string(), f.line, "component \"" + f.component + "\" is not one of the [[components]]"));
    }
    if (!productRead) return;  // without the built-in variables every name would look unknown
    CheckInstallPath(r, root);
    const toml::table* product = root.get_as<toml::table>("product");
    // The product's expanded texts are recorded last. product is not null here, because
    // ReadProduct succeeded.
    for (const char* key : {"install_path", "shortcuts_group", "uninstaller", "run_after_install", "open_after_install"})
        if (const toml::node* n = product->get(key); n && n->is_string()) r.Expands(n, n->as_string()->get());
    // Runs after every section, once all variables are known.
    CheckVariables(r, p);
}

}  // namespace

Project ParseProject(const std::string& text, const std::filesystem::path& file, const Defines& defines) {
    Project p;
    p.file = file;
    // A file name with no folder resolves relative paths from ".".
    p.base = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    toml::table root;
    try {
        // A syntax mistake is reported alone: nothing after parsing runs.
        root = toml::parse(text, file.string());
    } catch (const toml::parse_error& e) {
        throw ProjectError(file.string(), (int)e.source().begin.line, std::string(e.description()));
    }
    Reader r(file, p);
    // Only TooManyMistakes is caught here. Every ProjectError has already been kept by a Part.
    try {
        ReadAll(r, root, p, defines);
    } catch (const TooManyMistakes&) {
        // Added unplaced, so it sorts last. With this one, there can be up to 21 mistakes.
        r.mistakes_.push_back(ProjectError(file.string(), 0, "too many mistakes; the rest of the file is not checked"));
    }
    if (r.mistakes_.empty()) return p;
    std::stable_sort(r.mistakes_.begin(), r.mistakes_.end(), [](const ProjectError& a, const ProjectError& b) {
        return (unsigned)(a.line - 1) < (unsigned)(b.line - 1);  // unplaced ones last
    });
    // The earliest mistake is thrown and carries the others in more.
    ProjectError first = r.mistakes_[0];
    first.more.assign(r.mistakes_.begin() + 1, r.mistakes_.end());
    throw first;
}

Project LoadProject(const std::filesystem::path& file, const Defines& defines) {
    // Read in binary so the bytes reach the parser unchanged. A file that cannot be opened gives a
    // mistake with no line.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ProjectError(file.string(), 0, "cannot read the project file");
    std::stringstream s;
    s << in.rdbuf();
    return ParseProject(s.str(), file, defines);
}

}  // namespace qp
