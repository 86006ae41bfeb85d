// The file phase of the install worker: the package's file groups copied to
// their folders, and the folder chain that the other phases share.
#ifndef QM_INSTALL_FILE_COPY_H
#define QM_INSTALL_FILE_COPY_H

#include "util/platform.h"

// The program's own file, mapped read-only: the file table is read and the
// files are written straight from here, never from a copy on disk.
struct MappedProgram {
    const BYTE* view;
    DWORD size;          // bytes of the file, all mapped
    DWORD packageStart;  // where the package header begins
};

// Copies every file group whose component is enabled. False when the
// installation must stop: a No or Cancel answer, a failed folder chain, a
// cancellation, or a file table that does not fit the program.
bool CopyPackageFiles(const MappedProgram& program);

// Creates folder and every missing parent, recording each created level in
// the installation log (the last level always, unless it is a known folder).
// 0 to go on, or the error code when the user chose to stop.
DWORD CreateFolderChain(const char* folder, HANDLE logFile, HWND owner);

#endif
