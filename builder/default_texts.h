// The texts every setup program needs (messages, button captions, page
// texts) in English, German and French, so that a project file may leave
// all of them out. "%ProductName%" in them is the product's name.
#ifndef QM_BUILDER_DEFAULT_TEXTS_H
#define QM_BUILDER_DEFAULT_TEXTS_H

#include "builder/project.h"

namespace qp {

// The built-in texts of a language, or null when there are none for it.
const LanguageTexts* DefaultTexts(int languageId);

}  // namespace qp

#endif
