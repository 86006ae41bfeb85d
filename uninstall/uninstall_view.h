// What the uninstall driver and worker need from the layers above them:
// start-up builds the drawing objects, the user interface shows the
// uninstall dialog and lets the worker drive its controls. Those layers
// implement it; the driver and the worker only call.
#ifndef QM_UNINSTALL_UNINSTALL_VIEW_H
#define QM_UNINSTALL_UNINSTALL_VIEW_H

#include "util/platform.h"

// Start-up's fonts, palette and brushes, from the appearance the log restored.
void CreateUninstallLook();

// The uninstall dialog (page 12), modal and without owner; returns when it
// has ended.
void ShowUninstallDialog();

// Binds the dialog's controls for the worker (dialog may be null: nothing
// is shown then).
void OpenUninstallView(HWND dialog);
void CloseUninstallView();
HWND UninstallViewWindow();
void ShowUninstallProgress(int position);
// The status line (null keeps the previous one) and the current path,
// shortened to the width of its control.
void ShowUninstallLine(const char* status, const char* path);
// The completed uninstallation: with nothing left over the dialog ends,
// otherwise it shows its finish state with the leftover folders.
void ShowUninstallEnd();

#endif
