// The shutdown sequence: releases every resource of the application state in
// its fixed order; the private heap goes last and takes what is left with it.
#include "startup/stages.h"
#include "state/app_state.h"
#include "state/message_tables.h"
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

static void FreeText(char*& s) {
    MemRelease(s);
    s = 0;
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
    MemRelease(app.paletteData);
    app.paletteData = 0;
}

static void ReleaseImages() {
    ListDestroy(app.textItems);
    for (int i = 0; i < ArrayCount(app.images); ++i)
        DeleteGdi(((ImageRecord*)RecArrayItem(app.images, i))->bitmap);
    RecArrayDestroy(app.images);
    app.images = 0;
    PtrArrayDestroy(app.languages);
    app.languages = 0;
}

static void ReleaseTexts() {
    MemRelease(app.scriptBuffer);
    app.scriptBuffer = 0;
    char** texts[] = {&app.moduleDir, &app.modulePath, &app.moduleBaseName, &app.licenseText,
                      &app.readmeText, &app.tempDir, &app.rollbackLogPath,
                      &app.uninstallLogPath, &app.productName, &app.productKeyName,
                      &app.windowCaption, &app.RequiredWindows, &app.RequiredIE,
                      &app.RequiredDirectX, &app.RequiredAccess, &app.RequiredDotNet};
    for (char** s : texts) FreeText(*s);
}

static void ReleaseHandlesAndLists() {
    CloseHandleField(app.selfFile);
    ReleaseThreadTexts();  // the main thread's field list
    CloseHandleField(app.proceedEvent);
    StringList* lists[] = {&app.workerRuns, &app.workerRegistrations, &app.startupRuns,
                           &app.startupRegistrations, &app.variableNames, &app.variableValues,
                           &app.languageNames};
    for (StringList* l : lists) ListDestroy(*l);
    CloseHandleField(app.installDoneEvent);
    CloseHandleField(app.uninstallDoneEvent);
}

static void ReleaseComponentGroups() {
    for (int i = 0; i < ArrayCount(app.componentGroups); ++i) {
        ComponentGroup* group = (ComponentGroup*)RecArrayItem(app.componentGroups, i);
        FreeText(group->name);
        ListDestroy(group->conditions);
    }
    RecArrayDestroy(app.componentGroups);
    app.componentGroups = 0;
}

static void ReleaseRemainingLists() {
    StringList* lists[] = {&app.shortcuts, &app.registryEntries, &app.iniEntries,
                           &app.fileAssociations, &app.leftovers, &app.deleteAtReboot,
                           &app.replaceAtReboot, &app.replaceTargets, &app.replaceShared,
                           &app.ResolvedFolders, &app.logLines, &app.logActions};
    for (StringList* l : lists) ListDestroy(*l);
}

void Shutdown() {
    FreeText(app.commandLine);
    ReleaseDrawingObjects();
    if (app.richEditLibrary) FreeLibrary(app.richEditLibrary);
    app.richEditLibrary = 0;
    ReleaseImages();
    DestroyMessageTables();
    ReleaseTexts();
    ReleaseHandlesAndLists();
    ReleaseComponentGroups();
    ReleaseRemainingLists();
    CloseHandleField(app.ThreadToken);
    FreeShellFolderFunctions();
    ReleaseArrayFunctions();
    FreeSecurityFunctions();
    HeapFinish();
}
