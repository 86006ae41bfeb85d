// Finding the files of each [[files]] set: sorted traversal, so the same
// tree always gives the same table, with the attributes and times that the
// setup program will give the installed files. (Versions are read while the
// files are compressed, from the bytes read anyway.)
#ifndef QM_BUILDER_COLLECT_H
#define QM_BUILDER_COLLECT_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "builder/project.h"

namespace qp {

struct CollectedEntry {
    std::filesystem::path source;  // empty for folders
    std::string name;              // in the project's code page
    uint32_t depth = 0;
    bool isFile = false;
    uint32_t attributes = 0;
    uint64_t fileTime = 0;  // creation, last access and last write alike
    uint64_t size = 0;
    int64_t modified = -1;  // nanoseconds, to see a change before the file is read
    std::string relative;   // below the set's folder, with '/'
};

struct CollectedGroup {
    const FileSet* set;
    std::vector<CollectedEntry> entries;
};

// Unix seconds as a FILETIME (100 ns units since 1601).
uint64_t FileTimeFromUnix(int64_t seconds);

// Walks every file set of the project; a pinned time replaces every file's
// own. The output file (when given) is never taken. What a folder holds but
// cannot be packaged becomes a warning. Throws ProjectError for a set that
// matches nothing, a name the setup program could not create, or two names
// Windows would take for one.
std::vector<CollectedGroup> CollectFiles(const Project& project, std::optional<int64_t> pinnedTime,
                                         const std::filesystem::path& output, std::vector<std::string>& warnings);

// True when the relative path (with '/') matches the pattern, where '*' and
// '?' stay inside one path component and '**' spans any number of them.
bool GlobMatch(const std::string& pattern, const std::string& path);

}  // namespace qp

#endif
