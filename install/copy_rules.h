// The pure decisions of the file phase: whether a packaged file replaces the
// one already at its target, how far the progress bar stands, where a folder
// chain's first level begins, and which destination paths are acceptable.
// Kept free of system calls so the host tests can walk every case.
#ifndef QM_INSTALL_COPY_RULES_H
#define QM_INSTALL_COPY_RULES_H

#include "util/platform.h"

// What is known of the file already at the target. timeOrder is the result
// of comparing the packaged last-write time with the existing one (-1 the
// packaged file is older, 0 equal, 1 newer).
struct ExistingFile {
    LONG timeOrder;
    bool hasVersion;
    DWORD versionMS;
    DWORD versionLS;
};

// Whether the packaged file (with its version) replaces the existing file
// under the group's overwrite and version modes. Overwrite modes above 4 are
// treated as mode 0, which always replaces.
bool ShouldReplace(DWORD overwriteMode, DWORD versionMode, const ExistingFile& existing,
                   DWORD packagedMS, DWORD packagedLS);

// Whether the version modes need the existing file's version at all (reading
// it loads the file's resources, which is worth avoiding per file).
bool NeedsExistingVersion(DWORD overwriteMode, DWORD versionMode);

// offset × 100 / total in 64 bits, so tables of any size move forward; 0 for
// an empty table, never above 100.
DWORD ProgressPercent(DWORD offset, DWORD total);

// Length of the part of path that a folder chain never creates: "C:\", the
// "\\server\share\" of a UNC path, or the first character of a relative
// path. Equal to the path's length when nothing is left to create.
int ChainRootLength(const char* path);

// A destination folder path the installation accepts: a drive path ("C:",
// "C:\folder") or a UNC path with a share ("\\server\share"), without
// wildcard, redirection or forward-slash characters.
bool IsValidInstallPath(const char* path);

#endif
