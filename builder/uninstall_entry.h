// The registry entries that complete the product's Add/Remove Programs entry:
// ordinary registry lines under the uninstall key, written by the setup
// program's registry phase and removed with that key as a whole.
#ifndef QM_BUILDER_UNINSTALL_ENTRY_H
#define QM_BUILDER_UNINSTALL_ENTRY_H

#include <cstdint>
#include <string>
#include <vector>

#include "builder/project.h"

namespace qp {

// The registry lines (root, key, name, type, data) of the entry, under HKLM
// or, for a per-user product, HKCU; none when the project has no uninstaller. unpackedBytes: the size of every packaged
// file, as the EstimatedSize in kilobytes.
std::vector<std::string> UninstallEntryLines(const Project& project, uint64_t unpackedBytes);

// True when icon names a file inside the installation, optionally followed
// by ",N" with a whole number N.
bool ValidEntryIcon(const std::string& icon);

}  // namespace qp

#endif
