// What the install worker shows and asks: the installing page's progress bar,
// phase caption and path line (nothing when silent or without a page), the
// cancellation checkpoint, and the questions of failure handling.
#ifndef QM_INSTALL_WORKER_VIEW_H
#define QM_INSTALL_WORKER_VIEW_H

#include "util/platform.h"

// Controls of the installing page that the worker writes into.
enum { PAGE_PROGRESS_BAR = 1023, PAGE_PHASE_CAPTION = 1004, PAGE_PATH_TEXT = 1005 };
// Page texts of the installing page used as phase captions.
enum {
    CAPTION_SHORTCUTS = 5,
    CAPTION_REGISTRY = 6,
    CAPTION_INI_FILES = 7,
    CAPTION_ASSOCIATIONS = 8,
    CAPTION_FINISHING = 13,
};
// Message-box styles of the worker's questions.
enum {
    ASK_YES_NO_ERROR = MB_YESNO | MB_ICONERROR,                // 20
    ASK_YES_NO_WARNING = MB_YESNO | MB_ICONEXCLAMATION,        // 52
    ASK_OK_CANCEL_ERROR = MB_OKCANCEL | MB_ICONERROR,          // 17
};

// Binds the page's controls (page may be null) for this run.
void OpenWorkerView(HWND page);
void CloseWorkerView();
HWND WorkerPage();
HWND WorkerProgressBar();

// Waits while the user interface holds proceedEvent, then takes a quit
// order posted to this thread. False when the installation must stop.
bool KeepGoing();

void ShowProgress(DWORD position);
// The decompressor moved the bar itself: the next position is sent anew.
void ProgressMovedElsewhere();
void ShowPath(const char* path);
void ShowPhaseCaption(int pageText);

// Asks error message number of messagesB (or setup message of messagesA)
// with up to two arguments; owner is the page, caption windowCaption.
int AskError(int number, const char* a1, const char* a2, UINT style);
int AskError(int number, const char* a1, const char* a2, const char* a3, UINT style);
int AskSetupMessage(int number, const char* a1, UINT style);

#endif
