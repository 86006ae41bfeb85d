// A library that tells its version only through its version resource
// (8.0.0.4122, a release the Access measurement knows).
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI VersionedMarker() { return 4122; }
