// The prerequisite check after the setup script is read, and the message
// that tells the user which requirement the machine does not meet.
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/access.h"
#include "system/prerequisites.h"
#include "util/messages.h"

void MeasureSystem() {
    app.IEVersionCode = GetIEVersionCode();
    app.AccessVersionCode = GetAccessVersionCode();
    app.DotNetVersionCode = GetDotNetVersionCode();
    IsUserAdministrator(&app.IsAdministrator);
    app.WindowsVersionCode = GetWindowsVersionCode();
}

// The probe loads the graphics, input and sound runtimes, which costs more
// than the rest of the start together; only a product that asks for DirectX
// waits for it.
LONG MeasuredDirectXVersion() {
    if (!app.DirectXMeasured) app.DirectXVersion = GetDirectXVersion();
    app.DirectXMeasured = 1;
    return app.DirectXVersion;
}

// The comparison reads the DirectX version only for a requirement that
// names one of its rows (a row fails for any value below its minimum).
LONG CheckPrerequisites() {
    if (FailingRequirement(KIND_DIRECTX, app.RequiredDirectX, -1)) MeasuredDirectXVersion();
    return ComparePrerequisites(IsWindowsNT());
}

// The setup messages about administrator rights and an NT system stand
// alone; the one about a component names it.
void ReportPrerequisiteFailure(LONG result) {
    if (result < NEEDS_ADMINISTRATOR || result > NEEDS_DOTNET) return;
    if (result == NEEDS_ADMINISTRATOR || result == NEEDS_NT) {
        MessageBoxArgs(0, app.windowCaption, MessageOrEmpty(app.messagesA, result == NEEDS_ADMINISTRATOR ? SETUP_NEEDS_ADMINISTRATOR : SETUP_NEEDS_NT), 0,
                       MB_ICONWARNING);
        return;
    }
    const char* name = FailedComponentName(result);
    MessageBoxArgs(0, app.windowCaption, MessageOrEmpty(app.messagesA, SETUP_NEEDS_COMPONENT), name ? name : "",
                   MB_ICONWARNING);
}
