// The installation log's text, shared by the installer that writes it and the
// uninstaller that reads it. Four header lines (the header, the product name,
// its key name, the appearance line) are followed by one action line per
// change: a kind letter, a comma and comma-separated fields. Every line ends
// with a single line feed; paths and registry names are enclosed in double
// quotes and nothing is escaped. Builders yield new strings from the private
// heap that the caller releases.
#ifndef QM_INSTALL_LOG_FORMAT_H
#define QM_INSTALL_LOG_FORMAT_H

#include "util/platform.h"

enum { LOG_HEADER_LENGTH = 27, LOG_HEADER_LINES = 4 };
extern const char kLogHeaderLine[LOG_HEADER_LENGTH + 1];  // "=== Quillmount log file ==="

// Kind letters of the action lines, as the uninstaller tells them apart.
enum : char {
    LOG_FOLDER = 'a',       // "folder": removed when empty
    LOG_FILE = 'b',         // "file": deleted
    LOG_VALUE = 'c',        // root,"key","value name": the value deleted
    LOG_RUN = 'd',          // a run entry's fields: the program started
    LOG_KEY = 'e',          // root,"key" or root,"key",1 (the whole tree)
    LOG_CALL = 'f',         // a call entry's fields: the library function called
    LOG_SHARED_FILE = 'g',  // "file": shared count decremented
    LOG_SHORTCUT = 'h',     // "shortcut file": deleted
    // Rollback logs only: "original","aside": an obsolete file or folder
    // that the installation moved aside, put back in its place.
    LOG_SET_ASIDE = 'i',
};

// Prefixes of the path lines, for RecordLogLine.
inline constexpr char kFolderLine[] = "a";
inline constexpr char kFileLine[] = "b";
inline constexpr char kSharedFileLine[] = "g";
inline constexpr char kShortcutLine[] = "h";

// Cuts the line that starts at *at, moving *at past its line feed; null
// when no line feed ends it (a torn last line is not a line).
char* CutLogLine(char** at);
// Cuts the four header lines at *at; true when they are a log's header and
// name keyName as the product's key name (letter case ignored).
bool CutHeaderOfProduct(char** at, const char* keyName);

// prefix, a comma and the quoted path, or prefix alone when path is null;
// then the line feed.
char* BuildLogLine(const char* prefix, const char* path);

// c,<root as the entry wrote it>,"key","value name"
char* ValueLinePrefix(const char* rootText, const char* key, const char* valueName);
// e,<root number>: the prefix of the key levels a registry entry created.
char* KeyLinePrefix(DWORD rootNumber);
// e,<root number>,"key",1: a key removed with everything below it.
char* KeyTreeLine(DWORD rootNumber, const char* key);
// kind, a comma and a run or call entry's stored text, unchanged.
char* EntryLine(char kind, const char* entry);

// Line 4 from the appearance fields of the application state, and back. The
// reader stores what it finds; the face names are cut to fit their fields.
char* FormatAppearanceLine();
void ReadAppearanceLine(const char* line);

#endif
