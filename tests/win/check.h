// A minimal check harness for the Windows-side test programs run under Wine:
// failures are printed and counted; the exit code is the number of failures.
#ifndef QM_TESTS_WIN_CHECK_H
#define QM_TESTS_WIN_CHECK_H

#include <stdio.h>

#include "cases/case_report.h"

inline void PrintFailure(const char* group, int index, const char* detail) {
    printf("FAIL %s case %d: %s\n", group, index, detail);
    fflush(stdout);
}

inline int Finish(CaseRun& run, const char* name) {
    printf("%s: %d failure(s)\n", name, run.failures);
    return run.failures ? 1 : 0;
}

#endif
