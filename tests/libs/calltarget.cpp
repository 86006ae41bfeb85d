// A library the library-call tests load. Every export appends one line to the
// file named by QM_CALL_LOG: its name, the arguments it saw and, for the
// registration entry points, whether OLE was already initialised on the
// calling thread. Return values are chosen so tests can tell the calls apart.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Record(const char* line) {
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA("QM_CALL_LOG", path, sizeof path)) return;
    HANDLE log = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (log == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(log, line, lstrlenA(line), &written, NULL);
    WriteFile(log, "\n", 1, &written, NULL);
    CloseHandle(log);
}

// An apartment that already exists answers S_FALSE; balanced either way.
const char* OleState() {
    HRESULT hr = CoInitializeEx(NULL, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr == S_FALSE ? "ole" : hr == S_OK ? "no-ole" : "ole-other-mode";
}

void RecordRegistration(const char* name) {
    char line[128];
    snprintf(line, sizeof line, "%s %s", name, OleState());
    Record(line);
}

}  // namespace

extern "C" {

__declspec(dllexport) DWORD __cdecl NoArguments() {
    Record("NoArguments()");
    return 10;
}

// The number its argument names (strtoul, base 0; "-1" wraps).
__declspec(dllexport) DWORD __cdecl ReturnNumber(const char* text) {
    char line[300];
    snprintf(line, sizeof line, "ReturnNumber(%s)", text);
    Record(line);
    return (DWORD)strtoul(text, NULL, 0);
}

__declspec(dllexport) DWORD __cdecl TwoArguments(const char* first, const char* second) {
    char line[600];
    snprintf(line, sizeof line, "TwoArguments(%s,%s)", first, second);
    Record(line);
    return 2;
}

// Pops its own arguments: the caller must still find its stack intact.
__declspec(dllexport) DWORD __stdcall PopsArguments(const char* first, const char* second) {
    char line[600];
    snprintf(line, sizeof line, "PopsArguments(%s,%s)", first, second);
    Record(line);
    return 22;
}

// Registration entry points fail on purpose: their result must not matter.
__declspec(dllexport) HRESULT __stdcall DllRegisterServer() {
    RecordRegistration("DllRegisterServer");
    return E_FAIL;
}
__declspec(dllexport) HRESULT __stdcall DllUnregisterServer() {
    RecordRegistration("DllUnregisterServer");
    return E_FAIL;
}
__declspec(dllexport) HRESULT __stdcall TLBRegister() {
    RecordRegistration("TLBRegister");
    return S_OK;
}
__declspec(dllexport) HRESULT __stdcall TLBUnregister() {
    RecordRegistration("TLBUnregister");
    return S_OK;
}

// Same letters as a registration name in another case: an ordinary function.
__declspec(dllexport) DWORD __cdecl dllregisterserver() {
    RecordRegistration("dllregisterserver");
    return 0;
}

}  // extern "C"
