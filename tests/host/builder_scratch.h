// What the builder's host tests share: a scratch folder for a project's
// files, a program image to package behind, and quillpack run in-process.
#ifndef QM_TESTS_HOST_BUILDER_SCRATCH_H
#define QM_TESTS_HOST_BUILDER_SCRATCH_H

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/cli.h"

namespace {

// A scratch folder with a project's files, removed afterwards.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        char tmpl[] = "/tmp/qp-test.XXXXXX";
        dir = mkdtemp(tmpl);
    }
    ~Scratch() { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::filesystem::path p = dir / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::vector<uint8_t> Read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string t = s.str();
        return {t.begin(), t.end()};
    }
};

// A program image to package behind: the builder only needs its header.
inline std::vector<uint8_t> FakeStub() {
    std::vector<uint8_t> stub(1024);
    stub[0] = 'M';
    stub[1] = 'Z';
    return stub;
}

inline int Quillpack(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
    std::ostringstream o, e;
    int rc = qp::QuillpackMain(args, o, e);
    if (out) *out = o.str();
    if (err) *err = e.str();
    return rc;
}

// A small product built through the command line, as a user would.
struct Built {
    Scratch s;
    std::filesystem::path setup;
    Built() {
        s.Write("app/readme.txt", "read me\n");
        s.Write("app/bin/tool.dat", std::string(5000, 'x'));
        s.Write("app/empty/.keep", "");
        s.Write("p.toml", "[product]\nname = \"Built\"\n[[files]]\nsource = \"app\"\n");
        std::vector<uint8_t> stub = FakeStub();
        std::ofstream(s.dir / "stub.exe", std::ios::binary).write((const char*)stub.data(), (long)stub.size());
        setup = s.dir / "setup.exe";
    }
    int Build(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"build", (s.dir / "p.toml").string(), "-o", setup.string(), "--stub",
                                         (s.dir / "stub.exe").string(), "-q"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string err;
        int rc = Quillpack(args, nullptr, &err);
        if (rc == qp::EXIT_DONE) {
            EXPECT_EQ(err, "");
        }
        return rc;
    }
};

}  // namespace

#endif
