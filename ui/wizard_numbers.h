// The shared numbers the wizard uses, for as long as the application state
// header does not bring in state/numbers.h itself (its older enumerators
// clash with it).
#ifndef QM_UI_WIZARD_NUMBERS_H
#define QM_UI_WIZARD_NUMBERS_H

enum { WIZARD_PAGE_COUNT = 12 };
enum { PAGE_LANGUAGE = 0, PAGE_WELCOME = 1, PAGE_FINISH = 11 };
enum {
    PAGE_TYPE_LANGUAGE = 129,
    PAGE_TYPE_WELCOME = 130,
    PAGE_TYPE_LICENSE = 131,
    PAGE_TYPE_README = 132,
    PAGE_TYPE_DESTINATION = 135,
    PAGE_TYPE_START_MENU = 137,
    PAGE_TYPE_INSTALLING = 139,
    PAGE_TYPE_FINISH = 140,
    PAGE_TYPE_UNINSTALL = 141,
    FRAME_DIALOG = 142,
};
enum { SETUP_QUIT_BEFORE_INSTALL = 0, SETUP_QUIT_WHILE_INSTALLING = 8 };
enum { ERROR_DIALOG_NOT_CREATED = 0 };

#endif
