// Host run of the shared helper and start-up cases.
#include <gtest/gtest.h>

#include "cases/startup_cases.h"
#include "cases/util_cases.h"

static void Fail(const char* group, int index, const char* detail) {
    ADD_FAILURE() << group << " case " << index << ": " << detail;
}

TEST(Util, Numbers) { CaseRun run{Fail, 0}; RunNumberCases(run); }
TEST(Util, Search) { CaseRun run{Fail, 0}; RunSearchCases(run); }
TEST(Util, Builders) { CaseRun run{Fail, 0}; RunBuilderCases(run); }
TEST(Util, Paths) { CaseRun run{Fail, 0}; RunPathCases(run); }
TEST(Util, Fields) { CaseRun run{Fail, 0}; RunFieldCases(run); }
TEST(Util, Lists) { CaseRun run{Fail, 0}; RunListCases(run); }
TEST(Util, Heap) { CaseRun run{Fail, 0}; RunHeapCases(run); }
TEST(Startup, CommandLine) { CaseRun run{Fail, 0}; RunCommandLineCases(run); }
TEST(Startup, RunOptions) { CaseRun run{Fail, 0}; RunOptionCases(run); }
TEST(Startup, LogPath) { CaseRun run{Fail, 0}; RunLogPathCases(run); }
