// quillpack build / inspect / extract. The setup program image defaults to
// quillmount.exe beside the quillpack program; file times come from the
// files unless --time or SOURCE_DATE_EPOCH pins them.
#include "builder/cli.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "builder/package_view.h"
#include "builder/package_writer.h"
#include "builder/project.h"

namespace qp {
namespace {

const char kHelp[] =
    "usage: quillpack build PROJECT.toml [-o SETUP.exe] [options]\n"
    "       quillpack inspect SETUP.exe\n"
    "       quillpack extract SETUP.exe [-o FOLDER]\n"
    "\n"
    "build turns a project file into a setup program: the setup program image\n"
    "followed by the package (file table, compressed files and setup script).\n"
    "  -o FILE        the setup program to write (default: PROJECT-setup.exe)\n"
    "  --stub FILE    the setup program image (default: quillmount.exe beside\n"
    "                 quillpack, or $QUILLPACK_STUB)\n"
    "  --time SECONDS give every packaged file this time (Unix seconds); the\n"
    "                 environment variable SOURCE_DATE_EPOCH does the same\n"
    "  --level N      compression level 1..12 (default 6)\n"
    "  -j N           compress with N threads (default: one per core)\n"
    "  -q             no progress display\n"
    "inspect prints the header fields, the package header, the file table and\n"
    "every record of the setup script, and whether the checksum holds.\n"
    "extract writes the packaged files below FOLDER (default: .), one folder\n"
    "per destination.\n"
    "\n"
    "exit codes:\n"
    "  0  done\n"
    "  1  the command line is wrong\n"
    "  2  the project file, or a file it names, is wrong (file:line: what)\n"
    "  3  an input cannot be read\n"
    "  4  the output cannot be written\n"
    "  5  not a setup program, no package in it, or damaged\n"
    "  6  inspect: the stored checksum does not hold\n";

std::string SelfFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

bool ReadAll(const std::filesystem::path& file, std::vector<uint8_t>& into) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    std::string raw = s.str();
    into.assign(raw.begin(), raw.end());
    return true;
}

bool WriteAll(const std::filesystem::path& file, const std::vector<uint8_t>& data) {
    std::filesystem::path temp = file;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write((const char*)data.data(), (std::streamsize)data.size());
        if (!out) return false;
    }
    chmod(temp.c_str(), 0755);
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

bool Number(const std::string& s, long long lo, long long hi, long long& v) {
    char* end = nullptr;
    errno = 0;
    v = strtoll(s.c_str(), &end, 10);
    return !s.empty() && *end == 0 && errno == 0 && v >= lo && v <= hi;
}

int Build(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string project, output, stub;
    BuildOptions options;
    bool quiet = false;
    if (const char* epoch = getenv("SOURCE_DATE_EPOCH")) {
        long long v;
        if (!Number(epoch, 0, 0xFFFFFFFFll, v)) {
            err << "quillpack: SOURCE_DATE_EPOCH is not a number of seconds\n";
            return EXIT_USAGE;
        }
        options.pinnedTime = v;
    }
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        long long v;
        if ((a == "-o" || a == "--stub" || a == "--time" || a == "--level" || a == "-j") && !hasValue) {
            err << "quillpack: " << a << " needs a value\n";
            return EXIT_USAGE;
        }
        if (a == "-o") output = args[++i];
        else if (a == "--stub") stub = args[++i];
        else if (a == "--time") {
            if (!Number(args[++i], 0, 0xFFFFFFFFll, v)) return err << "quillpack: --time takes Unix seconds\n", EXIT_USAGE;
            options.pinnedTime = v;
        } else if (a == "--level") {
            if (!Number(args[++i], 1, 12, v)) return err << "quillpack: --level takes 1..12\n", EXIT_USAGE;
            options.level = (int)v;
        } else if (a == "-j") {
            if (!Number(args[++i], 1, 256, v)) return err << "quillpack: -j takes 1..256\n", EXIT_USAGE;
            options.threads = (unsigned)v;
        } else if (a == "-q") quiet = true;
        else if (a.size() > 1 && a[0] == '-') return err << "quillpack: unknown option " << a << "\n", EXIT_USAGE;
        else if (project.empty()) project = a;
        else return err << "quillpack: one project file at a time\n", EXIT_USAGE;
    }
    if (project.empty()) return err << "quillpack: build needs a project file\n" << kHelp, EXIT_USAGE;
    if (output.empty()) output = std::filesystem::path(project).stem().string() + "-setup.exe";
    if (stub.empty()) stub = getenv("QUILLPACK_STUB") ? getenv("QUILLPACK_STUB") : SelfFolder() + "/quillmount.exe";

    std::vector<uint8_t> image;
    if (!ReadAll(stub, image)) return err << "quillpack: cannot read the setup program image " << stub << "\n", EXIT_INPUT;
    if (!quiet && isatty(2)) {
        options.progress = [&err](uint64_t done, uint64_t total) {
            err << "\rcompressing " << (total ? done * 100 / total : 100) << "% (" << (done >> 20) << " of "
                << (total >> 20) << " MiB)   " << std::flush;
        };
    }
    try {
        Project p = LoadProject(project);
        BuildResult r = BuildSetup(p, image, options);
        if (options.progress) err << "\n";
        if (!WriteAll(output, r.setup))
            return err << "quillpack: cannot write " << output << "\n", EXIT_OUTPUT;
        if (!quiet)
            out << output << ": " << r.files << " files in " << r.folders << " folders, " << r.unpacked
                << " bytes packed into " << r.setup.size() << "\n";
        return EXIT_DONE;
    } catch (const ProjectError& e) {
        err << e.Where() << "\n";
        return EXIT_PROJECT;
    } catch (const std::exception& e) {
        err << "quillpack: " << e.what() << "\n";
        return EXIT_INPUT;
    }
}

}  // namespace

int QuillpackMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return err << kHelp, EXIT_USAGE;
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") return out << kHelp, EXIT_DONE;
    if (command == "build") return Build(args, out, err);
    if (command == "inspect" || command == "extract") {
        std::string file, into = ".";
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "-o" && command == "extract" && i + 1 < args.size()) into = args[++i];
            else if (args[i][0] == '-' || !file.empty()) return err << "quillpack: unexpected " << args[i] << "\n", EXIT_USAGE;
            else file = args[i];
        }
        if (file.empty()) return err << "quillpack: " << command << " needs a setup program\n", EXIT_USAGE;
        return command == "inspect" ? Inspect(file, out, err) : Extract(file, into, out, err);
    }
    err << "quillpack: unknown command " << command << "\n" << kHelp;
    return EXIT_USAGE;
}

}  // namespace qp
