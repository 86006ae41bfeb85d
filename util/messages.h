// Message boxes with formatted text, and the system's text for an error code.
#ifndef QM_UTIL_MESSAGES_H
#define QM_UTIL_MESSAGES_H

#include "util/platform.h"

#ifdef _WIN32
int MessageBoxArgs(HWND owner, const char* caption, const char* format, const char* a1,
                   const char* a2, const char* a3, UINT style);
inline int MessageBoxArgs(HWND owner, const char* caption, const char* format, const char* a1,
                          UINT style) {
    return MessageBoxArgs(owner, caption, format, a1, 0, 0, style);
}
inline int MessageBoxArgs(HWND owner, const char* caption, const char* format, const char* a1,
                          const char* a2, UINT style) {
    return MessageBoxArgs(owner, caption, format, a1, a2, 0, style);
}
// MessageBoxA, or with /NOBOXES the default answer of the style; both the
// text and the answer go into the run's log.
int AskOrAnswer(HWND owner, const char* text, const char* caption, UINT style);
// This thread's buffer: valid until this thread's next call.
const char* SystemErrorText(DWORD code);
#endif

#endif
