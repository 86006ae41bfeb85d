// Looking into a finished setup program: every header field, the file table
// and the decoded script (inspect), or the packaged files written out
// (extract). Neither trusts the file: a damaged or foreign file gives a
// clear message and an exit code, never a read outside its bytes.
#ifndef QM_BUILDER_PACKAGE_VIEW_H
#define QM_BUILDER_PACKAGE_VIEW_H

#include <filesystem>
#include <ostream>

namespace qp {

// Exit codes of both commands (also listed by quillpack --help).
enum InspectResult {
    INSPECT_OK = 0,
    INSPECT_UNREADABLE = 3,   // the file cannot be read
    INSPECT_DAMAGED = 5,      // not a setup program, no package, or damaged
    INSPECT_BAD_CHECKSUM = 6, // readable, but the stored checksum differs (extract: nothing written)
    EXTRACT_CANNOT_WRITE = 4, // extract: an output file cannot be written
};

// json: the same content as one JSON object. force: extract even when the
// stored checksum does not hold (else nothing is written, exit 6).
int Inspect(const std::filesystem::path& setup, std::ostream& out, std::ostream& err, bool json = false);
int Extract(const std::filesystem::path& setup, const std::filesystem::path& into, std::ostream& out,
            std::ostream& err, bool force = false);

}  // namespace qp

#endif
