// Texts and path decisions of the destination page that need no window.
#include "ui/install_path.h"

#include "util/charcase.h"
#include "util/heap.h"
#include "util/text.h"

// Decimal digits of value and then unit, as "%u <unit>" writes them.
static void NumberWithUnit(char* out, DWORD value, const char* unit) {
    // Twelve bytes hold the ten digits of any DWORD. Digits are collected lowest first and copied
    // out reversed, so 407 gives "407 Kb".
    char digits[12];
    int n = 0;
    do {
        digits[n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n++] = ' ';
    for (int i = 0; unit[i]; ++i) out[n++] = unit[i];
    out[n] = 0;
}

void KilobyteText(char* out, DWORD kilobytes) { NumberWithUnit(out, kilobytes, "Kb"); }

void FreeSpaceText(char* out, uint64_t bytes) {
    // Kilobytes are used up to 999999. Above that, megabytes: 5 GiB is 5242880 Kb, so it shows
    // "5120 Mb".
    uint64_t kilobytes = bytes >> 10;
    if (kilobytes < 1000000) {
        NumberWithUnit(out, (DWORD)kilobytes, "Kb");
        return;
    }
    uint64_t megabytes = bytes >> 20;
    NumberWithUnit(out, megabytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : (DWORD)megabytes, "Mb");
}

char* DiskLabel(const char* label, char drive) {
    char letter[2] = {UpperChar(drive), 0};
    return ReplaceAll(label, "%DISK%", letter, false);
}

static bool EndsWithName(const char* path, const char* name) {
    size_t n = StrLength(path), m = StrLength(name);
    // The name must be strictly shorter than the path. With an empty name (null installPath), any
    // non-empty chosen path counts as ending in it and is returned unchanged.
    return n > m && CompareText(path + n - m, name, false) == 0;
}

char* AppendProductFolder(const char* chosen, const char* installPath) {
    const char* name = installPath ? NamePart(installPath) : "";
    if (EndsWithName(chosen, name)) return StrDuplicate(chosen);
    size_t n = StrLength(chosen);
    // A trailing backslash is not doubled: "C:\" gives "C:\Quill", and "D:\Apps" gives
    // "D:\Apps\Quill".
    bool separated = n && chosen[n - 1] == '\\';
    return Join(chosen, separated ? "" : "\\", name);
}

bool IsBareDrive(const char* path) {
    size_t n = StrLength(path);
    // "C:" and "C:\" pass; "C:\x" and a path starting with a backslash do not.
    return (n == 2 || (n == 3 && path[2] == '\\')) && path[1] == ':' && path[0] != '\\';
}

char* FindExistingAncestorWith(const char* path, ExistenceTest exists, DWORD* error) {
    // The spare byte lets a backslash be appended in place after a bare "C:".
    char* folder = StrDuplicate(path, 1);
    if (!folder) return 0;
    while (!exists(folder, error)) {
        // Each failed test cuts at the last backslash, so "C:\a\b" tries "C:\a" and then "C:".
        // With no backslash left, the result is null and *error keeps the last test's code.
        char* cut = FindCharFromEnd(folder, '\\', -1, true);
        if (!cut) {
            MemRelease(folder);
            return 0;
        }
        *cut = 0;
    }
    size_t n = StrLength(folder);
    if (n && folder[n - 1] == ':') {
        folder[n] = '\\';
        folder[n + 1] = 0;
    }
    return folder;
}

char* FreeSpaceRoot(const char* path) {
    const char* text = path ? path : "";
    if (text[0] == '\\' && text[1] == '\\') {
        // Server and share, each up to its backslash.
        const char* end = text + 2;
        // For "\\srv\share\dir", end stops at the backslash after the share, so the root is
        // "\\srv\share\". For "\\srv" alone, end reaches the string's end and the root is
        // "\\srv\".
        for (int part = 0; part < 2 && *end; ++part) {
            while (*end && *end != '\\') ++end;
            if (part == 0 && *end) ++end;
        }
        char* root = StrDuplicate(text, 1);
        if (!root) return 0;
        size_t n = (size_t)(end - text);
        root[n] = '\\';
        root[n + 1] = 0;
        return root;
    }
    // Any other path takes its first character as the drive letter, so "D:\Apps" gives "D:".
    char drive[3] = {text[0], ':', 0};
    return StrDuplicate(drive);
}
