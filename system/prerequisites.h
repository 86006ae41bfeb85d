// Measurements of the machine, the comparison with the product's
// requirements, and file versions.
#ifndef QM_SYSTEM_PREREQUISITES_H
#define QM_SYSTEM_PREREQUISITES_H

#include "system/requirements.h"
#include "system/version_rules.h"

#ifdef _WIN32
// Computed afresh on every call.
LONG GetWindowsVersionCode();
// Also caches the answer in IsNT.
bool IsWindowsNT();
// 95 and 95 OSR2 alike.
bool IsWindows95();
// Each 0 when nothing is found; they never fail otherwise.
LONG GetIEVersionCode();
LONG GetDirectXVersion();
LONG GetAccessVersionCode();
// Where Access's setup records the program's path (its version and its folder).
extern const char kAccessPathKey[];
LONG GetDotNetVersionCode();

// Takes the measurements of stage 0 into the application state, in their
// fixed order (the Windows version last). DirectX is not among them: it is
// measured on its first read, and every later read gets the same number.
void MeasureSystem();
LONG MeasuredDirectXVersion();

// 0 when every requirement is met; fills the display-name slot of a failure.
LONG CheckPrerequisites();
// Shows the message of a non-zero result: no owner, the setup caption and
// the warning icon.
void ReportPrerequisiteFailure(LONG result);

// File versions as two words: major << 16 | minor and build << 16 | revision.
// binaryTest asks that the file be a 32- or 64-bit Windows program.
// DllGetVersion of a library takes precedence over its version resource.
bool GetFileVersion(const char* path, DWORD* mostSignificant, DWORD* leastSignificant,
                    bool binaryTest);
// "%u.%u.%u.%u" into text (at least FILE_VERSION_TEXT_SIZE characters);
// empty text on failure.
enum { FILE_VERSION_TEXT_SIZE = 24 };
bool FormatFileVersion(const char* path, char* text, bool binaryTest);
// The file version of the fixed block of the version resource.
bool ReadVersionResource(const char* path, DWORD* mostSignificant, DWORD* leastSignificant,
                         bool binaryTest);
#endif

#endif
