// Replacing and deleting files at the next restart.
#ifndef QM_INSTALL_RESTART_FILES_H
#define QM_INSTALL_RESTART_FILES_H

// Arranges that source replaces target at the next restart, or that source is
// deleted when target is null.
void ReplaceAtRestart(const char* source, const char* target);

#endif
