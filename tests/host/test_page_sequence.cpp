// The wizard's page order: Next and Back over enabled pages, and whose page
// actions run when a page is left or when the wizard has ended.
#include <gtest/gtest.h>

#include "ui/page_sequence.h"

namespace {

// Page flags 0..11 written as twelve characters, '1' for an enabled page.
struct Flags {
    bool enabled[12];
    explicit Flags(const char* pattern) {
        for (int i = 0; i < 12; ++i) enabled[i] = pattern[i] == '1';
    }
};

// The example product: every page but 4, 5 and 7.
const char kAll[] = "111100101111";
// Only the language, destination and ready pages.
const char kGaps[] = "100000100100";
// Nothing before the destination page, nothing after the installing page.
const char kMiddle[] = "000000101110";

struct StepCase {
    const char* pages;
    int from;
    int next;      // NextEnabledPage
    int previous;  // PreviousEnabledPage
};

const StepCase kStepCases[] = {
    // start (-1): the first enabled page
    {kAll, -1, 0, -1},
    {kMiddle, -1, 6, -1},
    {"000000000000", -1, 12, -1},
    // disabled pages are skipped both ways
    {kAll, 3, 6, 2},
    {kAll, 6, 8, 3},
    {kGaps, 0, 6, -1},
    {kGaps, 6, 9, 0},
    {kGaps, 9, 12, 6},
    {kMiddle, 6, 8, -1},
    // past the last enabled page, never beyond 12
    {kAll, 11, 12, 10},
    {kMiddle, 10, 12, 9},
    {kAll, 12, 12, 11},
};

TEST(PageSequence, NextAndBackSkipDisabledPages) {
    for (const StepCase& c : kStepCases) {
        Flags f(c.pages);
        SCOPED_TRACE(::testing::Message() << c.pages << " from " << c.from);
        EXPECT_EQ(c.next, NextEnabledPage(f.enabled, c.from));
        EXPECT_EQ(c.previous, PreviousEnabledPage(f.enabled, c.from));
    }
}

struct RangeCase {
    int a, b;  // (left, next) or (exitPage, unused)
    bool runs;
    int first, last;
};

TEST(PageSequence, ActionsOfThePageLeftAndTheSkippedOnes) {
    const RangeCase cases[] = {
        {3, 6, true, 3, 5},   // readme to destination: 3, then 4 and 5
        {6, 8, true, 6, 7},   // destination to Start Menu: 6, then 7
        {0, 1, true, 0, 0},   // neighbours: the page left alone
        {0, 6, true, 0, 5},
        {9, 12, false, 0, 0},  // no page follows: the actions wait for the end
        {-1, 0, false, 0, 0},  // the first page is not left
    };
    for (const RangeCase& c : cases) {
        int first = -7, last = -7;
        SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
        EXPECT_EQ(c.runs, PagesLeftWithNext(c.a, c.b, &first, &last));
        if (c.runs) {
            EXPECT_EQ(c.first, first);
            EXPECT_EQ(c.last, last);
        }
    }
}

TEST(PageSequence, ActionsAfterTheWizardFromTheExitPage) {
    const RangeCase cases[] = {
        {-1, 0, false, 0, 0},  // cancelled: none
        {12, 0, true, 11, 11},  // closed on the finish page: 12 counts as 11
        {11, 0, true, 11, 11},
        {10, 0, true, 10, 11},  // finish page disabled: the installing page left
        {9, 0, true, 9, 11},
        {0, 0, true, 0, 11},
    };
    for (const RangeCase& c : cases) {
        int first = -7, last = -7;
        SCOPED_TRACE(::testing::Message() << "exit page " << c.a);
        EXPECT_EQ(c.runs, PagesAfterWizard(c.a, &first, &last));
        if (c.runs) {
            EXPECT_EQ(c.first, first);
            EXPECT_EQ(c.last, last);
        }
    }
}

}  // namespace
