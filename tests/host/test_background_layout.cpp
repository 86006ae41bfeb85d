// Placement of the background window's texts and pictures: anchors, offsets
// and the running offsets that stack texts away from their edge.
#include <gtest/gtest.h>

#include "ui/background_layout.h"

namespace {

struct AnchorCase {
    const char* field;
    bool fromFar;
};

TEST(BackgroundLayout, FarAnchorIgnoresCaseOnly) {
    const AnchorCase cases[] = {{"right", true}, {"RIGHT", true}, {"Right", true}, {"", false},
                                {"left", false}, {"righ", false}, {"rights", false}, {" right", false},
                                {nullptr, false}};
    for (const AnchorCase& c : cases)
        EXPECT_EQ(IsFarAnchor(c.field, "right"), c.fromFar) << (c.field ? c.field : "(null)");
    EXPECT_TRUE(IsFarAnchor("Bottom", "bottom"));
    EXPECT_FALSE(IsFarAnchor("right", "bottom"));
}

struct StartCase {
    bool fromFar;
    LONG extent, size, offset, start;
};

TEST(BackgroundLayout, AnchoredStartMeasuresFromTheChosenEdge) {
    const StartCase cases[] = {
        {false, 1024, 100, 0, 0},     {false, 1024, 100, 24, 24},  {true, 1024, 100, 20, 904},
        {true, 1024, 100, 0, 924},    {true, 768, 64, 24, 680},    {false, 768, 64, -5, -5},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(AnchoredStart(c.fromFar, c.extent, c.size, c.offset), c.start)
            << c.fromFar << " " << c.extent << " " << c.size << " " << c.offset;
}

struct Text {
    bool bottom;
    LONG size, offset, top;
};

// Places the texts in order on a window 768 high, checking each top.
void Stack(std::initializer_list<Text> texts) {
    StackOffsets stack = {0, 0};
    int i = 0;
    for (const Text& t : texts) EXPECT_EQ(StackedTop(t.bottom, 768, t.size, t.offset, stack), t.top) << "text " << i++;
}

TEST(BackgroundLayout, TextsStackAwayFromTheirEdge) {
    // top: 10..40, then 45..65
    Stack({{false, 30, 10, 10}, {false, 20, 5, 45}});
    // bottom: 728..758, then 703..723
    Stack({{true, 30, 10, 728}, {true, 20, 5, 703}});
    // the two edges keep separate offsets, in any interleaving
    Stack({{false, 30, 10, 10}, {true, 30, 10, 728}, {false, 20, 5, 45}, {true, 20, 5, 703}});
    // no offsets: texts touch
    Stack({{false, 16, 0, 0}, {false, 16, 0, 16}, {true, 16, 0, 752}, {true, 16, 0, 736}});
}

}  // namespace
