// The prerequisite check after the setup script is read, and the message
// that tells the user which requirement the machine does not meet.
#include "startup/app_state.h"
#include "startup/message_tables.h"
#include "system/prerequisites.h"
#include "util/messages.h"

LONG CheckPrerequisites() { return ComparePrerequisites(IsWindowsNT()); }

void ReportPrerequisiteFailure(LONG result) {
    // Setup messages: 11 administrator rights, 12 an NT system, 13 the named
    // component.
    int message = result == NEEDS_ADMINISTRATOR ? 11 : result == NEEDS_NT ? 12 : 13;
    if (result < NEEDS_ADMINISTRATOR || result > NEEDS_DOTNET) return;
    const char* name = FailedComponentName(result);
    MessageBoxArgs(0, app.windowCaption, MessageOrEmpty(app.messagesA, message),
                   message == 13 ? (name ? name : "") : 0, MB_ICONWARNING);
}
