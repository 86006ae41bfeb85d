// The colour-specification rule shared by stage 1, the frame and the pages.
#include "ui/colors.h"

#include "state/app_state.h"

unsigned long ResolveColorSpec(unsigned long spec) {
    if (spec & COLOR_SPEC_WINDOW) return GetSysColor(COLOR_WINDOW);
    if (spec & COLOR_SPEC_BTNFACE) return GetSysColor(COLOR_BTNFACE);
    return spec;
}
