// The prerequisite check after the setup script is read, and the message
// that tells the user which requirement the machine does not meet.
#include "state/app_state.h"
#include "state/message_tables.h"
#include "system/access.h"
#include "system/prerequisites.h"
#include "util/messages.h"

void MeasureSystem() {
    app.IEVersionCode = GetIEVersionCode();
    app.DirectXVersion = GetDirectXVersion();
    app.AccessVersionCode = GetAccessVersionCode();
    app.DotNetVersionCode = GetDotNetVersionCode();
    IsUserAdministrator(&app.IsAdministrator);
    app.WindowsVersionCode = GetWindowsVersionCode();
}

LONG CheckPrerequisites() { return ComparePrerequisites(IsWindowsNT()); }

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
