// The texts every setup program needs (messages, button captions, page
// texts) in English, German and French, so that a project file may leave
// all of them out. "%ProductName%" in them is the product's name.
#ifndef QM_BUILDER_DEFAULT_TEXTS_H
#define QM_BUILDER_DEFAULT_TEXTS_H

#include "builder/project.h"

namespace qp {

// Page indexes of the wizard, as the page records number them.
enum PageIndex {
    PAGE_LANGUAGE = 0,
    PAGE_WELCOME = 1,
    PAGE_LICENSE = 2,
    PAGE_README = 3,
    PAGE_DESTINATION = 6,
    PAGE_START_MENU = 8,
    PAGE_READY = 9,
    PAGE_INSTALLING = 10,
    PAGE_FINISH = 11,
};

// The built-in texts of a language, or null when there are none for it.
const LanguageTexts* DefaultTexts(int languageId);

}  // namespace qp

#endif
