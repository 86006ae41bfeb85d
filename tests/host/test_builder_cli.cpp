// quillpack's command line as CI pipelines and careless hands use it: what a
// build refuses or warns about in the files it finds, an output that would
// replace an input, a missing output folder, the setup program on standard
// output, -D values, --version, inspect --json, extract of a damaged
// program, sources that change while they are read, limits told before
// anything is compressed, and every example project of builder/README.md.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <cctype>

#include "builder/collect.h"
#include "builder/compress.h"
#include "builder/package_writer.h"
#include "builder/project.h"
#include "host/builder_scratch.h"

namespace fs = std::filesystem;
using namespace qp;

namespace {

// quillpack build of the Built product with extra arguments; the error text.
int BuildWith(Built& b, std::vector<std::string> extra, std::string* err, std::string* out = nullptr) {
    std::vector<std::string> args = {"build", (b.s.dir / "p.toml").string(), "--stub", (b.s.dir / "stub.exe").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Quillpack(args, out, err);
}

// Names of files in a folder (the temporary files of a build included).
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// What the file tree holds that Windows cannot, or that builds but looks wrong.
TEST(BuilderFiles, RefusalsAndWarningsAboutPackagedFiles) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // below app/
        std::string more;                // project text after the [[files]] of app
        int code;
        std::string says;
    } cases[] = {
        {"device name", {"CON.txt"}, "", EXIT_PROJECT, "p.toml:3: \"CON.txt\" cannot be a Windows file name"},
        {"device name alone", {"sub/lpt9"}, "", EXIT_PROJECT, "\"lpt9\" cannot be a Windows file name"},
        {"device name with blank", {"Aux .log"}, "", EXIT_PROJECT, "\"Aux .log\" cannot be"},
        {"trailing dot", {"notes."}, "", EXIT_PROJECT, "\"notes.\" cannot be"},
        {"trailing blank", {"notes "}, "", EXIT_PROJECT, "\"notes \" cannot be"},
        {"one mistake per set", {"nul.txt"}, "[[files]]\nsource = \"nowhere\"\n", EXIT_PROJECT,
         "p.toml:5: no such file or folder"},
        {"not a device", {"CONFIG.SYS", "com10", "lpt0.txt", "nul2"}, "", EXIT_DONE, ""},
        {"letter case", {"Read.me"}, "[[files]]\nsource = \"more\"\n", EXIT_PROJECT,
         "p.toml:5: " },
        {"run program not packaged", {"tally.exe"},
         "[[run]]\nprogram = \"%InstallPath%\\\\tally.exe\"\n[[run]]\nprogram = \"%InstallPath%\\\\helper.exe\"\n",
         EXIT_DONE, "p.toml:8: warning: %InstallPath%\\helper.exe is run from the installation folder but is not in the package"},
        {"shortcut target not packaged", {"bin/tally.exe"},
         "[[shortcuts]]\nname = \"T\"\ntarget = \"%InstallPath%\\\\bin\\\\tally.exe\"\n[[shortcuts]]\nname = \"U\"\n"
         "target = \"%InstallPath%\\\\tally.exe\"\n",
         EXIT_DONE, "p.toml:10: warning: %InstallPath%\\tally.exe is the target of a shortcut, in the installation folder, "
                    "but is not in the package"},
    };
    for (const Case& c : cases) {
        Built b;
        for (const std::string& f : c.files) b.s.Write("app/" + f, "x");
        b.s.Write("more/read.ME", "y");
        b.s.Write("p.toml", "[product]\nname = \"Built\"\n[[files]]\nsource = \"app\"\n" + c.more);
        std::string err;
        EXPECT_EQ(BuildWith(b, {"-o", b.setup.string(), "-q"}, &err), c.code) << c.what << "\n" << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << "\n" << err;
        if (c.code == EXIT_DONE) {
            size_t warnings = 0;
            for (size_t at = 0; (at = err.find("warning:", at)) != std::string::npos; ++at) ++warnings;
            EXPECT_EQ(warnings, c.says.empty() ? 0u : 1u) << c.what << "\n" << err;
        }
        if (std::string(c.what) == "one mistake per set") {
            EXPECT_NE(err.find("p.toml:3: \"nul.txt\" cannot be a Windows file name (a device name, or a dot or blank "
                               "at its end)\n"), std::string::npos) << err;
        }
        if (std::string(c.what) == "letter case") {
            EXPECT_NE(err.find("differ only in letter case"), std::string::npos) << err;
            EXPECT_NE(err.find("(line 3)"), std::string::npos) << err;
        }
    }
}

// Links and special files in a source folder are named, not silently
// dropped; the files beside them are packaged.
TEST(BuilderFiles, LinksAndSpecialFilesAreNamed) {
    Built b;
    fs::create_directory(b.s.dir / "elsewhere");
    fs::create_directory_symlink(b.s.dir / "elsewhere", b.s.dir / "app/linked");
    fs::create_symlink(b.s.dir / "gone.txt", b.s.dir / "app/dangling.txt");
    ASSERT_EQ(mkfifo((b.s.dir / "app/pipe").c_str(), 0600), 0);
    fs::create_symlink(b.s.dir / "app/readme.txt", b.s.dir / "app/also.txt");  // to a file: packaged
    std::string err, out;
    ASSERT_EQ(BuildWith(b, {"-o", b.setup.string(), "-q"}, &err), EXIT_DONE) << err;
    for (const char* says : {"app/linked is a link to a folder; it is left out",
                             "app/dangling.txt is a link to nothing; it is left out",
                             "app/pipe is not a file or folder (a pipe, device or socket); it is left out"})
        EXPECT_NE(err.find(says), std::string::npos) << says << "\n" << err;
    EXPECT_NE(err.find("p.toml:3: warning: "), std::string::npos) << err;
    ASSERT_EQ(Quillpack({"inspect", b.setup.string()}, &out), EXIT_DONE);
    EXPECT_NE(out.find("\"also.txt\"  8 bytes"), std::string::npos) << out;
    EXPECT_EQ(out.find("\"linked\""), std::string::npos) << out;
}

// The output never replaces an input, under its own name or through a link;
// nothing is written, not even a temporary file.
TEST(BuilderOutput, AnOutputThatIsAnInputIsRefused) {
    Built b;
    b.s.Write("license.txt", "terms\n");
    b.s.Write("p.toml", "[product]\nname = \"Built\"\nlicense = \"license.txt\"\n[[files]]\nsource = \"app\"\n"
                        "[[files]]\nsource = \"single.txt\"\n");
    b.s.Write("single.txt", "one file\n");
    fs::create_symlink(b.s.dir / "p.toml", b.s.dir / "link.exe");
    fs::create_hard_link(b.s.dir / "app/bin/tool.dat", b.s.dir / "hard.exe");
    for (const char* output : {"p.toml", "link.exe", "stub.exe", "license.txt", "single.txt", "hard.exe", "app/readme.txt"}) {
        std::vector<uint8_t> before = b.s.Read(output);
        std::set<std::string> listed = Listing(b.s.dir);
        std::string err;
        EXPECT_EQ(BuildWith(b, {"-o", (b.s.dir / output).string()}, &err), EXIT_USAGE) << output << "\n" << err;
        EXPECT_NE(err.find("is an input of the build"), std::string::npos) << err;
        EXPECT_EQ(b.s.Read(output), before) << output;
        EXPECT_EQ(Listing(b.s.dir), listed) << output;
    }
}

// A setup program written into a packaged folder (as a previous build left
// it there) is not packaged into the next one; the build says so.
TEST(BuilderOutput, AnOutputInAPackagedFolderIsLeftOut) {
    Built b;
    fs::path inside = b.s.dir / "app/setup.exe";
    std::string first, second, out;
    ASSERT_EQ(BuildWith(b, {"-o", inside.string(), "-q", "--time", "1000000000"}, &first), EXIT_DONE) << first;
    EXPECT_NE(first.find("p.toml:3: warning: the setup program being written, " + inside.string() +
                         ", lies in this folder; it is left out of the package"), std::string::npos) << first;
    std::vector<uint8_t> once = b.s.Read("app/setup.exe");
    ASSERT_EQ(BuildWith(b, {"-o", inside.string(), "-q", "--time", "1000000000"}, &second), EXIT_DONE) << second;
    EXPECT_EQ(second, first);
    EXPECT_EQ(b.s.Read("app/setup.exe"), once);  // the same package: itself not in it
    ASSERT_EQ(Quillpack({"inspect", inside.string()}, &out), EXIT_DONE);
    EXPECT_EQ(out.find("setup.exe\""), std::string::npos) << out;
}

// A missing or unusable output folder is told with the system's reason, and
// a build that fails late leaves the previous output as it was.
TEST(BuilderOutput, OutputFolderTroubleAndFailedBuilds) {
    Built b;
    struct Case {
        std::string output;
        const char* reason;
    } cases[] = {
        {(b.s.dir / "missing/setup.exe").string(), "No such file or directory"},
        {(b.s.dir / "app/readme.txt/setup.exe").string(), "Not a directory"},
        {(b.s.dir / "app").string(), "Is a directory"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(BuildWith(b, {"-o", c.output}, &err), EXIT_OUTPUT) << c.output;
        EXPECT_NE(err.find("quillpack: cannot write " + c.output + ": " + c.reason), std::string::npos) << err;
    }
    // A program image that already carries a package is found only while
    // writing: the old output stays, no temporary file is left.
    b.s.Write("setup.exe", "the previous setup program");
    ASSERT_EQ(b.Build({"--time", "1"}), EXIT_DONE);
    std::vector<uint8_t> built = b.s.Read("setup.exe");
    b.s.Write("stub.exe", std::string(built.begin(), built.end()));
    b.s.Write("p.toml", "[product]\nname = \"Built\"\n");
    std::set<std::string> listed = Listing(b.s.dir);
    std::string err;
    EXPECT_EQ(BuildWith(b, {"-o", b.setup.string()}, &err), EXIT_INPUT);
    EXPECT_NE(err.find("already carries a package"), std::string::npos) << err;
    EXPECT_EQ(b.s.Read("setup.exe"), built);
    EXPECT_EQ(Listing(b.s.dir), listed);
}

// -o - writes the very bytes of a file build to standard output; the summary
// goes to the error stream then.
TEST(BuilderCli, SetupProgramOnStandardOutput) {
    Built b;
    ASSERT_EQ(b.Build({"--time", "1000000000"}), EXIT_DONE);
    std::vector<uint8_t> file = b.s.Read("setup.exe");
    std::string out, err;
    ASSERT_EQ(BuildWith(b, {"-o", "-", "--time", "1000000000"}, &err, &out), EXIT_DONE) << err;
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end()), file);
    EXPECT_NE(err.find("-: 3 files in 2 folders"), std::string::npos) << err;
}

TEST(BuilderCli, VersionAndDefines) {
    std::string out, err;
    EXPECT_EQ(Quillpack({"--version"}, &out), EXIT_DONE);
    ASSERT_EQ(out.rfind("quillpack ", 0), 0u) << out;
    std::string number = out.substr(10);
    EXPECT_TRUE(number.size() >= 6 && std::count(number.begin(), number.end(), '.') == 2 && number.back() == '\n' &&
                std::all_of(number.begin(), number.end() - 1, [](char c) { return std::isdigit((unsigned char)c) || c == '.'; }))
        << out;

    Built b;
    b.s.Write("p.toml", "[product]\nname = \"Notes ${VERSION}\"\nkey = \"${env:QP_TEST_KEY}\"\n"
                        "[[files]]\nsource = \"app\"\ndestination = \"%InstallPath%\\\\${SUB}\"\n");
    setenv("QP_TEST_KEY", "NotesKey", 1);
    int rc = BuildWith(b, {"-o", b.setup.string(), "-q", "-D", "VERSION=2.5", "-DSUB=data=1"}, &err);
    unsetenv("QP_TEST_KEY");
    ASSERT_EQ(rc, EXIT_DONE) << err;
    ASSERT_EQ(Quillpack({"inspect", b.setup.string()}, &out), EXIT_DONE);
    for (const char* says : {"key \"NotesKey\", name \"Notes 2.5\"", "destination \"%InstallPath%\\data=1\""})
        EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
    // Without the value, the line that needs it is named.
    EXPECT_EQ(BuildWith(b, {"-o", b.setup.string(), "-D", "VERSION=2.5"}, &err), EXIT_PROJECT);
    EXPECT_NE(err.find("p.toml:3: ${env:QP_TEST_KEY}: the environment variable QP_TEST_KEY is not set"), std::string::npos) << err;
    EXPECT_NE(err.find("p.toml:6: ${SUB} is not defined"), std::string::npos) << err;
    for (const char* bad : {"1X=2", "NAME", "=2", "A-B=1"})
        EXPECT_EQ(BuildWith(b, {"-D", bad}, &err), EXIT_USAGE) << bad;
}

// The same content as inspect, as one JSON object.
TEST(BuilderCli, InspectAsJson) {
    Built b;
    b.s.Write("app/caf\xc3\xa9.txt", "c");
    ASSERT_EQ(b.Build({"--time", "1000000000"}), EXIT_DONE);
    std::string out;
    ASSERT_EQ(Quillpack({"inspect", "--json", b.setup.string()}, &out), EXIT_DONE);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(out.front(), '{');
    EXPECT_EQ(out.substr(out.size() - 2), "}\n");
    for (const char* says : {"\"package_header\": {\"file_table_offset\": 12,",
                             "{\"kind\": \"file\", \"depth\": 1, \"name\": \"tool.dat\", \"size\": 5000,",
                             "\"written\": \"2001-09-09 01:46:40\"", "{\"kind\": \"folder\", \"depth\": 0, \"name\": \"empty\"}",
                             "{\"type\": \"PRODUCT\", \"key\": \"Built\", \"name\": \"Built\",",
                             "{\"type\": \"VARIABLE\", \"name\": \"%InstallPath%\", \"value\": \"<ProgramFiles>\\\\Built\"}",
                             "\"name\": \"caf\xc3\xa9.txt\"", "\"checksum_holds\": true"})
        EXPECT_NE(out.find(says), std::string::npos) << says << "\n" << out;
    // Brackets balance outside strings: one well-formed object.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < out.size(); ++i) {
        if (inString && out[i] == '\\') ++i;
        else if (out[i] == '"') inString = !inString;
        else if (!inString && (out[i] == '{' || out[i] == '[')) ++depth;
        else if (!inString && (out[i] == '}' || out[i] == ']')) {
            EXPECT_GE(--depth, 0);
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_FALSE(inString);
}

// A damaged setup program is not unpacked unless asked for.
TEST(BuilderCli, ExtractOfADamagedProgram) {
    Built b;
    ASSERT_EQ(b.Build(), EXIT_DONE);
    std::vector<uint8_t> bad = b.s.Read("setup.exe");
    const std::string text = "read me\n";
    auto at = std::search(bad.begin(), bad.end(), text.begin(), text.end());
    ASSERT_NE(at, bad.end());
    *at = 'R';  // one byte of a stored file
    b.s.Write("setup.exe", std::string(bad.begin(), bad.end()));
    fs::path into = b.s.dir / "out";
    std::string err;
    EXPECT_EQ(Quillpack({"extract", b.setup.string(), "-o", into.string()}, nullptr, &err), EXIT_BAD_CHECKSUM);
    EXPECT_NE(err.find("the stored checksum does not hold"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(into));
    EXPECT_EQ(Quillpack({"extract", "--force", b.setup.string(), "-o", into.string()}, nullptr, &err), EXIT_DONE);
    EXPECT_NE(err.find("extracting all the same (--force)"), std::string::npos) << err;
    std::vector<uint8_t> damaged = b.s.Read("out/%InstallPath%/readme.txt");
    EXPECT_EQ(std::string(damaged.begin(), damaged.end()), "Read me\n");
    *at = 'r';
    bad[0x24] ^= 1;  // the stored checksum itself: the package is intact
    b.s.Write("setup.exe", std::string(bad.begin(), bad.end()));
    fs::remove_all(into);
    EXPECT_EQ(Quillpack({"extract", b.setup.string(), "-o", into.string()}), EXIT_BAD_CHECKSUM);
    EXPECT_FALSE(fs::exists(into));
    EXPECT_EQ(Quillpack({"extract", "--force", b.setup.string(), "-o", into.string()}), EXIT_DONE);
    EXPECT_EQ(b.s.Read("out/%InstallPath%/bin/tool.dat"), b.s.Read("app/bin/tool.dat"));
}

// A file that grows, shrinks or is rewritten between listing and reading
// fails the build instead of being packed cut to its old size.
TEST(BuilderSources, ChangesWhileBuildingFail) {
    Scratch s;
    s.Write("a.txt", std::string(100, 'a'));
    struct stat st;
    ASSERT_EQ(stat((s.dir / "a.txt").c_str(), &st), 0);
    int64_t modified = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    CompressOptions one;
    one.threads = 1;
    EXPECT_NO_THROW(CompressFiles({{s.dir / "a.txt", 100, true, modified}}, one));
    EXPECT_THROW(CompressFiles({{s.dir / "a.txt", 99, true, modified}}, one), SourceChanged);    // grew
    EXPECT_THROW(CompressFiles({{s.dir / "a.txt", 101, false, modified}}, one), SourceChanged);  // shrank
    EXPECT_THROW(CompressFiles({{s.dir / "a.txt", 100, true, modified - 1}}, one), SourceChanged);  // rewritten

    // The whole build: listed, then rewritten to the same size, then written.
    s.Write("p.toml", "[product]\nname = \"A\"\n[[files]]\nsource = \"a.txt\"\n");
    Project p = LoadProject(s.dir / "p.toml");
    BuildPlan plan = PlanBuild(p, 1024, BuildOptions());
    s.Write("a.txt", std::string(100, 'b'));
    struct timespec later[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + 5, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (s.dir / "a.txt").c_str(), later, 0), 0);
    int fd = open((s.dir / "out.exe").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_THROW(WriteSetup(p, plan, FakeStub(), fd, BuildOptions()), SourceChanged);
    close(fd);
}

// A project beyond what the package format can address is refused at once,
// before a byte is compressed (the files here are sparse: nothing to read).
TEST(BuilderSources, TotalBeyondTheFormatIsRefusedFirst) {
    Built b;
    for (const char* name : {"app/big1.bin", "app/big2.bin"}) {
        int fd = open((b.s.dir / name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, (off_t)2200 << 20), 0);
        close(fd);
    }
    std::string err;
    EXPECT_EQ(BuildWith(b, {"-o", b.setup.string(), "-q"}, &err), EXIT_PROJECT);
    EXPECT_NE(err.find("p.toml: the files add up to "), std::string::npos) << err;
    EXPECT_NE(err.find("bytes: a setup program holds at most 4 GiB"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(b.setup));
}

// The toml examples of a markdown file, in order.
std::vector<std::string> TomlBlocks(const fs::path& markdown) {
    std::ifstream in(markdown);
    std::vector<std::string> blocks;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside && line == "```toml") {
            inside = true;
            blocks.emplace_back();
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            blocks.back() += line + "\n";
        }
    }
    return blocks;
}

// What builder/README.md shows is what quillpack takes: every example alone
// (with a product name when it has none) and all of them as one project,
// beside the files of the example product; and the example product itself.
TEST(BuilderReadme, EveryExampleBuilds) {
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
    std::vector<std::string> blocks = TomlBlocks(root / "builder/README.md");
    ASSERT_GE(blocks.size(), 10u);
    Scratch s;
    fs::copy(root / "examples/tallybird", s.dir, fs::copy_options::recursive);
    s.Write("app/tally.exe", "MZ");
    std::vector<uint8_t> stub = FakeStub();
    s.Write("stub.exe", std::string(stub.begin(), stub.end()));
    auto build = [&](const std::string& project, std::string& err) {
        s.Write("readme.toml", project);
        return Quillpack({"build", (s.dir / "readme.toml").string(), "-o", (s.dir / "out.exe").string(), "--stub",
                          (s.dir / "stub.exe").string(), "-q"}, nullptr, &err);
    };
    std::string all, err;
    for (const std::string& block : blocks) {
        bool named = block.find("[product]") != std::string::npos;
        EXPECT_EQ(build(named ? block : "[product]\nname = \"Readme\"\n" + block, err), EXIT_DONE) << block << err;
        all += block + "\n";
    }
    ASSERT_EQ(all.rfind("[product]", 0), 0u);
    EXPECT_EQ(build(all, err), EXIT_DONE) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(Quillpack({"build", (s.dir / "project.toml").string(), "-o", (s.dir / "out.exe").string(), "--stub",
                         (s.dir / "stub.exe").string(), "-q"}, nullptr, &err), EXIT_DONE) << err;
    EXPECT_EQ(err, "");
}
