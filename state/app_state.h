// The application state: the one process-wide record of all run-time state.
// It is constant-initialised (the program has no C runtime start-up), so every
// initial value here must be a constant; the entry sets the few that are not.
#ifndef QM_STATE_APP_STATE_H
#define QM_STATE_APP_STATE_H

#include "state/numbers.h"
#include "util/platform.h"
#include "util/strlist.h"

enum {
    ARGV_SLOTS = 10,
    FONT_FACE_SIZE = 32,
    FOLDER_BUFFER_SIZE = 32767,
    LIST_GROWTH = 5,
    FIELD_LIST_GROWTH = 15,
    RECORD_GROWTH = 10,
};

// Record of the images array: a background picture (its BITMAPINFO and
// placement line live inside scriptBuffer).
struct ImageRecord {
    HBITMAP bitmap;
    void* info;
    const char* placement;
};

// Record of the componentGroups array.
struct ComponentGroup {
    BYTE enabled;  // initially 1
    char* name;
    StringList conditions;
};

struct PageRecord {
    BYTE enabled = 0;
    LONG dialogId = 0;
    StringList texts[LANGUAGE_SLOTS] = {};
    StringList runs = 0;
    StringList registrations = 0;
};

// The message tables: one list per primary language id, item = message number.
typedef StringList MessageTable[LANGUAGE_SLOTS];

// The page records and the message tables start as null handles only: they
// live beside the record in zero-filled storage, so the program file does not
// carry kilobytes of zeros for them. The record reaches them by reference.
extern PageRecord pageRecords[PAGE_COUNT];
extern MessageTable setupMessages, errorMessages, controlCaptions;

// Grouped by owner. Threads: the main thread runs start-up, the record walk,
// the wizard and the uninstaller dialog; one worker thread (install or
// uninstall) runs at a time. No locks: before a worker starts the main
// thread has finished every write the worker reads, and it reads a worker's
// results only after the worker has ended. Fields whose name says little
// keep the name the design gives them; their comment says what they mean.
struct AppState {
    // Package and script. Main thread: stage 6, the package reader, the
    // record walk; the uninstall mode closes selfFile. Workers only read.
    HANDLE selfFile = 0;  // INVALID_HANDLE_VALUE once the entry starts
    DWORD packageHeader[3] = {};
    BYTE* scriptBuffer = 0;
    DWORD scriptSize = 0;       // bytes in scriptBuffer
    DWORD packageChecksum = 0;  // as stored in the program header
    DWORD packageEnd = 0;       // where the compressed script ends, as declared
    LONG verifyPackageChecksum = 1;

    // Process environment. Main thread: the initialisation stages (the private
    // heap itself is held by util/heap; scratch text is per thread, in
    // util/thread_texts).
    HMODULE instance = 0;
    HMODULE richEditLibrary = 0;
    HANDLE ThreadToken = 0;
    char* modulePath = 0;
    char* moduleDir = 0;
    char* moduleBaseName = 0;
    char* tempDir = 0;
    char* commandLine = 0;
    char* argv[ARGV_SLOTS] = {};  // point into commandLine
    LONG argc = 0;
    LONG silentMode = 0;
    // The /D= option after the silent switch (the run's log and the no-boxes
    // mode are held by util/run_log).
    char* installFolderOption = 0;
    char* FolderBuffer = 0;  // FOLDER_BUFFER_SIZE characters, from stage 0
    StringList ResolvedFolders = 0;

    // Threads and events. Main thread: stage 0 creates the events, the
    // frame or the silent path starts the worker. proceedEvent is reset and
    // set by the user interface; each worker sets its own done event.
    HANDLE installDoneEvent = 0;
    HANDLE uninstallDoneEvent = 0;
    HANDLE proceedEvent = 0;
    HANDLE workerThread = 0;
    DWORD workerThreadId = 0;

    // Product identity, appearance and options. Main thread: the record
    // walk; the uninstall driver restores names and appearance from a log
    // (on the install worker's thread during a rollback). The restart and
    // after-install flags are also written by the install worker when the
    // files are done, and by the finish page.
    char* productKeyName = 0;
    char* productName = 0;
    char* windowCaption = 0;
    char textFontFace[FONT_FACE_SIZE] = "MS Sans Serif";
    char titleFontFace[FONT_FACE_SIZE] = "MS Sans Serif";
    COLORREF textColor = 0;
    COLORREF titleColor = 0;
    // Colour specifications (COLOR_SPEC_* bits): colorA the page body,
    // colorB the frame strip, colorC the page header; the builder calls them
    // the body, strip and header colour.
    DWORD colorA = COLOR_SPEC_BTNFACE;
    DWORD colorB = 0;
    DWORD colorC = 0;
    BYTE welcomeInHeaderColor = 0;
    BYTE backgroundHasCaption = 1;
    LONG dialogSetOffset = 0;  // 0 or SECOND_SET_OFFSET, added to every dialog id
    BYTE groupChoice = 0;      // the user may change each shortcut option
    BYTE desktopChoice = 0;
    BYTE quickLaunchChoice = 0;
    BYTE restartRequired = 0;
    BYTE restartChoice = 0;
    BYTE uninstallSupport = 0;
    BYTE noMakerLink = 0;
    BYTE perUser = 0;  // installs for the current user alone (SCOPE record)
    char* runAfterInstall = 0;
    char* openAfterInstall = 0;
    BYTE runAfterInstallEnabled = 0;
    BYTE openAfterInstallEnabled = 0;
    BYTE backgroundEnabled = 0;
    COLORREF gradientFrom = 0;
    COLORREF gradientTo = 0;
    LONG gradientSteps = 200;
    COLORREF accentColor = 0x00C88C00;  // red 0, green 140, blue 200

    // Main thread: the record walk; the uninstall driver sets page 12's
    // dialog id.
    PageRecord (&pages)[PAGE_COUNT] = pageRecords;

    // Wizard and window state. Main thread only: stage 1 makes the drawing
    // objects, the frame, pages and background window the rest.
    HWND ownerWindow = 0;
    HWND frameDialog = 0;
    HWND pageWindow = 0;
    LONG currentPage = -1;
    LONG previousPage = -1;
    LONG exitPage = 0;  // stage 0 sets -1
    LONG currentPageIndex = 0;
    LONG currentPageType = 0;
    LONG languageSelection = -1;
    LONG headerHeight = 0;
    LONG stripHeight = 0;
    LONG screenDpi = 96;
    LONG dpiScaled140 = 0;
    LONG dpiScaled90 = 0;
    HPALETTE palette = 0;
    void* paletteData = 0;
    HFONT textFont = 0;
    HFONT titleFont = 0;
    HBRUSH brushA = 0;  // from colorA: the page body
    HBRUSH brushB = 0;  // from colorB: the frame strip
    HBRUSH brushC = 0;  // from colorC: the page header
    HBRUSH accentBrush = 0;
    HPEN accentPen = 0;
    HICON yesAllIcon = 0;  // while the Yes / Yes To All / No dialog is open

    // Languages and message tables. Main thread: stage 2 names the
    // languages, the record walk fills the tables, the language page
    // changes currentLanguage; everyone reads at the moment of use.
    WORD currentLanguage = 9;
    StringList languageNames = 0;
    MessageTable& messagesA = setupMessages;    // setup messages
    MessageTable& messagesB = errorMessages;    // error messages
    MessageTable& messagesC = controlCaptions;  // button and control captions

    // Installation and uninstallation results and logs. The running
    // worker: the install worker the first eight (results, replacements,
    // the log), the uninstall driver and worker the rest; the main thread
    // reads them after the worker has ended.
    BYTE installWithoutErrors = 1;
    BYTE pendingReplacements = 0;
    StringList replaceAtReboot = 0;
    StringList replaceTargets = 0;
    StringList replaceShared = 0;
    StringList logLines = 0;
    char* rollbackLogPath = 0;
    HANDLE rollbackLogFile = 0;
    char* uninstallLogPath = 0;
    char* logText = 0;
    StringList logActions = 0;
    char* captionText = 0;
    BYTE removeAllSharedFiles = 0;
    // A removal without a person: shared files are kept without asking and
    // the uninstaller's own file and folders are left to its script.
    BYTE removingSilently = 0;
    StringList deleteAtReboot = 0;
    StringList leftovers = 0;
    StringList ownFolders = 0;  // folders the running uninstaller still holds
    // What the process ends with (an ExitCode); changed only by SetExitCode.
    DWORD exitCode = 0;

    // The last two groups start as zero throughout; zeros at the end of the
    // record stay out of the program file (scripts/drop_zero_tail.py).

    // Prerequisites and measurements. Main thread: stage 0 measures, the
    // record walk sets the requirements, the prerequisite check compares.
    char* RequiredWindows = 0;
    char* RequiredIE = 0;
    char* RequiredDirectX = 0;
    char* RequiredAccess = 0;
    char* RequiredDotNet = 0;
    BYTE AdminRequired = 0;
    LONG PrerequisiteResult = 0;
    LONG WindowsVersionCode = 0;
    LONG IEVersionCode = 0;
    LONG DirectXVersion = 0;
    LONG AccessVersionCode = 0;
    LONG DotNetVersionCode = 0;
    BOOL IsAdministrator = 0;
    BYTE IsNT = 0;  // the last NT test's answer
    BYTE DirectXMeasured = 0;  // DirectXVersion is measured on its first read
    // Display name of the requirement that failed, per component kind
    // (Windows, IE, DirectX, Access, .NET); constant texts, never owned.
    const char* RequirementDisplayNames[5] = {};

    // Script-defined collections. Main thread: the record walk fills them;
    // the pages change variable values, the shortcut choices and the
    // component groups' enabled flags; the install worker expands and sets
    // variable values while it runs.
    StringList variableNames = 0;
    StringList variableValues = 0;
    char* licenseText = 0;
    char* readmeText = 0;
    StringList shortcuts = 0;
    BYTE shortcutKinds[SHORTCUT_KIND_COUNT] = {};  // by ShortcutKind
    BYTE shortcutKindChecked[SHORTCUT_KIND_COUNT] = {};
    StringList registryEntries = 0;
    StringList iniEntries = 0;
    StringList fileAssociations = 0;
    StringList textItems = 0;
    StringList obsoleteEntries = 0;  // paths the install worker deletes first
    RecArray images = 0;
    RecArray componentGroups = 0;
    StringList startupRuns = 0;
    StringList startupRegistrations = 0;
    StringList workerRuns = 0;
    StringList workerRegistrations = 0;
    PtrArray languages = 0;  // 16-bit language ids stored as pointer values
};

extern constinit AppState app;

// The process's exit codes, for the scripts that run it.
enum ExitCode {
    EXIT_DONE = 0,
    EXIT_CANCELLED = 1,
    EXIT_FAILED = 2,           // rolled back, or completed with skipped errors
    EXIT_REQUIREMENTS = 3,     // the machine does not meet the requirements
    EXIT_CANNOT_RUN = 4,       // damaged or missing package, start-up failure
    EXIT_RESTART_NEEDED = 3010,
};

// Every exit-code decision passes here.
void SetExitCode(DWORD code);

// What the record owns on the private heap, listed once: stage 0 creates
// the lists, shutdown releases the blocks, texts and lists, and the tests
// make and release a fresh state from the same lists.
#define QM_OWNED_BLOCKS(X) X(scriptBuffer) X(paletteData)
#define QM_OWNED_TEXTS(X)                                                                        \
    X(commandLine) X(modulePath) X(moduleDir) X(moduleBaseName) X(tempDir) X(FolderBuffer)      \
    X(productKeyName) X(productName) X(windowCaption) X(runAfterInstall) X(openAfterInstall)    \
    X(RequiredWindows) X(RequiredIE) X(RequiredDirectX) X(RequiredAccess) X(RequiredDotNet)     \
    X(licenseText) X(readmeText) X(rollbackLogPath) X(uninstallLogPath) X(logText)              \
    X(captionText) X(installFolderOption)
#define QM_OWNED_LISTS(X)                                                                        \
    X(ResolvedFolders) X(variableNames) X(variableValues) X(shortcuts) X(registryEntries)       \
    X(iniEntries) X(fileAssociations) X(textItems) X(startupRuns) X(startupRegistrations)       \
    X(workerRuns) X(workerRegistrations) X(languageNames) X(replaceAtReboot) X(replaceTargets)  \
    X(replaceShared) X(logLines) X(logActions) X(deleteAtReboot) X(leftovers) X(ownFolders)      \
    X(obsoleteEntries)

// Every owned list (empty), the image and component-group arrays, the
// message tables and the page records' lists. The language array is made
// by its own, checked step.
void CreateOwnedLists();
// Every owned text, list and array released (component groups with their
// names and conditions; the images' bitmaps must be deleted first), the
// tables and the language array too; each field is left null.
void ReleaseOwnedFields();

// Every field back to its initial value (tests run several start-ups in one
// process; the program itself starts only once).
void ResetAppState();

#endif
