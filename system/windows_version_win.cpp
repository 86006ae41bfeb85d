// What Windows this is: the version code, and the two family tests that the
// security and folder code ask before using NT-only services.
#include "state/app_state.h"
#include "system/prerequisites.h"

// The extended record first; systems before NT 4 SP6 know only the plain one.
LONG GetWindowsVersionCode() {
    OSVERSIONINFOEXA version = {};
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    if (!GetVersionExA((OSVERSIONINFOA*)&version)) {
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionExA((OSVERSIONINFOA*)&version)) return WINDOWS_UNKNOWN;
    }
    version.szCSDVersion[sizeof version.szCSDVersion - 1] = 0;
    return WindowsCodeFromVersion(version.dwPlatformId, version.dwMajorVersion,
                                  version.dwMinorVersion, version.szCSDVersion);
}

static bool PlainVersion(OSVERSIONINFOA* version) {
    *version = {};
    version->dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    return GetVersionExA(version) != FALSE;
}

bool IsWindowsNT() {
    OSVERSIONINFOA version;
    app.IsNT = PlainVersion(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    return app.IsNT != 0;
}

bool IsWindows95() {
    OSVERSIONINFOA version;
    return PlainVersion(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
           version.dwMajorVersion == 4 && version.dwMinorVersion == 0;
}
