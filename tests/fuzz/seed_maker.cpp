// Writes the starting corpora of the fuzzers: small scripts with records of
// every type, the same scripts packed into setup programs (below and beyond
// 64 KiB), and the scripts of any setup programs named on the command line.
//   seed_maker SCRIPT-DIR PACKAGE-DIR [SETUP.exe...]
#include <stdio.h>

#include <fstream>
#include <iterator>
#include <string>

#include "cases/package_maker.h"
#include "cases/script_maker.h"
#include "package/package_loader.h"

static void Write(const std::string& path, const Bytes& bytes) {
    // The file is opened in binary mode and overwritten, so a seed holds the bytes exactly.
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// The script holds one record of each kind the makers add, built in order into one buffer. %A%
// refers to itself in its own value, and several texts use %InstallPath% and angle-bracket folder
// names so the walk has variables to expand.
static Bytes EveryRecord() {
    ByteBuffer b = MakeByteBuffer();
    AddVariable(b, "%InstallPath%", "<ProgramFiles>\\Acme");
    AddVariable(b, "%A%", "x%A%y");
    ProductFields p;
    p.installPath = "HKLM,Software\\Acme,Path";
    AddProduct(b, p);
    AddPages(b, {0, 1, 2, 6, 10, 11});
    AddTextRecord(b, RECORD_LICENSE, "licence");
    AddTextRecord(b, RECORD_README, "readme");
    AddMessage(b, 9, TABLE_SETUP_MESSAGES, 3, "text");
    AddMessage(b, 7, 6, 1, "<Desktop>\\page");
    AddLanguages(b, 1, {9, 7});
    AddWords(b, RECORD_GRADIENT, {0x102030, 0x405060});
    AddWords(b, RECORD_ACCENT, {0x123456});
    AddTextRecord(b, RECORD_SHORTCUT, "<Desktop>\\a.lnk,%InstallPath%\\a.exe");
    AddTextRecord(b, RECORD_REGISTRY, "1,Software\\Acme,Name,1,%InstallPath%");
    AddTextRecord(b, RECORD_INI, "%InstallPath%\\a.ini,s,k,v");
    AddTextRecord(b, RECORD_RUN, "\"a,b\".exe,/x,,12,1,1,0");
    AddTextRecord(b, RECORD_REGISTRATION, "a.dll,F,1,2,-1,1,5");
    AddTextRecord(b, RECORD_ASSOCIATION, ".a,A.Doc,,A,,,,0");
    AddRequirements(b, {"2000", "9.0", "6.0", "", "1.1"}, 1);
    AddTextRecord(b, RECORD_TEXT_ITEM, "Acme,left,top,1,2");
    const BYTE bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                        1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0};
    AddImage(b, bmp, sizeof bmp, "right,bottom,1,2");
    AddComponent(b, "Docs", {"File,1,a|b"});
    // ScriptBytes turns the buffer into the finished script bytes.
    return ScriptBytes(b);
}

int main(int argc, char** argv) {
    // Both output folders are needed; any further arguments are setup programs whose scripts
    // become seeds.
    if (argc < 3) {
        fprintf(stderr, "usage: seed_maker SCRIPT-DIR PACKAGE-DIR [SETUP.exe...]\n");
        return 2;
    }
    // The heap is started before any script, buffer or package is made.
    HeapStart();
    std::string scripts = argv[1], packages = argv[2];
    ByteBuffer empty = MakeByteBuffer();
    // The empty buffer gives a script with no records, a seed for the least input a script can be.
    Bytes samples[] = {EveryRecord(), ScriptBytes(empty)};
    for (int i = 3; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LoadedPackage loaded;
        // A file without a readable package is reported and skipped, so one bad argument does not
        // stop the rest.
        if (LoadPackage(MemorySource(file.data(), (DWORD)file.size()), loaded) != LOAD_OK) {
            fprintf(stderr, "seed_maker: %s has no readable package\n", argv[i]);
            continue;
        }
        // The seed is named after the argument's place in argv, so the first setup program is
        // written as setup3; the loaded script is then released.
        Write(scripts + "/setup" + std::to_string(i), Bytes(loaded.script, loaded.script + loaded.scriptSize));
        MemRelease(loaded.script);
    }
    int n = 0;
    for (const Bytes& script : samples) {
        Write(scripts + "/sample" + std::to_string(n), script);
        // Each sample is packed behind a program of 256 bytes and one of 66000, past 64 KiB, with
        // a file table of 16 zero bytes, and written as sample<n>-<size>.
        for (size_t program : {256u, 66000u}) {
            SetupParts parts;
            parts.program = FakeProgram(program);
            parts.script = script;
            parts.fileTable = Bytes(16, 0);
            Write(packages + "/sample" + std::to_string(n) + "-" + std::to_string(program), MakeSetup(parts));
        }
        ++n;
    }
    return 0;
}
