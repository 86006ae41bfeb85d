// Calling exported functions of the script's libraries: component
// registration entry points and plain functions with string arguments.
#include "install/launch.h"

#include <ole2.h>

#include "util/heap.h"
#include "util/messages.h"
#include "util/text.h"

// Calls fn with count (0 to 2) string arguments pushed the cdecl way and puts
// the stack pointer back from the frame afterwards, so a function that pops
// its own arguments (stdcall) leaves the stack as sound as a cdecl one.
extern "C" DWORD CallKeepingStack(FARPROC fn, DWORD count, const char* argument1,
                                  const char* argument2);
__asm__(
    ".text\n"
    ".globl _CallKeepingStack\n"
    "_CallKeepingStack:\n"
    "    pushl %ebp\n"
    "    movl %esp, %ebp\n"
    "    movl 12(%ebp), %ecx\n"
    "    cmpl $2, %ecx\n"
    "    jb 1f\n"
    "    pushl 20(%ebp)\n"
    "1:  cmpl $1, %ecx\n"
    "    jb 2f\n"
    "    pushl 16(%ebp)\n"
    "2:  call *8(%ebp)\n"
    "    movl %ebp, %esp\n"
    "    popl %ebp\n"
    "    ret\n");

static const char* const kRegistrationNames[] = {"DllRegisterServer", "DllUnregisterServer",
                                                 "TLBRegister", "TLBUnregister"};

static bool IsRegistrationName(const char* function) {
    for (const char* name : kRegistrationNames)
        if (lstrcmpA(function, name) == 0) return true;
    return false;
}

// Registration entry points expect OLE on the calling thread; their HRESULT is
// not looked at.
static void CallUnderOle(FARPROC fn) {
    HRESULT started = OleInitialize(0);
    if (started != S_OK && started != S_FALSE) return;
    CallKeepingStack(fn, 0, 0, 0);
    OleUninitialize();
}

static DWORD CallWithArguments(FARPROC fn, const char* argument1, const char* argument2) {
    if (!argument1 || !*argument1) return CallKeepingStack(fn, 0, 0, 0);
    if (!argument2 || !*argument2) return CallKeepingStack(fn, 1, argument1, 0);
    return CallKeepingStack(fn, 2, argument1, argument2);
}

// Shown on every call that names an error value, also in silent runs.
static bool ReportResult(DWORD result, DWORD errorValue) {
    bool failed = result == errorValue;
    char text[32];
    wsprintfA(text, failed ? "%u (error)" : "%u (success)", result);
    AskOrAnswer(0, text, "dll function returned", MB_OK);
    return !failed;
}

bool CallLibraryFunction(const char* library, const char* function, const char* argument1,
                         const char* argument2, bool once, const char* errorValue, int* position,
                         StringList list) {
    HMODULE module = LoadLibraryA(library);
    if (!module) return true;
    FARPROC fn = GetProcAddress(module, function);
    if (!fn) {
        FreeLibrary(module);
        return true;
    }
    bool result = true;
    if (IsRegistrationName(function)) {
        CallUnderOle(fn);
    } else if (errorValue && *errorValue) {
        // Read before the call: the texts may belong to the caller's field list.
        DWORD expected = (DWORD)ReadNumber(errorValue);
        result = ReportResult(CallWithArguments(fn, argument1, argument2), expected);
    } else {
        CallWithArguments(fn, argument1, argument2);
    }
    RemoveRunOnceEntry(once, position, list);
    FreeLibrary(module);
    return result;
}
