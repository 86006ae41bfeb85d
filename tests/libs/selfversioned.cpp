// A library whose DllGetVersion (5.6, build 7) disagrees with its version
// resource (1.2.3.4), so a test can tell which of the two was read.
#include <windows.h>

struct LibraryVersion {
    DWORD size, major, minor, build, platform;
};

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetVersion(LibraryVersion* version) {
    if (!version || version->size != sizeof(LibraryVersion)) return E_INVALIDARG;
    version->major = 5;
    version->minor = 6;
    version->build = 7;
    version->platform = 1;
    return S_OK;
}
