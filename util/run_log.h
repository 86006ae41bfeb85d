// The run's diagnostic log (the /LOG= option) and the no-boxes answer mode
// (/NOBOXES). Both are held here, below every caller: message boxes of all
// layers go through util/messages, which consults them.
#ifndef QM_UTIL_RUN_LOG_H
#define QM_UTIL_RUN_LOG_H

#include "util/platform.h"

#ifdef _WIN32
// Opens (or creates) the log for appending; false when it cannot be opened.
bool OpenRunLog(const char* path);
// One line made of the pieces (null pieces skipped), line breaks inside
// turned into blanks, written at once: a crash loses nothing written before.
void RunLog(const char* a, const char* b = 0, const char* c = 0);
// The same with a number formatted by wsprintfA's format (one argument).
void RunLogNumber(const char* format, LONG number);
void SetNoBoxes();
// Message boxes are not shown; each question gets its default answer.
bool NoBoxes();
// The installation log's action line in words after prefix ("file: ...").
void RunLogAction(const char* prefix, const char* line);
#endif

#endif
