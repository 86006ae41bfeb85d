// Dialogs created from the unpacked template bundle.
#include "ui/dialog_bundle.h"

#include "package/decompress.h"
#include "state/app_state.h"

// Set once the bundle has been unpacked. A failed or short unpack leaves it false, so the next
// call tries again.
static bool unpacked;

const DLGTEMPLATE* DialogTemplate(int id) {
    if (!unpacked) {
        LONG size = Decompress(kPackedDialogs, kPackedDialogsSize, gDialogTemplates,
                               kDialogTemplatesSize, 0, 0);
        // Only a result of exactly the unpacked size counts; anything else returns null, the same
        // as an unknown id.
        if (size != (LONG)kDialogTemplatesSize) return 0;
        unpacked = true;
    }
    // Records of [id][size][template]; the bundle ends with id 0.
    for (const BYTE* p = gDialogTemplates; p + 4 <= gDialogTemplates + kDialogTemplatesSize;) {
        // Id and size are read byte by byte as little-endian words, so records need no alignment.
        // Size counts only the template after the 4-byte header.
        WORD recordId = p[0] | p[1] << 8, size = p[2] | p[3] << 8;
        if (!recordId) break;
        if (recordId == id) return (const DLGTEMPLATE*)(p + 4);
        p += 4 + size;
    }
    return 0;
}

HWND CreateBundledDialog(int id, HWND parent, DLGPROC procedure, LPARAM parameter) {
    const DLGTEMPLATE* t = DialogTemplate(id);
    return t ? CreateDialogIndirectParamA(app.instance, t, parent, procedure, parameter) : 0;
}

INT_PTR BundledDialogBox(int id, HWND owner, DLGPROC procedure, LPARAM parameter) {
    const DLGTEMPLATE* t = DialogTemplate(id);
    return t ? DialogBoxIndirectParamA(app.instance, t, owner, procedure, parameter) : -1;
}
