// The rules that turn raw facts about the machine (version numbers, registry
// texts, file versions) into the measured codes. Pure logic, shared with the
// host so the tables can be tested without Windows.
#ifndef QM_SYSTEM_VERSION_RULES_H
#define QM_SYSTEM_VERSION_RULES_H

#include "util/platform.h"

// WindowsVersionCode values.
enum {
    WINDOWS_UNKNOWN = 0,
    WINDOWS_95 = 1,
    WINDOWS_95_OSR2 = 2,
    WINDOWS_NT4 = 3,  // NT 3.51 and NT 4
    WINDOWS_98 = 4,
    WINDOWS_98_SE = 5,
    WINDOWS_ME = 6,
    WINDOWS_2000 = 7,
    WINDOWS_XP = 8,
    WINDOWS_2003 = 9,
    WINDOWS_LATER_NT = 10,  // any NT system newer than Server 2003
};

// Platform ids as GetVersionExA reports them.
enum { PLATFORM_9X = 1, PLATFORM_NT = 2 };

// servicePack is the service-pack text (may be null).
LONG WindowsCodeFromVersion(DWORD platform, DWORD major, DWORD minor, const char* servicePack);

// Internet Explorer: fine codes from the three registry sources, in the order
// they are consulted, and the public code a fine code stands for.
LONG IEFineCodeFromVersionText(const char* version);
LONG IEFineCodeFromBuild(LONG build);
LONG IEFineCodeFromIVer(LONG iver);
LONG IEPublicCode(LONG fineCode);

// DirectX 8.1 is told from 8.0 only by the runtime's registry version text.
bool DirectXVersionTextIs81(const char* version);

// Access: the code of a file version (0 when no known release has it).
LONG AccessCodeFromFileVersion(DWORD mostSignificant, DWORD leastSignificant);

// .NET Framework codes.
enum {
    DOTNET_NONE = 0,
    DOTNET_10 = 1,    // 2 to 4: 1.0 with service pack 1 to 3
    DOTNET_11 = 5,
    DOTNET_11_SP1 = 6,
    DOTNET_20 = 7,
    DOTNET_20_SP1 = 8,
};
// 1.0's code from its installed-component version text ("1,0,3705,2").
LONG DotNet10Code(const char* version);
// The code of a release recorded with an "Install" and an "SP" number;
// serviced releases carry service pack 1 or later.
LONG DotNetReleaseCode(LONG baseCode, DWORD install, DWORD servicePack);

#endif
