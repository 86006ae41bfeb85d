// Host run of the version rules, requirement rows and placeholder cases.
#include <gtest/gtest.h>

#include "cases/system_cases.h"

static void Fail(const char* group, int index, const char* detail) {
    ADD_FAILURE() << group << " case " << index << ": " << detail;
}

TEST(System, WindowsCodes) { CaseRun run{Fail, 0}; RunWindowsCodeCases(run); }
TEST(System, InternetExplorer) { CaseRun run{Fail, 0}; RunIECases(run); }
TEST(System, Components) { CaseRun run{Fail, 0}; RunComponentCases(run); }
TEST(System, Requirements) { CaseRun run{Fail, 0}; RunRequirementCases(run); }
TEST(System, PlaceholderTable) { CaseRun run{Fail, 0}; RunPlaceholderTableCases(run); }
TEST(System, Expansion) { CaseRun run{Fail, 0}; RunExpansionCases(run); }
