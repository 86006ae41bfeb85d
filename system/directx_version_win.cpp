// The DirectX version, probed by loading the runtime and asking for ever newer
// interfaces: each release added interfaces, so the first one missing tells
// which release is installed. Everything obtained is released again; the
// probe's findings go to the debugger output.
#include <ddraw.h>
#include <objbase.h>

#include "system/registry_ops.h"
#include "system/prerequisites.h"
#include "util/heap.h"

// Probe climbs a fixed ladder: DirectDraw must load and create, then it is tested for DirectDraw2,
// DirectInput, two newer surface interfaces, DirectMusic, DirectDrawCreateEx and the Direct3D
// libraries, and the first step that fails fixes the returned code. The DirectXProbe record
// carries the library, the DirectDraw object and the primary surface out of Probe, so
// GetDirectXVersion releases them in one place whichever step returned. Probe answers 0 when
// DirectDraw cannot be loaded or created.
static const GUID kDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
static const GUID kSurface3 = {0xDA044E00, 0x69B2, 0x11D0, {0xA1, 0xD5, 0x00, 0xAA, 0x00, 0xB8, 0xDF, 0xBB}};
static const GUID kSurface4 = {0x0B2B8630, 0xAD35, 0x11D0, {0x8E, 0xA6, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};
static const GUID kMusicClass = {0x636B9F10, 0x0C7D, 0x11D1, {0x95, 0xB2, 0x00, 0x20, 0xAF, 0xDC, 0x74, 0x21}};
static const GUID kMusicInterface = {0x6536115A, 0x7B2D, 0x11D2, {0xBA, 0x18, 0x00, 0x00, 0xF8, 0x75, 0xAC, 0x12}};
static const GUID kDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

typedef HRESULT(WINAPI* DirectDrawCreateFn)(GUID*, IDirectDraw**, IUnknown*);
typedef HRESULT(WINAPI* DirectDrawCreateExFn)(GUID*, void**, REFIID, IUnknown*);

template <typename Fn>
static Fn Bound(HMODULE library, const char* name) {
    return (Fn)(void*)GetProcAddress(library, name);
}

struct DirectXProbe {
    HMODULE drawLibrary;
    IDirectDraw* draw;
    IDirectDrawSurface* surface;
};

// Writes text to the debugger output and passes the version through, so a failing step can return
// in one expression.
static LONG Finding(LONG version, const char* text) {
    OutputDebugStringA(text);
    return version;
}

// Only presence is tested: an obtained interface is released at once, and a success with a null
// pointer counts as absent.
static bool Offers(IUnknown* object, const GUID& interfaceId) {
    void* offered = 0;
    if (FAILED(object->QueryInterface(interfaceId, &offered)) || !offered) return false;
    ((IUnknown*)offered)->Release();
    return true;
}

// 0 when DirectInput is there, else the version that stands.
static LONG ProbeInput() {
    HMODULE input = LoadLibraryA("DINPUT.DLL");
    if (!input) return Finding(0x200, "Couldn't LoadLibrary DInput\r\n");
    bool found = GetProcAddress(input, "DirectInputCreateA") != 0;
    FreeLibrary(input);
    return found ? 0 : Finding(0x200, "Couldn't GetProcAddress DInputCreate\r\n");
}

static bool HasDirectMusic() {
    // COM is uninitialised only when this call succeeded; a thread already set to another
    // apartment model fails here and keeps its state.
    HRESULT initialised = CoInitialize(0);
    IUnknown* music = 0;
    HRESULT created = CoCreateInstance(kMusicClass, 0, CLSCTX_INPROC_SERVER, kMusicInterface,
                                       (void**)&music);
    if (SUCCEEDED(created) && music) music->Release();
    if (SUCCEEDED(initialised)) CoUninitialize();
    return SUCCEEDED(created) && music;
}

static bool HasDirectDraw7(HMODULE drawLibrary) {
    DirectDrawCreateExFn create = Bound<DirectDrawCreateExFn>(drawLibrary, "DirectDrawCreateEx");
    IUnknown* draw7 = 0;
    if (!create || FAILED(create(0, (void**)&draw7, kDirectDraw7, 0)) || !draw7) return false;
    draw7->Release();
    return true;
}

static bool LibraryLoads(const char* name) {
    HMODULE library = LoadLibraryA(name);
    if (library) FreeLibrary(library);
    return library != 0;
}

// 8.1 left the Direct3D 8 library as it was; only its version text tells.
static LONG Direct3DVersion() {
    // No D3D8.DLL gives 0x700 and a loadable D3D9.DLL gives 0x900 before the registry is read;
    // only between those does the version text choose between 0x801 and 0x800.
    if (!LibraryLoads("D3D8.DLL")) return 0x700;
    if (LibraryLoads("D3D9.DLL")) return 0x900;
    DWORD type = 0;
    char* text = ReadRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", "Version", &type);
    bool is81 = text && (type == REG_SZ || type == REG_EXPAND_SZ) && DirectXVersionTextIs81(text);
    MemRelease(text);
    return is81 ? 0x801 : 0x800;
}

static LONG ProbeSurfaces(DirectXProbe& probe) {
    // Normal cooperation needs no window; failing here or at surface creation gives 0x301.
    if (FAILED(probe.draw->SetCooperativeLevel(0, DDSCL_NORMAL)))
        return Finding(0x301, "Couldn't Set coop level\r\n");
    DDSURFACEDESC description = {};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (FAILED(probe.draw->CreateSurface(&description, &probe.surface, 0)) || !probe.surface)
        return Finding(0x301, "Couldn't CreateSurface\r\n");
    // A surface without the older interface gives 0x300, one with it but without the newer gives
    // 0x500; 0 means both were offered and the probe goes on.
    if (!Offers(probe.surface, kSurface3)) return 0x300;
    if (!Offers(probe.surface, kSurface4)) return 0x500;
    return 0;
}

static LONG Probe(DirectXProbe& probe) {
    probe.drawLibrary = LoadLibraryA("DDRAW.DLL");
    if (!probe.drawLibrary) return 0;
    DirectDrawCreateFn create = Bound<DirectDrawCreateFn>(probe.drawLibrary, "DirectDrawCreate");
    if (!create) return Finding(0, "Couldn't LoadLibrary DDraw\r\n");
    if (FAILED(create(0, &probe.draw, 0)) || !probe.draw) return Finding(0, "Couldn't create DDraw\r\n");
    if (!Offers(probe.draw, kDirectDraw2)) return Finding(0x100, "Couldn't QI DDraw2\r\n");
    // DirectInput is tested before the surfaces, so its absence returns 0x200 even when the
    // surfaces would say more.
    LONG version = ProbeInput();
    if (!version) version = ProbeSurfaces(probe);
    if (version) return version;
    // From here no DirectMusic gives 0x600, no DirectDrawCreateEx object gives 0x601, otherwise
    // Direct3DVersion decides.
    if (!HasDirectMusic()) return Finding(0x600, "Couldn't create CLSID_DirectMusic\r\n");
    if (!HasDirectDraw7(probe.drawLibrary)) return 0x601;
    return Direct3DVersion();
}

LONG GetDirectXVersion() {
    DirectXProbe probe = {};
    LONG version = Probe(probe);
    // Surface, then DirectDraw object, then library: the objects' code lives in the library, so it
    // is unloaded last.
    if (probe.surface) probe.surface->Release();
    if (probe.draw) probe.draw->Release();
    if (probe.drawLibrary) FreeLibrary(probe.drawLibrary);
    return version;
}
