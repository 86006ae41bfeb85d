// Path lines shortened with an ellipsis to the width of their control.
#include "ui/path_line.h"

#include "state/app_state.h"
#include "util/heap.h"

void OpenPathLine(PathLine& line, HWND control) {
    line = PathLine{control, 0, 0};
    if (!control) return;
    // The control's own device context carries the system font; the line is
    // drawn in the text font, so that is what the path is measured in.
    line.measure = GetDC(control);
    SelectObject(line.measure, app.textFont);
    RECT r;
    GetClientRect(control, &r);
    line.width = r.right - r.left;
}

void ClosePathLine(PathLine& line) {
    if (line.measure) ReleaseDC(line.control, line.measure);
    line = PathLine{};
}

bool ShowPathLine(PathLine& line, const char* path) {
    if (!line.control) return false;
    // DT_MODIFYSTRING may write up to four characters beyond the text.
    char* shown = StrDuplicate(path ? path : "", 4);
    if (!shown) return false;
    RECT r = {0, 0, line.width, 0};
    DrawTextExA(line.measure, shown, -1, &r,
                DT_SINGLELINE | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, 0);
    SetWindowTextA(line.control, shown);
    MemRelease(shown);
    return true;
}
