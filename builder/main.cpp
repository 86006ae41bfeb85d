// quillpack: builds setup programs from project files (see builder/README.md).
#include <iostream>

#include "builder/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return qp::QuillpackMain(args, std::cout, std::cerr);
}
