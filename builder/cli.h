// The quillpack command line, callable in-process (the tests do so).
#ifndef QM_BUILDER_CLI_H
#define QM_BUILDER_CLI_H

#include <ostream>
#include <string>
#include <vector>

namespace qp {

// Exit codes of quillpack.
enum ExitCode {
    EXIT_DONE = 0,
    EXIT_USAGE = 1,          // the command line is wrong (or the output would replace an input)
    EXIT_PROJECT = 2,        // the project file (or a file it names) is wrong
    EXIT_INPUT = 3,          // an input cannot be read (stub, source file, setup) or changed while read
    EXIT_OUTPUT = 4,         // the output cannot be written
    EXIT_DAMAGED = 5,        // inspect/extract: not a setup program, or damaged
    EXIT_BAD_CHECKSUM = 6,   // inspect/extract: the stored checksum does not hold
    EXIT_SIGN = 7,           // build --sign: the signing command failed
};

int QuillpackMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace qp

#endif
