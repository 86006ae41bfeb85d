// Shell shortcuts (.lnk files) made through the shell's link object.
#ifndef QM_INSTALL_SHORTCUT_H
#define QM_INSTALL_SHORTCUT_H

#include "util/platform.h"

// True when the .lnk file was saved. The calling thread has OLE initialised
// and the shortcut's folder exists. A show command of 0, a hot key whose low
// 16 bits are 0 and an empty icon file keep the link object's defaults; null
// arguments leave them unset, "" clears them.
bool CreateShortcut(const char* shortcutFile, const char* target, const char* arguments,
                    const char* folder, const char* iconFile, int iconIndex, int showCommand,
                    DWORD hotKey);

#endif
