// The Win32 types the shared code names. On Windows they come from the system
// headers; on the Linux host (builder, host tests, fuzzers) a few plain
// stand-ins let the same structures and portable functions compile.
#ifndef QM_UTIL_PLATFORM_H
#define QM_UTIL_PLATFORM_H

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <stdint.h>
#include <stddef.h>
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
typedef uint32_t COLORREF;
typedef void* HANDLE;
typedef void* HMODULE;
typedef void* HINSTANCE;
typedef void* HWND;
typedef void* HFONT;
typedef void* HBRUSH;
typedef void* HPEN;
typedef void* HICON;
typedef void* HPALETTE;
typedef void* HBITMAP;
typedef void* HKEY;
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#endif

// Calling convention of callbacks the system calls (array comparators).
#ifdef _WIN32
#define QM_CALLBACK __stdcall
#else
#define QM_CALLBACK
#endif

#endif
