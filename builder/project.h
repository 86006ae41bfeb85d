// The product description that a project file yields: everything the
// builder needs to write the setup script and the file table, with every
// value the user left out already set to its default.
#ifndef QM_BUILDER_PROJECT_H
#define QM_BUILDER_PROJECT_H

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "state/numbers.h"

namespace qp {

// A mistake in the project file (or in a file it names), with where it is.
// The first mistake found carries the others of the same run in `more`.
struct ProjectError : std::runtime_error {
    std::string file;
    int line;
    int column = 0;
    std::vector<ProjectError> more;
    ProjectError(std::string f, int l, const std::string& what, int c = 0)
        : std::runtime_error(what), file(std::move(f)), line(l), column(c) {}
    std::string Where() const;  // "file:line[:column]: what" (or "file: what")
};

// Reading stops after this many mistakes: past that they are mostly echoes.
const size_t kMistakeLimit = 20;

// Values given on the command line (-D NAME=VALUE), used as ${NAME} in the
// project file's texts.
typedef std::map<std::string, std::string> Defines;

struct Font {
    std::string face;    // "" lets the setup program choose
    uint32_t rgb = 0;    // 0xRRGGBB
};

// Message tables of one language: setup messages, error messages, button
// captions, and the texts of pages 0..11, each keyed by number.
struct LanguageTexts {
    std::map<int, std::string> setup, errors, buttons;
    std::map<int, std::map<int, std::string>> pages;
};

struct FileSet {
    std::string source;        // folder or glob, as written
    std::string destination;   // "%InstallPath%" unless given
    uint32_t overwrite = 0;    // 0 always .. 4 never
    uint32_t versionMode = 3;  // 0 time, 1 version, 2 both, 3 ignore
    bool shared = false;
    std::string component;
    bool compress = true;
    int line = 0;
};

struct BackgroundText {
    std::string line;  // the field line, ready for the script
};

struct BackgroundImage {
    std::filesystem::path file;
    std::string placement;  // the field line
    int line = 0;
};

struct Component {
    std::string name;
    std::vector<std::string> conditions;
};

struct Project {
    std::filesystem::path file;  // the project file itself
    std::filesystem::path base;  // folder that relative paths start from

    // product
    std::string name, key;
    bool uninstall = true;
    // Installs for the current user alone, without administrator rights.
    bool perUser = false;
    bool restart = false;
    bool checksum = true;
    bool makerLink = true;
    std::string runAfterInstall, openAfterInstall;
    // Add/Remove Programs: shown when given; icon is a file inside the
    // installation, optionally with ",N".
    std::string version, publisher, url, helpUrl, icon;
    bool groupChoice = true, desktopChoice = true, quickLaunchChoice = true;
    std::string installPathRegistry;  // "ROOT,key,value" or ""
    std::optional<std::string> licenseText, readmeText;
    std::vector<std::filesystem::path> inputFiles;  // licence and readme files read
    int codePage = 1252;  // of every text that belongs to no language

    // appearance
    bool secondDialogSet = false;
    Font textFont, titleFont;
    uint32_t bodyColor = COLOR_SPEC_BTNFACE;
    uint32_t stripColor = COLOR_SPEC_BTNFACE;
    uint32_t headerColor = COLOR_SPEC_WINDOW;
    bool welcomeInHeaderColor = false;
    std::optional<uint32_t> accentRgb;

    // pages 0..11 shown
    bool pages[WIZARD_PAGE_COUNT] = {};

    // languages, first is the default; texts per language id
    std::vector<int> languages;
    bool autoSelectLanguage = true;
    std::map<int, LanguageTexts> texts;

    // variables in definition order
    std::vector<std::pair<std::string, std::string>> variables;

    std::vector<FileSet> files;
    std::vector<std::string> shortcuts, registry, ini, associations, runs, calls;
    std::vector<std::pair<std::string, int>> runPrograms;  // [[run]] programs, line
    std::vector<std::pair<std::string, int>> shortcutTargets;  // targets, line
    std::vector<std::string> textItems;
    std::vector<BackgroundImage> images;
    std::vector<Component> components;
    std::vector<std::string> obsolete;  // [obsolete] paths

    // requirements: Windows, DirectX, IE, Access, .NET
    std::string requiredWindows, requiredDirectX, requiredIE, requiredAccess, requiredDotNet;
    bool adminRequired = false;

    // background
    bool background = false;
    bool backgroundCaption = true;
    uint32_t gradientFrom = 0, gradientTo = 0;  // 0xRRGGBB

    // "file:line: warning: what" for what builds but looks wrong
    std::vector<std::string> warnings;
};

// Reads a project file; throws ProjectError.
Project LoadProject(const std::filesystem::path& file, const Defines& defines = {});
// Same, from text (the file name is only used in messages and for paths).
Project ParseProject(const std::string& text, const std::filesystem::path& file, const Defines& defines = {});

// A warning as printed: "file:line: warning: what".
std::string WarningText(const std::string& file, int line, const std::string& what);

// Primary language id of a code such as "en" or "de", or of a number; -1
// when unknown.
int LanguageId(const std::string& code);
std::string LanguageCode(int id);

}  // namespace qp

#endif
