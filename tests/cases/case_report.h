// A table of cases runs the same on the host (GoogleTest) and under Wine (a
// plain console program): each side passes its own way to report a failure.
#ifndef QM_TESTS_CASE_REPORT_H
#define QM_TESTS_CASE_REPORT_H

#include <stdio.h>
#include <string.h>

typedef void (*CaseFailure)(const char* group, int index, const char* detail);

struct CaseRun {
    CaseFailure fail;
    int failures;
    void Check(bool ok, const char* group, int index, const char* detail) {
        if (ok) return;
        ++failures;
        fail(group, index, detail);
    }
    void Same(const char* got, const char* want, const char* group, int index) {
        char detail[512];
        snprintf(detail, sizeof detail, "got [%s] want [%s]", got ? got : "(null)",
                 want ? want : "(null)");
        bool ok = (!got && !want) || (got && want && strcmp(got, want) == 0);
        Check(ok, group, index, detail);
    }
    void SameNumber(long got, long want, const char* group, int index) {
        char detail[128];
        snprintf(detail, sizeof detail, "got %ld want %ld", got, want);
        Check(got == want, group, index, detail);
    }
};

#endif
