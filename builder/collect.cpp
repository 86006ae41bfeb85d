// File collection. A source without wildcards is a folder (everything in it,
// empty folders included) or one file; a source with wildcards is matched
// below its fixed leading folders. Directory listings are sorted by name so
// the table does not depend on the order the file system returns.
#include "builder/collect.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "builder/text_encoding.h"
#include "package/format.h"

namespace fs = std::filesystem;

namespace qp {
namespace {

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

bool MatchComponent(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            for (const char* t = s;; ++t) {
                if (MatchComponent(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s || (*p != '?' && *p != *s)) return false;
    }
    return !*s;
}

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

bool MatchParts(const std::vector<std::string>& p, size_t i, const std::vector<std::string>& s, size_t j) {
    if (i == p.size()) return j == s.size();
    if (p[i] == "**") {
        for (size_t k = j; k <= s.size(); ++k)
            if (MatchParts(p, i + 1, s, k)) return true;
        return false;
    }
    return j < s.size() && MatchComponent(p[i].c_str(), s[j].c_str()) && MatchParts(p, i + 1, s, j + 1);
}

// A program that carries a package: what an earlier build left.
bool IsSetupProgram(const fs::path& file) {
    uint8_t head[PROGRAM_HEADER_SIZE] = {};
    FILE* f = fopen(file.c_str(), "rb");
    if (!f) return false;
    size_t n = fread(head, 1, sizeof head, f);
    fclose(f);
    ProgramHeader h{};
    if (n == sizeof head) ParseProgramHeader(head, h);
    return n == sizeof head && head[0] == 'M' && head[1] == 'Z' && h.packageStart != 0;
}

// What a walk through a source folder meets besides files and folders.
struct WalkContext {
    const Project& project;
    const FileSet& set;
    fs::path outputFolder;  // of the output file; empty when there is none
    std::string outputName;
    std::vector<std::string>& warnings;
    std::string outputAt;   // relative path of the output when it lies below the walk
    void Warn(const std::string& what) const {
        warnings.push_back(WarningText(project.file.string(), set.line, what));
    }
};

// Whatever cannot be packaged is named, never silently dropped.
void LeftOut(const WalkContext& c, const fs::directory_entry& item) {
    std::error_code ec;
    std::string name = item.path().string();
    if (item.is_symlink(ec) && !fs::exists(item.path(), ec))
        c.Warn(name + " is a link to nothing; it is left out");
    else if (item.is_symlink(ec))
        c.Warn(name + " is a link to a folder; it is left out (package the folder itself)");
    else
        c.Warn(name + " is not a file or folder (a pipe, device or socket); it is left out");
}

// Every file and folder below root, relative, depth first, sorted by name.
void Walk(const fs::path& root, const std::string& prefix, std::vector<std::pair<std::string, bool>>& out,
          WalkContext& c) {
    std::vector<fs::directory_entry> items(fs::directory_iterator(root / prefix), fs::directory_iterator());
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    std::error_code ec;
    // The setup program being written is left out of its own package; any
    // other file under its name is an input, which the output may not replace.
    bool outputHere = !c.outputFolder.empty() && fs::equivalent(root / prefix, c.outputFolder, ec);
    fs::path outputFile = root / prefix / c.outputName;
    outputHere = outputHere && (!fs::exists(outputFile, ec) || IsSetupProgram(outputFile));
    if (outputHere) c.outputAt = prefix.empty() ? c.outputName : prefix + "/" + c.outputName;
    for (auto& item : items) {
        std::string rel = prefix.empty() ? item.path().filename().string()
                                         : prefix + "/" + item.path().filename().string();
        if (outputHere && item.path().filename() == c.outputName) continue;
        if (item.is_directory(ec) && !item.is_symlink(ec)) {
            out.push_back({rel, false});
            Walk(root, rel, out, c);
        } else if (item.is_regular_file(ec)) {
            out.push_back({rel, true});
        } else {
            LeftOut(c, item);
        }
    }
}

// What one stat tells: size, time and the attributes the installed file
// gets (archive, and read-only when the owner may not write the source).
struct SourceFacts {
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t modifiedNs = -1;
    uint32_t attributes = 0x20;
};

SourceFacts Facts(const fs::path& file) {
    struct stat st;
    SourceFacts f;
    if (stat(file.c_str(), &st) != 0) return f;
    f.size = (uint64_t)st.st_size;
    f.modified = st.st_mtime;
    f.modifiedNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    f.attributes = (st.st_mode & S_IWUSR) ? 0x20 : 0x21;
    return f;
}

// Names Windows keeps for devices, with or without an extension.
bool ReservedName(const std::string& name) {
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    for (char& ch : base) ch = (char)std::toupper((unsigned char)ch);
    if (base == "CON" || base == "AUX" || base == "NUL" || base == "PRN") return true;
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

std::string WindowsName(const FileSet& set, const Project& project, const std::string& name) {
    if (name.find_first_of("<>:\"\\|?*") != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 32; }))
        throw ProjectError(project.file.string(), set.line,
                           "\"" + name + "\" cannot be a Windows file name");
    if (ReservedName(name) || name.back() == '.' || name.back() == ' ')
        throw ProjectError(project.file.string(), set.line,
                           "\"" + name + "\" cannot be a Windows file name (a device name, or a dot or "
                           "blank at its end)");
    auto ansi = ToCodePage(name, project.codePage);
    if (!ansi)
        throw ProjectError(project.file.string(), set.line,
                           "the name \"" + name + "\" has characters that code page " +
                               std::to_string(project.codePage) + " cannot show");
    return *ansi;
}

CollectedGroup CollectSet(const Project& project, const FileSet& set, std::optional<int64_t> pinned,
                          const fs::path& output, std::vector<std::string>& warnings) {
    auto fail = [&](const std::string& what) {
        throw ProjectError(project.file.string(), set.line, what);
    };
    std::vector<std::string> parts = Split(set.source);
    size_t fixed = 0;
    while (fixed < parts.size() && !HasWildcard(parts[fixed])) ++fixed;
    fs::path base = project.base;
    if (!set.source.empty() && set.source[0] == '/') base = "/";
    for (size_t i = 0; i < fixed; ++i) base /= parts[i];

    // (relative path, is file) of everything the set takes.
    std::vector<std::pair<std::string, bool>> taken;
    WalkContext context{project, set, {}, {}, warnings, {}};
    std::error_code ec;
    if (!output.empty() && fs::is_directory(output.parent_path().empty() ? "." : output.parent_path(), ec)) {
        context.outputFolder = output.parent_path().empty() ? "." : output.parent_path();
        context.outputName = output.filename().string();
    }
    if (fixed == parts.size()) {
        if (fs::is_regular_file(base)) {
            taken.push_back({base.filename().string(), true});
            base = base.parent_path();
        } else if (fs::is_directory(base)) {
            Walk(base, "", taken, context);
        } else {
            fail("no such file or folder: " + base.string());
        }
    } else {
        if (!fs::is_directory(base)) fail("no such folder: " + base.string());
        std::vector<std::string> pattern(parts.begin() + fixed, parts.end());
        std::vector<std::pair<std::string, bool>> all;
        Walk(base, "", all, context);
        std::set<std::string> folders;
        for (auto& [rel, isFile] : all) {
            if (!isFile || !MatchParts(pattern, 0, Split(rel), 0)) continue;
            // The folders on the way to a match come first, once each.
            std::vector<std::string> comps = Split(rel);
            std::string folder;
            for (size_t i = 0; i + 1 < comps.size(); ++i) {
                folder += (i ? "/" : "") + comps[i];
                if (folders.insert(folder).second) taken.push_back({folder, false});
            }
            taken.push_back({rel, true});
        }
        if (taken.empty()) fail("\"" + set.source + "\" matches no file");
        if (!context.outputAt.empty() && !MatchParts(pattern, 0, Split(context.outputAt), 0)) context.outputAt.clear();
    }
    if (!context.outputAt.empty())
        context.Warn("the setup program being written, " + output.string() +
                     ", lies in this folder; it is left out of the package");

    CollectedGroup group{&set, {}};
    for (auto& [rel, isFile] : taken) {
        std::vector<std::string> comps = Split(rel);
        CollectedEntry e;
        e.name = WindowsName(set, project, comps.back());
        e.depth = (uint32_t)comps.size() - 1;
        e.relative = rel;
        e.isFile = isFile;
        if (isFile) {
            e.source = base / rel;
            SourceFacts facts = Facts(e.source);
            e.size = facts.size;
            if (e.size > 0xFFFFFFFFull) fail(e.source.string() + " is larger than 4 GiB");
            e.attributes = facts.attributes;
            e.modified = facts.modifiedNs;
            e.fileTime = FileTimeFromUnix(pinned ? *pinned : facts.modified);
        }
        group.entries.push_back(e);
    }
    return group;
}

}  // namespace

uint64_t FileTimeFromUnix(int64_t seconds) {
    return (uint64_t)(seconds + 11644473600ll) * 10000000ull;
}

bool GlobMatch(const std::string& pattern, const std::string& path) {
    return MatchParts(Split(pattern), 0, Split(path), 0);
}

// Names that differ only in letter case become one file on Windows: the
// second would replace the first.
void CheckCaseCollisions(const Project& project, const std::vector<CollectedGroup>& groups) {
    std::map<std::string, std::pair<std::string, const CollectedGroup*>> seen;  // folded, (as written, group)
    for (const CollectedGroup& g : groups) {
        for (const CollectedEntry& e : g.entries) {
            if (!e.isFile) continue;
            std::string path = g.set->destination + "\\" + e.relative;
            std::string folded = path;
            for (char& ch : folded) ch = ch == '/' ? '\\' : (char)std::tolower((unsigned char)ch);
            auto [at, added] = seen.insert({folded, {path, &g}});
            if (!added && at->second.first != path)
                throw ProjectError(project.file.string(), g.set->line,
                                   e.source.string() + " and " + at->second.first + " (line " +
                                       std::to_string(at->second.second->set->line) +
                                       ") differ only in letter case: on Windows one would replace the other");
        }
    }
}

std::vector<CollectedGroup> CollectFiles(const Project& project, std::optional<int64_t> pinnedTime,
                                         const std::filesystem::path& output, std::vector<std::string>& warnings) {
    // Each set's mistake is told, not only the first set's.
    std::vector<CollectedGroup> groups;
    std::vector<ProjectError> mistakes;
    for (const FileSet& set : project.files) {
        try {
            groups.push_back(CollectSet(project, set, pinnedTime, output, warnings));
        } catch (const ProjectError& e) {
            mistakes.push_back(e);
        }
    }
    if (mistakes.empty()) CheckCaseCollisions(project, groups);
    if (mistakes.empty()) return groups;
    ProjectError first = mistakes[0];
    first.more.assign(mistakes.begin() + 1, mistakes.end());
    throw first;
}

}  // namespace qp
