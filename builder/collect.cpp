// File collection. A source without wildcards is a folder (everything in it,
// empty folders included) or one file; a source with wildcards is matched
// below its fixed leading folders. Directory listings are sorted by name so
// the table does not depend on the order the file system returns.
#include "builder/collect.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "builder/text_encoding.h"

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

// Every file and folder below root, relative, depth first, sorted by name.
void Walk(const fs::path& root, const std::string& prefix, std::vector<std::pair<std::string, bool>>& out) {
    std::vector<fs::directory_entry> items(fs::directory_iterator(root / prefix), fs::directory_iterator());
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    for (auto& item : items) {
        std::string rel = prefix.empty() ? item.path().filename().string()
                                         : prefix + "/" + item.path().filename().string();
        if (item.is_directory() && !item.is_symlink()) {
            out.push_back({rel, false});
            Walk(root, rel, out);
        } else if (item.is_regular_file()) {
            out.push_back({rel, true});
        }
    }
}

// What one stat tells: size, time and the attributes the installed file
// gets (archive, and read-only when the owner may not write the source).
struct SourceFacts {
    uint64_t size = 0;
    int64_t modified = 0;
    uint32_t attributes = 0x20;
};

SourceFacts Facts(const fs::path& file) {
    struct stat st;
    SourceFacts f;
    if (stat(file.c_str(), &st) != 0) return f;
    f.size = (uint64_t)st.st_size;
    f.modified = st.st_mtime;
    f.attributes = (st.st_mode & S_IWUSR) ? 0x20 : 0x21;
    return f;
}

std::string WindowsName(const FileSet& set, const Project& project, const std::string& name) {
    if (name.find_first_of("<>:\"\\|?*") != std::string::npos ||
        std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 32; }))
        throw ProjectError(project.file.string(), set.line,
                           "\"" + name + "\" cannot be a Windows file name");
    auto ansi = ToCodePage(name, project.codePage);
    if (!ansi)
        throw ProjectError(project.file.string(), set.line,
                           "the name \"" + name + "\" has characters that code page " +
                               std::to_string(project.codePage) + " cannot show");
    return *ansi;
}

CollectedGroup CollectSet(const Project& project, const FileSet& set, std::optional<int64_t> pinned) {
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
    if (fixed == parts.size()) {
        if (fs::is_regular_file(base)) {
            taken.push_back({base.filename().string(), true});
            base = base.parent_path();
        } else if (fs::is_directory(base)) {
            Walk(base, "", taken);
        } else {
            fail("no such file or folder: " + base.string());
        }
    } else {
        if (!fs::is_directory(base)) fail("no such folder: " + base.string());
        std::vector<std::string> pattern(parts.begin() + fixed, parts.end());
        std::vector<std::pair<std::string, bool>> all;
        Walk(base, "", all);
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
    }

    CollectedGroup group{&set, {}};
    for (auto& [rel, isFile] : taken) {
        std::vector<std::string> comps = Split(rel);
        CollectedEntry e;
        e.name = WindowsName(set, project, comps.back());
        e.depth = (uint32_t)comps.size() - 1;
        e.isFile = isFile;
        if (isFile) {
            e.source = base / rel;
            SourceFacts facts = Facts(e.source);
            e.size = facts.size;
            if (e.size > 0xFFFFFFFFull) fail(e.source.string() + " is larger than 4 GiB");
            e.attributes = facts.attributes;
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

std::vector<CollectedGroup> CollectFiles(const Project& project, std::optional<int64_t> pinnedTime) {
    std::vector<CollectedGroup> groups;
    for (const FileSet& set : project.files) groups.push_back(CollectSet(project, set, pinnedTime));
    return groups;
}

}  // namespace qp
