// The destination page's window-free decisions: the space texts (with the
// 64-bit free count), the drive label, the picker's append rule, the cut to
// the nearest existing folder and the root of the free-space query.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/install_path.h"
#include "util/heap.h"

namespace {

std::string Take(char* s) {
    std::string copy = s ? s : "(null)";
    MemRelease(s);
    return copy;
}

const uint64_t KB = 1024, MB = KB * 1024, GB = MB * 1024, TB = GB * 1024;

TEST(InstallPath, FreeSpaceTexts) {
    struct { uint64_t bytes; const char* text; } cases[] = {
        {0, "0 Kb"},
        {1023, "0 Kb"},
        {999999 * KB, "999999 Kb"},
        {999999 * KB + 1023, "999999 Kb"},
        {1000000 * KB, "976 Mb"},
        {4095 * MB, "4095 Mb"},
        {4 * GB, "4096 Mb"},
        // From 4 TiB on the kilobyte count no longer fits 32 bits.
        {4 * TB, "4194304 Mb"},
        {4 * TB + 999999 * KB, "4195280 Mb"},
        {5 * TB + 3 * MB, "5242883 Mb"},
        // More megabytes than 32 bits hold: the largest figure.
        {(uint64_t)1 << 53, "4294967295 Mb"},
    };
    for (auto& c : cases) {
        char text[SPACE_TEXT_SIZE];
        FreeSpaceText(text, c.bytes);
        EXPECT_STREQ(c.text, text) << c.bytes;
    }
}

TEST(InstallPath, KilobyteTexts) {
    struct { DWORD value; const char* text; } cases[] = {
        {0, "0 Kb"}, {7, "7 Kb"}, {4194303, "4194303 Kb"}, {0xFFFFFFFFu, "4294967295 Kb"},
    };
    for (auto& c : cases) {
        char text[SPACE_TEXT_SIZE];
        KilobyteText(text, c.value);
        EXPECT_STREQ(c.text, text) << c.value;
    }
}

TEST(InstallPath, DiskLabels) {
    struct { const char* label; char drive; const char* text; } cases[] = {
        {"Available free space on disc %DISK%:", 'c', "Available free space on disc C:"},
        {"Frei auf %DISK%: (%disk%)", 'D', "Frei auf D: (D)"},
        {"no drive named", 'e', "no drive named"},
        {"%DISK%", '\\', "\\"},
        {"", 'c', ""},
    };
    for (auto& c : cases) EXPECT_EQ(c.text, Take(DiskLabel(c.label, c.drive))) << c.label;
    EXPECT_EQ(nullptr, DiskLabel(nullptr, 'c'));
}

TEST(InstallPath, PickerAppendRule) {
    struct { const char* chosen; const char* installPath; const char* result; } cases[] = {
        {"D:\\", "C:\\Program Files\\Product", "D:\\Product"},
        {"D:\\Tools", "C:\\Program Files\\Product", "D:\\Tools\\Product"},
        {"D:\\Tools\\Product", "C:\\Program Files\\Product", "D:\\Tools\\Product"},
        {"D:\\Tools\\PRODUCT", "C:\\Program Files\\Product", "D:\\Tools\\PRODUCT"},
        // No backslash boundary is asked for.
        {"D:\\MyProduct", "C:\\Program Files\\Product", "D:\\MyProduct"},
        // The chosen path must be longer than the name to count as ending in it.
        {"Product", "C:\\Product", "Product\\Product"},
        // An install path without a backslash is its own name.
        {"E:\\Apps", "Product", "E:\\Apps\\Product"},
        // An install path ending in a backslash has no name to append.
        {"E:\\Apps", "C:\\Product\\", "E:\\Apps"},
        {"E:\\Apps", nullptr, "E:\\Apps"},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.result, Take(AppendProductFolder(c.chosen, c.installPath))) << c.chosen;
}

// A small disk: these folders exist, everything else fails with the error
// of its drive (5 for the locked drive L:, 3 elsewhere).
const char* const kExisting[] = {"C:", "C:\\Program Files", "C:\\Program Files\\Old\\",
                                 "\\\\server\\share"};
bool Exists(const char* path, DWORD* error) {
    std::string p = path;
    if (!p.empty() && p.back() == '\\') p.pop_back();
    for (const char* e : kExisting) {
        std::string known = e;
        if (known.back() == '\\') known.pop_back();
        if (p == known) return true;
    }
    *error = (path[0] == 'L') ? 5 : 3;
    return false;
}

TEST(InstallPath, NearestExistingFolder) {
    struct { const char* path; const char* ancestor; DWORD error; } cases[] = {
        {"C:\\Program Files\\Product", "C:\\Program Files", 3},
        {"C:\\Program Files", "C:\\Program Files", 0},
        {"C:\\Program Files\\", "C:\\Program Files\\", 0},
        {"C:\\Program Files\\Old\\New\\Deeper", "C:\\Program Files\\Old", 3},
        {"C:\\New Folder\\Product", "C:\\", 3},
        {"C:", "C:\\", 0},
        {"C:\\", "C:\\", 0},
        {"\\\\server\\share\\dir\\sub", "\\\\server\\share", 3},
        {"Q:\\Product", nullptr, 3},
        {"L:\\Locked\\Product", nullptr, 5},
        {"\\\\other\\share\\dir", nullptr, 3},
        {"", nullptr, 3},
    };
    for (auto& c : cases) {
        DWORD error = 0;
        EXPECT_EQ(c.ancestor ? c.ancestor : "(null)",
                  Take(FindExistingAncestorWith(c.path, Exists, &error)))
            << c.path;
        EXPECT_EQ(c.error, error) << c.path;
    }
}

TEST(InstallPath, BareDrives) {
    struct { const char* path; bool bare; } cases[] = {
        {"C:", true}, {"c:\\", true}, {"C:\\x", false}, {"C:x", false}, {"C", false},
        {"", false}, {"\\:", false}, {"\\\\", false},
    };
    for (auto& c : cases) EXPECT_EQ(c.bare, IsBareDrive(c.path)) << c.path;
}

TEST(InstallPath, FreeSpaceRoots) {
    struct { const char* path; const char* root; } cases[] = {
        {"C:\\Program Files", "C:"}, {"d:\\", "d:"}, {"E:", "E:"},
        {"\\\\server\\share\\dir\\sub", "\\\\server\\share\\"},
        {"\\\\server\\share", "\\\\server\\share\\"},
        {"\\\\server\\share\\", "\\\\server\\share\\"},
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(c.root, Take(FreeSpaceRoot(c.path))) << c.path;
}

}  // namespace
