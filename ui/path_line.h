// The one-line path text of the installing page and the uninstall dialog:
// a path too long for the line is shortened with an ellipsis in its middle,
// measured in the font the line is drawn with.
#ifndef QM_UI_PATH_LINE_H
#define QM_UI_PATH_LINE_H

#include "util/platform.h"

struct PathLine {
    HWND control;
    HDC measure;
    int width;
};

// Binds control (may be null); ClosePathLine releases what this took.
void OpenPathLine(PathLine& line, HWND control);
void ClosePathLine(PathLine& line);
// Writes path (null for none) into the line, shortened to fit; false when the
// line has no control or no memory was left.
bool ShowPathLine(PathLine& line, const char* path);

#endif
