// Message boxes with formatted text and the system's error texts.
#include "util/messages.h"

#include "util/thread_texts.h"

int MessageBoxArgs(HWND owner, const char* caption, const char* format, const char* a1,
                   const char* a2, const char* a3, UINT style) {
    char text[1024];
    if (!a1)
        lstrcpynA(text, format ? format : "", sizeof text);
    else if (!a2)
        wsprintfA(text, format, a1);
    else if (!a3)
        wsprintfA(text, format, a1, a2);
    else
        wsprintfA(text, format, a1, a2, a3);
    return MessageBoxA(owner, text, caption, style);
}

const char* SystemErrorText(DWORD code) {
    ThreadTexts* own = CurrentThreadTexts();
    if (!own) return "";
    own->errorText[0] = 0;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), own->errorText, ERROR_TEXT_SIZE, 0);
    return own->errorText;
}
