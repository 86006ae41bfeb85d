// Assembling the setup program: stub image, package header, file table with
// each file's stored data, script size and compressed script; then the
// package start, the script read size and the checksum go into the header.
#include "builder/package_writer.h"

#include <zlib.h>

#include <stdexcept>

#include "builder/collect.h"
#include "builder/compress.h"
#include "package/file_table.h"
#include "package/format.h"

namespace qp {
namespace {

void Append(std::vector<uint8_t>& out, DWORD size, const std::function<DWORD(BYTE*)>& write) {
    size_t at = out.size();
    out.resize(at + size);
    write(out.data() + at);
}

PackedTime Time(uint64_t t) { return {(DWORD)t, (DWORD)(t >> 32)}; }

}  // namespace

BuildResult BuildSetup(const Project& project, const std::vector<uint8_t>& stub, const BuildOptions& options) {
    if (stub.size() < PROGRAM_HEADER_SIZE || stub[0] != 'M' || stub[1] != 'Z')
        throw std::runtime_error("the setup program image is not a Windows program");
    ProgramHeader existing;
    ParseProgramHeader(stub.data(), existing);
    if (existing.packageStart || existing.scriptReadSize)
        throw std::runtime_error("the setup program image already carries a package");

    std::vector<CollectedGroup> groups = CollectFiles(project, options.pinnedTime);
    std::vector<CompressJob> jobs;
    for (auto& g : groups)
        for (auto& e : g.entries)
            if (e.isFile) jobs.push_back({e.source, e.size, g.set->compress});
    CompressOptions co;
    co.level = options.level;
    co.threads = options.threads;
    co.progress = options.progress;
    std::vector<CompressedData> data = CompressFiles(jobs, co);
    uint64_t unpacked = 0;
    for (auto& g : groups)
        for (auto& e : g.entries) unpacked += e.isFile ? e.size : 0;
    std::vector<uint8_t> script = WriteScript(project, unpacked);
    std::vector<uint8_t> packedScript = CompressBuffer(script, 12);

    BuildResult result;
    std::vector<uint8_t>& out = result.setup;
    size_t estimate = stub.size() + PACKAGE_HEADER_SIZE + 4 + packedScript.size();
    for (auto& g : groups) estimate += 600 + 80 * g.entries.size();
    for (auto& d : data) estimate += d.bytes.size();
    out.reserve(estimate);
    out = stub;
    const uint64_t start = out.size();
    out.resize(start + PACKAGE_HEADER_SIZE);
    size_t next = 0;
    for (auto& g : groups) {
        size_t groupAt = out.size();
        FileGroup head{0, g.set->overwrite, g.set->versionMode, g.set->shared ? 1u : 0u,
                       g.set->component.c_str(), g.set->destination.c_str(), 0};
        Append(out, FileGroupHeadSize(head), [&](BYTE* p) { return WriteFileGroupHead(p, head); });
        for (auto& e : g.entries) {
            FileEntry entry{};
            entry.name = e.name.c_str();
            entry.depth = e.depth;
            if (!e.isFile) {
                ++result.folders;
                Append(out, FileEntryHeadSize(entry), [&](BYTE* p) { return WriteFileEntryHead(p, entry); });
                continue;
            }
            CompressedData& d = data[next++];
            entry.flags = ENTRY_IS_FILE | (d.compressed ? ENTRY_COMPRESSED : 0);
            entry.attributes = e.attributes;
            entry.created = entry.accessed = entry.written = Time(e.fileTime);
            entry.size = (DWORD)e.size;
            entry.versionMS = d.versionMS;
            entry.versionLS = d.versionLS;
            entry.storedLength = (DWORD)d.bytes.size();
            Append(out, FileEntryHeadSize(entry), [&](BYTE* p) { return WriteFileEntryHead(p, entry); });
            out.insert(out.end(), d.bytes.begin(), d.bytes.end());
            std::vector<uint8_t>().swap(d.bytes);
            ++result.files;
            result.unpacked += e.size;
        }
        if (out.size() - start > 0xFFFFFFF0ull) throw std::runtime_error("the package would be larger than 4 GiB");
        PatchFileGroupEnd(out.data() + groupAt, (DWORD)(out.size() - start));
    }
    if (result.unpacked > 0xFFFFFFFFull)
        throw std::runtime_error("the files add up to more than 4 GiB, which the package header cannot count");
    uint64_t scriptSizeOffset = out.size() - start;
    StoreWord32(out.data() + start + 4 * PACKAGE_FILE_TABLE_OFFSET, PACKAGE_HEADER_SIZE);
    StoreWord32(out.data() + start + 4 * PACKAGE_SCRIPT_SIZE_OFFSET, (DWORD)scriptSizeOffset);
    StoreWord32(out.data() + start + 4 * PACKAGE_TOTAL_UNPACKED, (DWORD)result.unpacked);
    Append(out, 4, [&](BYTE* p) { StoreWord32(p, (DWORD)script.size()); return 4u; });
    out.insert(out.end(), packedScript.begin(), packedScript.end());
    if (out.size() > 0xFFFFFFFFull) throw std::runtime_error("the setup program would be larger than 4 GiB");

    ProgramHeader fields{(DWORD)start, (DWORD)packedScript.size(), 0};
    PatchProgramHeader(out.data(), fields);
    fields.checksum = (DWORD)adler32(1, out.data() + CHECKSUM_START, (uInt)(out.size() - CHECKSUM_START));
    PatchProgramHeader(out.data(), fields);
    return result;
}

}  // namespace qp
