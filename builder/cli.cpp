// quillpack build / inspect / extract. The setup program image defaults to
// quillmount.exe beside the quillpack program; file times come from the
// files unless --time or SOURCE_DATE_EPOCH pins them. A build writes a
// temporary file beside the output and renames it into place when it is
// complete, so an interrupted build never leaves half a setup program
// under the output's name.
#include "builder/cli.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "builder/package_view.h"
#include "builder/package_writer.h"
#include "builder/project.h"

namespace qp {
namespace {

const char kVersion[] = "quillpack 1.1.0\n";

const char kHelp[] =
    "usage: quillpack build PROJECT.toml [-o SETUP.exe] [options]\n"
    "       quillpack inspect [--json] SETUP.exe\n"
    "       quillpack extract [--force] SETUP.exe [-o FOLDER]\n"
    "       quillpack --version\n"
    "\n"
    "build turns a project file into a setup program: the setup program image\n"
    "followed by the package (file table, compressed files and setup script).\n"
    "  -o FILE        the setup program to write (default: PROJECT-setup.exe;\n"
    "                 - writes it to standard output)\n"
    "  -D NAME=VALUE  the value of ${NAME} in the project file's texts\n"
    "                 (${env:NAME} is an environment variable)\n"
    "  --stub FILE    the setup program image (default: quillmount.exe beside\n"
    "                 quillpack, or $QUILLPACK_STUB)\n"
    "  --time SECONDS give every packaged file this time (Unix seconds); the\n"
    "                 environment variable SOURCE_DATE_EPOCH does the same\n"
    "  --level N      compression level 1..12 (default 6)\n"
    "  -j N           compress with N threads (default: one per core)\n"
    "  -q             no progress display and no summary\n"
    "  --sign COMMAND sign the finished setup program: COMMAND runs through\n"
    "                 /bin/sh with {file} replaced by the quoted path of the\n"
    "                 file to sign in place (e.g. osslsigncode sign ... -in\n"
    "                 {file} -out {file}.signed && mv {file}.signed {file})\n"
    "Mistakes in the project file are listed together (file:line: what); what\n"
    "builds but looks wrong is printed as file:line: warning: what.\n"
    "inspect prints the header fields, the package header, the file table and\n"
    "every record of the setup script, and whether the checksum holds; --json\n"
    "prints the same as one JSON object.\n"
    "extract writes the packaged files below FOLDER (default: .), one folder\n"
    "per destination; a setup program whose checksum does not hold is not\n"
    "extracted unless --force is given.\n"
    "\n"
    "exit codes:\n"
    "  0  done\n"
    "  1  the command line is wrong (also: the output would replace an input)\n"
    "  2  the project file, or a file it names, is wrong (file:line: what)\n"
    "  3  an input cannot be read, or changed while it was read\n"
    "  4  the output cannot be written\n"
    "  5  not a setup program, no package in it, or damaged\n"
    "  6  inspect/extract: the stored checksum does not hold\n"
    "  7  build --sign: the signing command failed (nothing written)\n";

// Gives the folder of the running program from the /proc/self/exe link, or "." when the link
// cannot be read, so the default stub then becomes ./quillmount.exe. readlink does not end the
// text with a zero, which is why one byte is kept free and set here.
std::string SelfFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

// Replaces `into` with the whole file. It returns false only when the file cannot be opened; an
// empty file gives an empty vector and true.
bool ReadAll(const std::filesystem::path& file, std::vector<uint8_t>& into) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    std::string raw = s.str();
    into.assign(raw.begin(), raw.end());
    return true;
}

// Takes base-10 text and requires all of it to be used, no overflow and lo <= v <= hi. For
// example, "12x" fails at *end, "-1" fails when lo is 0, and "" is refused even though strtoll
// gives 0. errno is cleared first because strtoll only sets it on overflow.
bool Number(const std::string& s, long long lo, long long hi, long long& v) {
    char* end = nullptr;
    errno = 0;
    v = strtoll(s.c_str(), &end, 10);
    return !s.empty() && *end == 0 && errno == 0 && v >= lo && v <= hi;
}

// Reads -D NAME=VALUE (or -DNAME=VALUE) into the defines.
bool Define(const std::string& text, Defines& defines, std::ostream& err) {
    // The name is what stands before the first '=', and the value is everything after it. For
    // example, "A=b=c" defines A as "b=c". Text without '=' leaves the whole text as the name and
    // fails.
    size_t eq = text.find('=');
    std::string name = text.substr(0, eq);
    bool ok = eq != std::string::npos && !name.empty() && !std::isdigit((unsigned char)name[0]) &&
              std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!ok) err << "quillpack: -D takes NAME=VALUE (a name of letters, digits and _), not " << text << "\n";
    else defines[name] = text.substr(eq + 1);
    return ok;
}

// ReadBuildArgs fills this in. An empty output or stub is given its default once all arguments are
// read.
struct BuildArgs {
    std::string project, output, stub, sign;
    BuildOptions options;
    Defines defines;
    bool quiet = false;
};

// EXIT_DONE, or the code of a mistake already reported.
int ReadBuildArgs(const std::vector<std::string>& args, BuildArgs& b, std::ostream& err) {
    // The environment is read before the arguments, so a --time on the command line, assigned
    // later, overrides SOURCE_DATE_EPOCH.
    if (const char* epoch = getenv("SOURCE_DATE_EPOCH")) {
        long long v;
        if (!Number(epoch, 0, 0xFFFFFFFFll, v)) {
            err << "quillpack: SOURCE_DATE_EPOCH is not a number of seconds\n";
            return EXIT_USAGE;
        }
        b.options.pinnedTime = v;
    }
    // The loop starts at 1 because args[0] is the word "build".
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        long long v;
        // Options that take a value are checked here first, so every later args[++i] stays inside
        // the vector. The joined form "-DNAME=VALUE" needs no following argument.
        if ((a == "-o" || a == "--stub" || a == "--time" || a == "--level" || a == "-j" || a == "-D" || a == "--sign") && !hasValue) {
            err << "quillpack: " << a << " needs a value\n";
            return EXIT_USAGE;
        }
        if (a == "-o") b.output = args[++i];
        else if (a == "--stub") b.stub = args[++i];
        else if (a == "--sign") {
            b.sign = args[++i];
            // A command without {file} would have no path to sign, so it is refused here before
            // any work is done.
            if (b.sign.find("{file}") == std::string::npos)
                return err << "quillpack: --sign needs {file} where the file to sign goes\n", EXIT_USAGE;
        }
        else if (a == "-D" || (a.rfind("-D", 0) == 0 && a.size() > 2)) {
            // A bare "-D" takes the next argument. "-DX=1" takes what follows the first two
            // characters.
            if (!Define(a == "-D" ? args[++i] : a.substr(2), b.defines, err)) return EXIT_USAGE;
        } else if (a == "--time") {
            if (!Number(args[++i], 0, 0xFFFFFFFFll, v)) return err << "quillpack: --time takes Unix seconds\n", EXIT_USAGE;
            b.options.pinnedTime = v;
        } else if (a == "--level") {
            if (!Number(args[++i], 1, 12, v)) return err << "quillpack: --level takes 1..12\n", EXIT_USAGE;
            b.options.level = (int)v;
        } else if (a == "-j") {
            if (!Number(args[++i], 1, 256, v)) return err << "quillpack: -j takes 1..256\n", EXIT_USAGE;
            b.options.threads = (unsigned)v;
        } else if (a == "-q") b.quiet = true;
        else if (a.size() > 1 && a[0] == '-') return err << "quillpack: unknown option " << a << "\n", EXIT_USAGE;
        else if (b.project.empty()) b.project = a;
        else return err << "quillpack: one project file at a time\n", EXIT_USAGE;
    }
    if (b.project.empty()) return err << "quillpack: build needs a project file\n" << kHelp, EXIT_USAGE;
    // The default output goes in the current folder, because stem() drops the folders. For
    // example, "app/demo.toml" gives "demo-setup.exe".
    if (b.output.empty()) b.output = std::filesystem::path(b.project).stem().string() + "-setup.exe";
    // The stub is chosen in this order: --stub, then QUILLPACK_STUB, then quillmount.exe beside
    // the running program.
    if (b.stub.empty()) b.stub = getenv("QUILLPACK_STUB") ? getenv("QUILLPACK_STUB") : SelfFolder() + "/quillmount.exe";
    return EXIT_DONE;
}

// The folder the output goes to must be there: else the system's reason.
bool OutputFolderReady(const std::filesystem::path& output, std::ostream& err) {
    // An output without a folder part is written to the current folder.
    std::filesystem::path folder = output.parent_path().empty() ? "." : output.parent_path();
    struct stat st;
    int why = 0;
    // The checks run in order: the folder exists, it is a folder, the output is not itself a
    // folder, and the folder is writable. Only the first failure's errno is reported.
    if (stat(folder.c_str(), &st) != 0) why = errno;
    else if (!S_ISDIR(st.st_mode)) why = ENOTDIR;
    else if (stat(output.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) why = EISDIR;
    else if (access(folder.c_str(), W_OK) != 0) why = errno;
    if (why) err << "quillpack: cannot write " << output.string() << ": " << strerror(why) << "\n";
    return why == 0;
}

// The output may replace none of the build's inputs, under any name.
bool OutputIsAnInput(const std::filesystem::path& output, const std::vector<std::filesystem::path>& inputs,
                     std::ostream& err) {
    for (const std::filesystem::path& input : inputs) {
        std::error_code ec;
        // This compares file identity rather than spelling, so a link or another path to the same
        // file is caught. With the error_code form, a missing output gives false instead of
        // throwing.
        if (std::filesystem::equivalent(output, input, ec)) {
            err << "quillpack: the output " << output.string() << " is an input of the build (" << input.string()
                << "); nothing was written: choose another -o\n";
            return true;
        }
    }
    return false;
}

void PrintMistakes(const ProjectError& e, std::ostream& err) {
    // The first mistake comes first, then those gathered in e.more, one per line.
    err << e.Where() << "\n";
    for (const ProjectError& m : e.more) err << m.Where() << "\n";
}

// A temporary file beside the output (renamed into place when complete),
// or in the temporary folder for standard output.
int OpenTemporary(const std::filesystem::path& output, bool toStdout, std::string& name) {
    if (toStdout) {
        const char* tmp = getenv("TMPDIR");
        // A TMPDIR that is unset or empty falls back to /tmp.
        name = std::string(tmp && *tmp ? tmp : "/tmp") + "/quillpack-XXXXXX";
    } else {
        std::filesystem::path folder = output.parent_path().empty() ? "." : output.parent_path();
        // The temporary is a hidden name in the output's own folder, so the later rename stays on
        // one file system.
        name = (folder / ("." + output.filename().string() + "-XXXXXX")).string();
    }
    // mkstemp replaces the XXXXXX in `name` in place and returns -1 on failure. Callers use `name`
    // both for error messages and for unlink.
    return mkstemp(name.data());
}

// Runs the signing command on the finished program, its output on standard
// error; false (reported) when it fails. The command may replace the file.
bool Sign(const std::string& command, const std::string& file, std::ostream& err) {
    std::string quoted = "'";
    // Each ' becomes '\'' (close the quote, an escaped quote, reopen), so any path is one shell
    // word. For example, a'b becomes 'a'\''b'.
    for (char c : file) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    std::string line = command;
    for (size_t at; (at = line.find("{file}")) != std::string::npos;) line.replace(at, 6, quoted);
    // Both streams are flushed so that messages already written appear before the command's own
    // output.
    err.flush();
    fflush(nullptr);
    // The braces group the whole command, so 1>&2 sends all of its standard output to standard
    // error. That keeps standard output free for a setup program written with -o -.
    int status = std::system(("{\n" + line + "\n} 1>&2").c_str());
    if (status == 0) return true;
    // WIFEXITED separates a normal exit, reported with its code, from a command stopped by a
    // signal.
    err << "quillpack: the signing command failed (" << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status)) : std::string("did not run to its end"))
        << "); nothing was written\n";
    return false;
}

// Copies the finished program to standard output.
bool CopyOut(int fd, std::ostream& out) {
    // The descriptor's position is at the end after writing, or after the reopen-and-seek used for
    // signing. The copy must start from byte 0.
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    std::vector<char> piece(1 << 20);
    // read returns 0 at the end of the file and a negative value on error.
    for (ssize_t n; (n = read(fd, piece.data(), piece.size())) != 0;) {
        if (n < 0) return false;
        out.write(piece.data(), n);
    }
    out.flush();
    return (bool)out;
}

// This is thrown after the failure has already been reported. Its catch does nothing itself, but
// it lets the cleanup at the end of Build run.
struct SignFailed {};

// The program image signed on its own, so the uninstaller the installer
// writes from it carries the signature too.
bool SignImage(const std::string& command, const std::filesystem::path& output, bool toStdout,
               std::vector<uint8_t>& image, std::ostream& err) {
    std::string name;
    // The image goes to its own temporary file, is signed there and is read back into `image`.
    // After a successful open, the temporary is removed on every path.
    int fd = OpenTemporary(output, toStdout, name);
    if (fd < 0) return err << "quillpack: cannot write " << name << ": " << strerror(errno) << "\n", false;
    bool ok = write(fd, image.data(), image.size()) == (ssize_t)image.size();
    // close is called first in this expression, so it runs even when the write failed.
    ok = close(fd) == 0 && ok;
    if (!ok) err << "quillpack: cannot write " << name << ": " << strerror(errno) << "\n";
    ok = ok && Sign(command, name, err);
    if (ok && !ReadAll(name, image)) ok = false, err << "quillpack: cannot read the signed image " << name << "\n";
    unlink(name.c_str());
    return ok;
}

int Build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BuildArgs b;
    if (int rc = ReadBuildArgs(args, b, err)) return rc;
    bool toStdout = b.output == "-";
    std::vector<uint8_t> image;
    if (!ReadAll(b.stub, image)) return err << "quillpack: cannot read the setup program image " << b.stub << "\n", EXIT_INPUT;
    // The output folder is checked before the project is loaded, so a bad -o fails before any
    // compression work starts.
    if (!toStdout && !OutputFolderReady(b.output, err)) return EXIT_OUTPUT;
    if (!toStdout) b.options.output = b.output;
    if (!b.quiet && isatty(2)) {
        // Example: 3 MiB done of 12 gives "25% (3 of 12 MiB)". A total of 0 shows 100% rather than
        // dividing by zero. The \r rewrites the same line each time.
        b.options.progress = [&err](uint64_t done, uint64_t total) {
            err << "\rcompressing " << (total ? done * 100 / total : 100) << "% (" << (done >> 20) << " of "
                << (total >> 20) << " MiB)   " << std::flush;
        };
    }
    std::string temp;
    int fd = -1;
    int rc = EXIT_DONE;
    try {
        Project p = LoadProject(b.project, b.defines);
        BuildPlan plan = PlanBuild(p, image.size(), b.options);
        for (const std::string& w : plan.warnings) err << w << "\n";
        // The stub counts as an input, so an -o that names the stub is refused as well.
        plan.inputs.push_back(b.stub);
        // Returning here is early enough that no temporary exists yet, so there is nothing to
        // remove.
        if (!toStdout && OutputIsAnInput(b.output, plan.inputs, err)) return EXIT_USAGE;
        // The image is signed before WriteSetup, because the package is written after the signed
        // image.
        if (!b.sign.empty() && !SignImage(b.sign, b.output, toStdout, image, err)) {
            rc = EXIT_SIGN;
            throw SignFailed();
        }
        fd = OpenTemporary(b.output, toStdout, temp);
        if (fd < 0) return err << "quillpack: cannot write " << temp << ": " << strerror(errno) << "\n", EXIT_OUTPUT;
        BuildResult r = WriteSetup(p, plan, image, fd, b.options);
        if (b.options.progress) err << "\n";
        if (!b.sign.empty()) {
            // The file is made executable (mkstemp creates it as 0600) and closed before signing,
            // because the command may replace the file.
            if (fchmod(fd, 0755) != 0 || close(std::exchange(fd, -1)) != 0) throw OutputFailed(strerror(errno));
            if (!Sign(b.sign, temp, err)) {
                rc = EXIT_SIGN;
                throw SignFailed();
            }
            // The possibly replaced file is reopened, and its size is measured again because
            // signing changes it.
            if ((fd = open(temp.c_str(), O_RDWR)) < 0) throw OutputFailed(strerror(errno));
            r.size = (uint64_t)lseek(fd, 0, SEEK_END);
        }
        // For a file, the steps run in order: chmod, close, then rename last, so the output's name
        // only ever shows a complete program. std::exchange sets fd to -1 so the cleanup below
        // does not close it twice.
        if (toStdout ? !CopyOut(fd, out)
                     : fchmod(fd, 0755) != 0 || close(std::exchange(fd, -1)) != 0 || rename(temp.c_str(), b.output.c_str()) != 0) {
            err << "quillpack: cannot write " << b.output << ": " << strerror(errno) << "\n";
            rc = EXIT_OUTPUT;
        } else if (!b.quiet) {
            (toStdout ? err : out) << b.output << ": " << r.files << " files in " << r.folders << " folders, "
                                   << r.unpacked << " bytes packed into " << r.size << "\n";
        }
    } catch (const SignFailed&) {
    } catch (const ProjectError& e) {
        PrintMistakes(e, err);
        rc = EXIT_PROJECT;
    } catch (const OutputFailed& e) {
        // The leading newline ends a progress line that was left unfinished.
        err << (b.options.progress ? "\n" : "") << "quillpack: cannot write " << b.output << ": " << e.what() << "\n";
        rc = EXIT_OUTPUT;
    } catch (const std::exception& e) {
        // Any other exception is reported as an input that cannot be read.
        err << (b.options.progress ? "\n" : "") << "quillpack: " << e.what() << "\n";
        rc = EXIT_INPUT;
    }
    if (fd >= 0) close(fd);
    // A temporary for standard output is always removed, and a file's temporary is removed on
    // failure. After a successful build it has been renamed, so nothing is left to remove.
    if (!temp.empty() && (toStdout || rc != EXIT_DONE)) unlink(temp.c_str());
    return rc;
}

}  // namespace

int QuillpackMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // args holds no program name, so args[0] is the command. Without arguments, the help goes to
    // standard error with exit code 1.
    if (args.empty()) return err << kHelp, EXIT_USAGE;
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") return out << kHelp, EXIT_DONE;
    if (command == "--version") return out << kVersion, EXIT_DONE;
    if (command == "build") return Build(args, out, err);
    if (command == "inspect" || command == "extract") {
        std::string file, into = ".";
        bool json = false, force = false;
        for (size_t i = 1; i < args.size(); ++i) {
            // -o is only taken by extract and only with a value after it. Otherwise it falls
            // through to "unexpected".
            if (args[i] == "-o" && command == "extract" && i + 1 < args.size()) into = args[++i];
            else if (args[i] == "--json" && command == "inspect") json = true;
            else if (args[i] == "--force" && command == "extract") force = true;
            else if (args[i].empty() || args[i][0] == '-' || !file.empty())
                return err << "quillpack: unexpected " << args[i] << "\n", EXIT_USAGE;
            else file = args[i];
        }
        if (file.empty()) return err << "quillpack: " << command << " needs a setup program\n", EXIT_USAGE;
        // Only one setup program is accepted, because a second plain argument is rejected above as
        // unexpected.
        return command == "inspect" ? Inspect(file, out, err, json) : Extract(file, into, out, err, force);
    }
    err << "quillpack: unknown command " << command << "\n" << kHelp;
    return EXIT_USAGE;
}

}  // namespace qp
