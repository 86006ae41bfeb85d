// The file phase of the install worker: the package's file groups copied to
// their folders, and the folder chain that the other phases share.
#ifndef QM_INSTALL_FILE_COPY_H
#define QM_INSTALL_FILE_COPY_H

#include "util/platform.h"

struct ProgramView;

// Copies every file group whose component is enabled, reading the package
// through the program's window. False when the installation must stop: a No
// or Cancel answer, a failed folder chain, a cancellation, or a file table
// that does not fit the program.
bool CopyPackageFiles(ProgramView& view);

// Whether every group and entry of the file table can be read and every
// entry name can exist on Windows; a package that fails is damaged.
bool FileTableIsSound(ProgramView& view);

// Creates folder and every missing parent, recording each created level in
// the installation log (the last level always, unless it is a known folder).
// 0 to go on, or the error code when the user chose to stop.
DWORD CreateFolderChain(const char* folder, HANDLE logFile, HWND owner);

#endif
