// Host run of the file table cases.
#include <gtest/gtest.h>

#include "cases/file_table_cases.h"

static void Fail(const char* group, int index, const char* detail) {
    ADD_FAILURE() << group << " case " << index << ": " << detail;
}

TEST(FileTable, RoundTrip) { CaseRun run{Fail, 0}; RunFileTableRoundTrip(run); }
TEST(FileTable, RefusesWhatLiesOutside) { CaseRun run{Fail, 0}; RunFileTableRefusals(run); }
