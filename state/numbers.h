// Numbers that the setup program, the package builder and the tests share:
// page indexes and types, dialog ids of both sets, the message numbers that
// code refers to, colour-specification bits and shortcut-kind markers.
#ifndef QM_STATE_NUMBERS_H
#define QM_STATE_NUMBERS_H

enum {
    LANGUAGE_SLOTS = 98,  // primary language ids 0..97
    PAGE_COUNT = 13,      // 0..11 wizard pages, 12 the uninstaller's dialog
    WIZARD_PAGE_COUNT = 12,
};

// Page indexes (into the page records).
enum PageIndex {
    PAGE_LANGUAGE = 0,
    PAGE_WELCOME = 1,
    PAGE_LICENSE = 2,
    PAGE_README = 3,
    PAGE_DESTINATION = 6,  // 4, 5 and 7 have no dialog and stay disabled
    PAGE_START_MENU = 8,
    PAGE_READY = 9,
    PAGE_INSTALLING = 10,
    PAGE_FINISH = 11,
    PAGE_UNINSTALL = 12,
};

// Dialog ids of the first set; the second set adds SECOND_SET_OFFSET. A page's
// type is its dialog id less the set offset, so behaviour keys on these.
enum PageType {
    FIRST_PAGE_DIALOG = 129,  // page index + 129 is the page's dialog
    PAGE_TYPE_LANGUAGE = 129,
    PAGE_TYPE_WELCOME = 130,
    PAGE_TYPE_LICENSE = 131,
    PAGE_TYPE_README = 132,
    PAGE_TYPE_DESTINATION = 135,
    PAGE_TYPE_START_MENU = 137,
    PAGE_TYPE_READY = 138,
    PAGE_TYPE_INSTALLING = 139,
    PAGE_TYPE_FINISH = 140,
    PAGE_TYPE_UNINSTALL = 141,
    FRAME_DIALOG = 142,
    SECOND_SET_OFFSET = 20,
};

// Setup messages (messagesA) that code refers to.
enum SetupMessageNumber {
    SETUP_QUIT_BEFORE_INSTALL = 0,
    SETUP_RESTART_NOW = 1,
    SETUP_INSTALL_PATH_INVALID = 2,
    SETUP_DESTINATION_INVALID = 3,
    SETUP_STOP_EXTRACTING = 4,
    SETUP_RESTART_FOR_REPLACEMENTS = 5,
    SETUP_FILE_IN_USE = 6,
    SETUP_FILE_IN_USE_UNREPLACEABLE = 7,
    SETUP_QUIT_WHILE_INSTALLING = 8,
    SETUP_FINISHED_WITH_ERRORS = 9,
    SETUP_RESTART_BEFORE_USE = 10,
    SETUP_NEEDS_ADMINISTRATOR = 11,
    SETUP_NEEDS_NT = 12,
    SETUP_NEEDS_COMPONENT = 13,
};

// Error messages (messagesB) that code refers to.
enum ErrorMessageNumber {
    ERROR_DIALOG_NOT_CREATED = 0,
    ERROR_EXISTING_DENIED = 2,   // an existing file, opened for writing: access denied
    ERROR_EXISTING_OPEN = 5,     // the same with the system's error text
    ERROR_NEW_DENIED = 8,        // a new file, created for writing: access denied
    ERROR_NEW_CREATE = 11,       // the same with the system's error text
    ERROR_TEMPORARY_FILE = 13,   // the temporary file of a replacement at restart
    ERROR_DISK_FULL_WRITE = 14,
    ERROR_WRITE = 15,
    ERROR_FOLDER_FAILED = 21,
    ERROR_REGISTRY_KEY = 24,
    ERROR_REGISTRY_VALUE = 25,
    ERROR_SHORTCUT = 27,
    ERROR_RESTART_FAILED = 29,
    ERROR_ASSOCIATION = 30,
    ERROR_DRIVE_MISSING = 31,
    ERROR_NO_RIGHT_FILES = 32,
    ERROR_NO_RIGHT_SUBFOLDERS = 33,
    ERROR_NO_RIGHT_DRIVE = 34,
    // A folder cannot be created: no right to create subfolders, access to a
    // folder denied, access to the drive denied, no right to create folders
    // on the drive.
    ERROR_FOLDER_NO_SUBFOLDER_RIGHT = 35,
    ERROR_FOLDER_ACCESS_DENIED = 36,
    ERROR_FOLDER_DRIVE_DENIED = 37,
    ERROR_FOLDER_NO_DRIVE_RIGHT = 38,
    ERROR_NOT_ENOUGH_SPACE = 39,
};

// Button and control captions (messagesC).
enum CaptionNumber {
    CAPTION_BACK = 0,
    CAPTION_NEXT = 1,
    CAPTION_CANCEL = 2,
    CAPTION_INSTALL = 3,
    CAPTION_EXIT = 4,
    CAPTION_YES = 5,
    CAPTION_NO = 6,
    CAPTION_BROWSE = 7,
    CAPTION_FINISH = 8,
    CAPTION_EXTRACT = 9,
    CAPTION_OK = 10,
};

// Page texts that code refers to: text 0 of every page is its caption (text
// i from 1 to 19 goes to control 1000 + i); the installing page's phase
// captions; the uninstaller's product name in the "removed" notice.
enum PageTextNumber {
    PAGE_TEXT_CAPTION = 0,
    INSTALLING_TEXT_SHORTCUTS = 5,
    INSTALLING_TEXT_REGISTRY = 6,
    INSTALLING_TEXT_INI_FILES = 7,
    INSTALLING_TEXT_ASSOCIATIONS = 8,
    INSTALLING_TEXT_FINISHING = 13,
    UNINSTALL_TEXT_PRODUCT = 9,
};

// Colour specification: bit 25 the system window colour, bit 24 the system
// button-face colour, otherwise the low 24 bits are the colour itself.
enum : unsigned { COLOR_SPEC_WINDOW = 0x02000000u, COLOR_SPEC_BTNFACE = 0x01000000u };

// Shortcut kinds (index into shortcutKinds / shortcutKindChecked) and the
// texts in a shortcut line that mark them.
enum ShortcutKind { SHORTCUT_GROUP = 0, SHORTCUT_DESKTOP = 1, SHORTCUT_QUICK_LAUNCH = 2, SHORTCUT_KIND_COUNT = 3 };
#define SHORTCUT_MARK_GROUP "%ShortcutsGroup%"
#define SHORTCUT_MARK_DESKTOP "<Desktop>"
#define SHORTCUT_MARK_COMMON_DESKTOP "<CommonDesktop>"
#define SHORTCUT_MARK_QUICK_LAUNCH "<QuickLaunch>"

#endif
