// What the install worker shows and asks: the installing page's progress bar,
// phase caption and path line (nothing when silent or without a page), the
// questions of failure handling and the end it reports to the wizard frame.
// The user interface implements it; the worker only calls.
#ifndef QM_INSTALL_WORKER_VIEW_H
#define QM_INSTALL_WORKER_VIEW_H

#include "util/platform.h"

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

// Tells the frame (the page's parent, if any) how the installation ended:
// finished moves on to the next page, otherwise the wizard closes.
void ReportWorkerEnd(bool finished);

#endif
