// Host run of the installation engine's text-form cases.
#include <gtest/gtest.h>

#include "cases/install_text_cases.h"

// Turns a case failure into a gtest failure naming its group and index; ADD_FAILURE is non-fatal,
// so the test keeps going.
static void Fail(const char* group, int index, const char* detail) {
    ADD_FAILURE() << group << " case " << index << ": " << detail;
}

// Each test runs one group of shared cases with Fail as its reporter.
TEST(InstallText, LogLines) { CaseRun run{Fail, 0}; RunLogLineCases(run); }
TEST(InstallText, Appearance) { CaseRun run{Fail, 0}; RunAppearanceCases(run); }
TEST(InstallText, RegistryData) { CaseRun run{Fail, 0}; RunRegistryDataCases(run); }
TEST(InstallText, RegistryEntries) { CaseRun run{Fail, 0}; RunRegistryEntryCases(run); }
TEST(InstallText, RootNames) { CaseRun run{Fail, 0}; RunRootNameCases(run); }
TEST(InstallText, ShortNames) { CaseRun run{Fail, 0}; RunShortNameCases(run); }
TEST(InstallText, RenameSection) { CaseRun run{Fail, 0}; RunRenameSectionCases(run); }
TEST(InstallText, LineIndex) { CaseRun run{Fail, 0}; RunLineIndexCases(run); }
