// The dialog templates of both wizard sets, the uninstaller's dialog and the
// small dialogs travel in the program as one zlib stream (built from the
// dialog resources by scripts/pack_dialogs.py); they are unpacked once, on
// the first dialog, and created from memory.
#ifndef QM_UI_DIALOG_BUNDLE_H
#define QM_UI_DIALOG_BUNDLE_H

#include "util/platform.h"

extern const unsigned char kPackedDialogs[];
extern const unsigned kPackedDialogsSize;
extern unsigned char gDialogTemplates[];
extern const unsigned kDialogTemplatesSize;

// The template of dialog id, or null when the program has none.
const DLGTEMPLATE* DialogTemplate(int id);
// CreateDialogParamA and DialogBoxParamA for a dialog of the bundle; a
// missing template fails as a missing resource would (null, -1).
HWND CreateBundledDialog(int id, HWND parent, DLGPROC procedure, LPARAM parameter);
INT_PTR BundledDialogBox(int id, HWND owner, DLGPROC procedure, LPARAM parameter);

#endif
