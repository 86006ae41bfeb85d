// Pages whose own work is short: the licence and readme texts, and the
// installing page, which starts the install worker on its own thread.
#include "install/components.h"
#include "install/worker.h"
#include "state/app_state.h"
#include "ui/page_kinds.h"
#include "ui/resource.h"

void InitTextPage(HWND page, const char* text) {
    if (text) SetDlgItemTextA(page, IDC_RICH_TEXT, text);
}

void InitInstallingPage(HWND page) {
    EvaluateComponentConditions();
    SetDlgItemTextA(page, IDC_CURRENT_ITEM, "");
    app.workerThread = CreateThread(0, 0, InstallWorkerThread, page, 0, &app.workerThreadId);
}
