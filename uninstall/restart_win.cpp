// The restart request, for setup and uninstall mode alike: the shutdown
// privilege on the NT family, then ExitWindowsEx, and the system's shutdown
// program when that is refused.
#include "uninstall/uninstall.h"

#include "util/platform.h"

#include <shellapi.h>

#include "system/prerequisites.h"

// Reason: major application, minor installation.
enum : DWORD { RESTART_REASON = 0x40002 };

static bool EnableShutdownPrivilege() {
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    TOKEN_PRIVILEGES privileges = {};
    bool held = LookupPrivilegeValueA(0, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
    if (held) {
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        AdjustTokenPrivileges(token, FALSE, &privileges, 0, 0, 0);
        held = GetLastError() == ERROR_SUCCESS;
    }
    CloseHandle(token);
    return held;
}

bool RestartSystem(bool force) {
    if (IsWindowsNT() && !EnableShutdownPrivilege()) return false;
    if (ExitWindowsEx(EWX_REBOOT | (force ? EWX_FORCE : 0), RESTART_REASON)) return true;
    return (INT_PTR)ShellExecuteA(0, 0, "shutdown.exe", "-r -t 00", 0, SW_SHOW) > 32;
}
