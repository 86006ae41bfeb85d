// The shutdown sequence: releases every resource of the application state in
// its fixed order; the private heap goes last and takes what is left with it.
#include "state/app_state.h"
#include "startup/stages.h"
#include "system/access.h"
#include "system/folders.h"
#include "util/heap.h"
#include "util/thread_texts.h"

template <typename T>
static void DeleteGdi(T& object) {
    if (object) DeleteObject(object);
    object = 0;
}

static void CloseHandleField(HANDLE& h) {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = 0;
}

static void ReleaseDrawingObjects() {
    DeleteGdi(app.textFont);
    DeleteGdi(app.brushA);
    DeleteGdi(app.brushB);
    DeleteGdi(app.brushC);
    DeleteGdi(app.titleFont);
    DeleteGdi(app.accentBrush);
    DeleteGdi(app.accentPen);
    DeleteGdi(app.palette);
    for (int i = 0; i < ArrayCount(app.images); ++i)
        DeleteGdi(((ImageRecord*)RecArrayItem(app.images, i))->bitmap);
}

static void CloseHandles() {
    CloseHandleField(app.selfFile);
    ReleaseThreadTexts();  // the main thread's field list
    CloseHandleField(app.proceedEvent);
    CloseHandleField(app.installDoneEvent);
    CloseHandleField(app.uninstallDoneEvent);
}

void Shutdown() {
    ReleaseDrawingObjects();
    if (app.richEditLibrary) FreeLibrary(app.richEditLibrary);
    app.richEditLibrary = 0;
    CloseHandles();
    ReleaseOwnedFields();
    CloseHandleField(app.ThreadToken);
    FreeShellFolderFunctions();
    ReleaseArrayFunctions();
    FreeSecurityFunctions();
    HeapFinish();
}
