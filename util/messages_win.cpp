// Message boxes with formatted text and the system's error texts. Every box
// of the program comes through here, to be logged or answered without a box.
#include "util/messages.h"

#include "util/run_log.h"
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
    return AskOrAnswer(owner, text, caption, style);
}

// What /NOBOXES answers: the choice that keeps the machine consistent. A
// failure question stops (and the installation is rolled back), a file in
// use is left for the restart, a restart is never made, a notice is passed.
static int DefaultAnswer(UINT style) {
    switch (style & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return IDNO;
        case MB_OKCANCEL:
        case MB_RETRYCANCEL: return IDCANCEL;
    }
    return IDOK;
}

static const char* AnswerName(int answer) {
    static const char* const names[] = {"none", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return answer >= 0 && answer <= IDNO ? names[answer] : "other";
}

int AskOrAnswer(HWND owner, const char* text, const char* caption, UINT style) {
    RunLog((style & MB_TYPEMASK) == MB_OK ? "Message: " : "Question: ", text);
    int answer = NoBoxes() ? DefaultAnswer(style) : MessageBoxA(owner, text, caption, style);
    RunLog(NoBoxes() ? "Answered without a box: " : "Answer: ", AnswerName(answer));
    return answer;
}

const char* SystemErrorText(DWORD code) {
    ThreadTexts* own = CurrentThreadTexts();
    if (!own) return "";
    own->errorText[0] = 0;
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0, code,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), own->errorText, ERROR_TEXT_SIZE, 0);
    return own->errorText;
}
