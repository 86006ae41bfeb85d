// The initialisation stages 0 to 7 and the shutdown sequence.
#ifndef QM_STARTUP_STAGES_H
#define QM_STARTUP_STAGES_H

// Runs stage n; on failure it has shown its own message box.
bool RunStage(int n);
// The rich edit library of the licence and readme pages, bound once; false
// after its error box.
bool LoadRichEditLibrary();
// Releases everything in its fixed order; called once, before ExitProcess.
void Shutdown();
// Stage 1's colour-specification rule lives with the wizard's colours.
#include "ui/colors.h"

#endif
