// Assembling the setup program: stub image, package header, file table with
// each file's stored data, script size and compressed script; then the
// package start, the script read size and the checksum go into the header.
// The program is written to a file as the pieces of its files arrive, and
// the places known only later (group ends, entry heads, package header) are
// patched in place, so memory does not grow with the files.
#include "builder/package_writer.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>

#include "builder/compress.h"
#include "package/file_table.h"
#include "package/format.h"
#include "package/signature.h"

namespace qp {
namespace {

const uint64_t kLargest = 0xFFFFFFFFull;  // every offset and size of the format is 32 bits

// The file being written, with a buffer in front of it.
struct Output {
    int fd = -1;
    uint64_t size = 0;
    std::vector<uint8_t> buffer;

    [[noreturn]] static void Failed() { throw OutputFailed(strerror(errno ? errno : EIO)); }
    void Flush() {
        for (size_t done = 0; done < buffer.size();) {
            ssize_t n = write(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0) Failed();
            done += (size_t)n;
        }
        buffer.clear();
    }
    void Put(const uint8_t* data, size_t n) {
        buffer.insert(buffer.end(), data, data + n);
        size += n;
        if (buffer.size() >= (4u << 20)) Flush();
    }
    void Put(const std::vector<uint8_t>& v) { Put(v.data(), v.size()); }
    void PatchAt(uint64_t at, const uint8_t* data, size_t n) {
        Flush();
        if (pwrite(fd, data, n, (off_t)at) != (ssize_t)n) Failed();
    }
    // Drops everything from `at` on (the data of a file that is stored after all).
    void CutTo(uint64_t at) {
        Flush();
        if (ftruncate(fd, (off_t)at) != 0 || lseek(fd, (off_t)at, SEEK_SET) < 0) Failed();
        size = at;
    }
};

PackedTime Time(uint64_t t) { return {(DWORD)t, (DWORD)(t >> 32)}; }

std::vector<uint8_t> GroupHead(const FileGroup& head) {
    std::vector<uint8_t> bytes(FileGroupHeadSize(head));
    WriteFileGroupHead(bytes.data(), head);
    return bytes;
}

std::vector<uint8_t> EntryHead(const FileEntry& entry) {
    std::vector<uint8_t> bytes(FileEntryHeadSize(entry));
    WriteFileEntryHead(bytes.data(), entry);
    return bytes;
}

// Writes the file table in order while the files' data arrive: groups and
// folder entries up to the next file, that file's head, its data, and its
// head again once its stored length is known.
struct TableWriter {
    const BuildPlan& plan;
    const std::vector<CompressJob>& jobs;
    Output& out;
    uint64_t start;  // of the package
    BuildResult& result;
    size_t group = 0, entry = 0, job = 0;
    bool groupOpen = false;
    uint64_t groupAt = 0;
    std::vector<uint8_t> groupHead;
    // the file being written
    FileEntry current{};
    uint64_t entryAt = 0, dataAt = 0, packedSize = 0;
    bool decided = false, compressed = false;

    TableWriter(const BuildPlan& p, const std::vector<CompressJob>& j, Output& o, uint64_t s, BuildResult& r)
        : plan(p), jobs(j), out(o), start(s), result(r) {}

    const CollectedEntry& Entry() const { return plan.groups[group].entries[entry]; }

    // Writes what comes before the next file (or everything that is left).
    void UpToNextFile() {
        while (group < plan.groups.size()) {
            const CollectedGroup& g = plan.groups[group];
            if (!groupOpen) {
                FileGroup head{0, g.set->overwrite, g.set->versionMode, g.set->shared ? 1u : 0u,
                               g.set->component.c_str(), g.set->destination.c_str(), 0};
                groupAt = out.size;
                groupHead = GroupHead(head);
                out.Put(groupHead);
                groupOpen = true;
            }
            if (entry == g.entries.size()) {
                if (out.size - start > 0xFFFFFFF0ull) throw OutputFailed("the package would be larger than 4 GiB");
                PatchFileGroupEnd(groupHead.data(), (DWORD)(out.size - start));
                out.PatchAt(groupAt, groupHead.data(), groupHead.size());
                ++group, entry = 0, groupOpen = false;
                continue;
            }
            if (Entry().isFile) return;
            FileEntry folder{};
            folder.name = Entry().name.c_str();
            folder.depth = Entry().depth;
            out.Put(EntryHead(folder));
            ++result.folders;
            ++entry;
        }
    }

    void Begin(uint32_t versionMS, uint32_t versionLS) {
        UpToNextFile();
        const CollectedEntry& e = Entry();
        current = FileEntry{};
        current.name = e.name.c_str();
        current.depth = e.depth;
        current.attributes = e.attributes;
        current.created = current.accessed = current.written = Time(e.fileTime);
        current.size = (DWORD)e.size;
        current.versionMS = versionMS;
        current.versionLS = versionLS;
        current.flags = ENTRY_IS_FILE;
        entryAt = out.size;
        out.Put(EntryHead(current));
        dataAt = out.size;
        packedSize = 0;
        decided = false;
        compressed = false;
    }

    void Piece(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& packed) {
        const CompressJob& j = jobs[job];
        if (!j.compress) return out.Put(raw);
        // A file of one piece is decided at once; a longer one is written
        // compressed and put back as it is if that turns out no smaller.
        if (raw.size() == j.size) {
            decided = true;
            compressed = packed.size() < j.size;
            return out.Put(compressed ? packed : raw);
        }
        packedSize += packed.size();
        out.Put(packed);
    }

    void End() {
        const CompressJob& j = jobs[job];
        if (j.compress && !decided) {
            compressed = packedSize < j.size;
            if (!compressed) StoreAsItIs(j);
        }
        current.flags = (BYTE)(ENTRY_IS_FILE | (j.compress && compressed ? ENTRY_COMPRESSED : 0));
        current.storedLength = (DWORD)(out.size - dataAt);
        std::vector<uint8_t> head = EntryHead(current);
        out.PatchAt(entryAt, head.data(), head.size());
        ++result.files;
        result.unpacked += j.size;
        ++entry;
        ++job;
    }

    void StoreAsItIs(const CompressJob& j) {
        out.CutTo(dataAt);
        std::vector<uint8_t> piece(std::min<uint64_t>(j.size, 8u << 20));
        for (uint64_t at = 0; at < j.size; at += piece.size()) {
            size_t n = (size_t)std::min<uint64_t>(piece.size(), j.size - at);
            ReadPiece(j, at, piece.data(), n);
            out.Put(piece.data(), n);
        }
    }
};

// The checksum over everything from CHECKSUM_START on, read back in pieces,
// by the same rules the setup program checks it with.
DWORD ChecksumOf(int fd, uint64_t size) {
    std::vector<uint8_t> piece(1u << 20);
    ssize_t got = pread(fd, piece.data(), SIGNATURE_HEADERS_SIZE, 0);
    SignatureMarks marks;
    FindSignatureMarks(piece.data(), got > 0 ? (DWORD)got : 0, (DWORD)size, marks);
    uint64_t end = ChecksumEnd(marks, (DWORD)size, (DWORD)size);
    uLong sum = adler32(0, nullptr, 0);
    for (uint64_t at = CHECKSUM_START; at < end;) {
        ssize_t n = pread(fd, piece.data(), (size_t)std::min<uint64_t>(piece.size(), end - at), (off_t)at);
        if (n <= 0) Output::Failed();
        BlankSignatureFields(piece.data(), (DWORD)at, (DWORD)n, marks);
        sum = adler32(sum, piece.data(), (uInt)n);
        at += (uint64_t)n;
    }
    return (DWORD)sum;
}

// Programs run and shortcut targets in the installation folder should be
// in the package (a file left out of a folder would leave them pointing at
// nothing).
void CheckInstalledPaths(const Project& project, BuildPlan& plan) {
    auto fold = [](const std::string& s) {
        std::string f;
        for (char c : s) {
            c = c == '/' ? '\\' : (char)std::tolower((unsigned char)c);
            if (c != '\\' || f.empty() || f.back() != '\\') f += c;
        }
        return f;
    };
    std::set<std::string> packaged;
    for (const CollectedGroup& g : plan.groups)
        for (const CollectedEntry& e : g.entries) packaged.insert(fold(g.set->destination + "\\" + e.relative));
    auto check = [&](const std::vector<std::pair<std::string, int>>& uses, const char* what) {
        for (auto& [path, line] : uses) {
            std::string p = fold(path);
            if (p.rfind("%installpath%\\", 0) == 0 && !packaged.count(p))
                plan.warnings.push_back(WarningText(project.file.string(), line, path + what));
        }
    };
    check(project.runPrograms, " is run from the installation folder but is not in the package");
    check(project.shortcutTargets, " is the target of a shortcut, in the installation folder, but is not in the package");
}

}  // namespace

BuildPlan PlanBuild(const Project& project, uint64_t stubSize, const BuildOptions& options) {
    BuildPlan plan;
    plan.warnings = project.warnings;
    plan.groups = CollectFiles(project, options.pinnedTime, options.output, plan.warnings);
    plan.inputs.push_back(project.file);
    plan.inputs.insert(plan.inputs.end(), project.inputFiles.begin(), project.inputFiles.end());
    for (const BackgroundImage& image : project.images) plan.inputs.push_back(image.file);
    // The largest the package can come to: stored data is never larger than
    // the file, every head is smaller than this bound.
    uint64_t largest = stubSize + PACKAGE_HEADER_SIZE + 4;
    for (const CollectedGroup& g : plan.groups) {
        largest += 64 + g.set->destination.size() + g.set->component.size();
        for (const CollectedEntry& e : g.entries) {
            largest += 64 + e.name.size() + e.size;
            plan.unpacked += e.size;
            if (e.isFile) plan.inputs.push_back(e.source);
        }
    }
    if (plan.unpacked > kLargest || largest > kLargest)
        throw ProjectError(project.file.string(), 0,
                           "the files add up to " + std::to_string(plan.unpacked) +
                               " bytes: a setup program holds at most 4 GiB (4294967295 bytes) with its program "
                               "image and file table");
    CheckInstalledPaths(project, plan);
    return plan;
}

BuildResult WriteSetup(const Project& project, const BuildPlan& plan, const std::vector<uint8_t>& stub, int fd,
                       const BuildOptions& options) {
    if (stub.size() < PROGRAM_HEADER_SIZE || stub[0] != 'M' || stub[1] != 'Z')
        throw std::runtime_error("the setup program image is not a Windows program");
    ProgramHeader existing;
    ParseProgramHeader(stub.data(), existing);
    if (existing.packageStart || existing.scriptReadSize)
        throw std::runtime_error("the setup program image already carries a package");
    // The installer writes a signed image back with these words zeroed.
    if (existing.checksum || LoadWord32(stub.data() + HEADER_IMAGE_CERTIFICATE) ||
        LoadWord32(stub.data() + HEADER_IMAGE_PE_CHECKSUM))
        throw std::runtime_error("the setup program image uses header words the package needs");
    std::vector<uint8_t> script = WriteScript(project, plan.unpacked);
    std::vector<uint8_t> packedScript = CompressBuffer(script, 12);

    std::vector<CompressJob> jobs;
    for (auto& g : plan.groups)
        for (auto& e : g.entries)
            if (e.isFile) jobs.push_back({e.source, e.size, g.set->compress, e.modified});
    BuildResult result;
    Output out;
    out.fd = fd;
    out.Put(stub);
    const uint64_t start = out.size;
    std::vector<uint8_t> packageHeader(PACKAGE_HEADER_SIZE);
    out.Put(packageHeader);
    TableWriter table(plan, jobs, out, start, result);
    PieceSink sink;
    sink.begin = [&](size_t, uint32_t ms, uint32_t ls) { table.Begin(ms, ls); };
    sink.piece = [&](size_t, const std::vector<uint8_t>& raw, const std::vector<uint8_t>& packed) {
        table.Piece(raw, packed);
    };
    sink.end = [&](size_t) { table.End(); };
    CompressOptions co;
    co.level = options.level;
    co.threads = options.threads;
    co.progress = options.progress;
    CompressPieces(jobs, co, sink);
    table.UpToNextFile();

    uint64_t scriptSizeOffset = out.size - start;
    StoreWord32(packageHeader.data() + 4 * PACKAGE_FILE_TABLE_OFFSET, PACKAGE_HEADER_SIZE);
    StoreWord32(packageHeader.data() + 4 * PACKAGE_SCRIPT_SIZE_OFFSET, (DWORD)scriptSizeOffset);
    StoreWord32(packageHeader.data() + 4 * PACKAGE_TOTAL_UNPACKED, (DWORD)result.unpacked);
    out.PatchAt(start, packageHeader.data(), packageHeader.size());
    uint8_t scriptSize[4];
    StoreWord32(scriptSize, (DWORD)script.size());
    out.Put(scriptSize, 4);
    out.Put(packedScript);
    out.Flush();
    if (out.size > kLargest) throw OutputFailed("the setup program would be larger than 4 GiB");

    // The fields signing writes are summed as zeros once a program is signed,
    // so they must be zeros when it is not.
    SignatureMarks marks;
    FindSignatureMarks(stub.data(), (DWORD)std::min<size_t>(stub.size(), SIGNATURE_HEADERS_SIZE), (DWORD)stub.size(), marks);
    const uint8_t zeros[8] = {};
    if (marks.checksumAt) out.PatchAt(marks.checksumAt, zeros, 4), out.PatchAt(marks.entryAt, zeros, 8);
    std::vector<uint8_t> header(stub.begin(), stub.begin() + PROGRAM_HEADER_SIZE);
    // A signed image: where the installer finds what to put back.
    if (marks.isSigned) {
        StoreWord32(header.data() + HEADER_IMAGE_CERTIFICATE, marks.certificate);
        StoreWord32(header.data() + HEADER_IMAGE_PE_CHECKSUM, LoadWord32(stub.data() + marks.checksumAt));
        out.PatchAt(0, header.data(), header.size());
    }
    ProgramHeader fields{(DWORD)start, (DWORD)packedScript.size(), 0};
    fields.checksum = ChecksumOf(fd, out.size);
    PatchProgramHeader(header.data(), fields);
    out.PatchAt(0, header.data(), header.size());
    result.size = out.size;
    return result;
}

}  // namespace qp
