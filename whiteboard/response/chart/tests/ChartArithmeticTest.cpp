#include "whiteboard/response/chart/ChartArithmetic.h"

#include <gtest/gtest.h>

using namespace chart;

// The slices' degree is 3.14159 / 180, a little short of the true one, and every coordinate is
// truncated: at 90 and 180 degrees the points fall one pixel short of the circle.
TEST(PieEndPoint, WalksCounterClockwiseFromNineOClockWithTheShortDegree)
{
    struct Case {
        int angle;
        GdiPoint expected;
    };
    const Case cases[] = {
        {0, {116, 200}},
        {90, {199, 283}},
        {180, {283, 200}},
        {270, {200, 116}},
        {360, {116, 199}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PieEndPoint(c.angle, 200, 200, 84), c.expected) << c.angle;
}

// The share times 100 times 360 over 100 in doubles, in that order: a third lands a hair below
// 120 degrees and is truncated to 119.
TEST(PieAngle, TruncatesTheShareOfAFullTurn)
{
    EXPECT_EQ(PieAngle(4, 4), 360);
    EXPECT_EQ(PieAngle(1, 4), 90);
    EXPECT_EQ(PieAngle(1, 3), 119);
    EXPECT_EQ(PieAngle(2, 3), 239);
    EXPECT_EQ(PieAngle(1, 100), 3);
}

TEST(InscribedSquarePoint, WalksTheSquareOnItsCornerLinearlyInTheAngle)
{
    struct Case {
        int angle;
        GdiPoint expected;
    };
    // Box of radius 40 whose nine o'clock point is (100, 200): corners at 6, 3 and 12 o'clock.
    const Case cases[] = {
        {0, {100, 200}},
        {45, {120, 220}},
        {90, {140, 240}},
        {135, {160, 220}},
        {180, {180, 200}},
        {270, {140, 160}},
        {359, {101, 199}},
        {360, {100, 199}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InscribedSquarePoint(c.angle, 100, 200, 40), c.expected) << c.angle;
}

// The quartiles are the medians of the lower and upper halves, the middle value in neither half;
// this meets the settled case of seven values (indexes 1 and 5), and halves in whole numbers.
TEST(BoxPlotOf, TakesQuartilesAsMediansOfTheHalvesWithoutTheMiddle)
{
    struct Case {
        std::vector<int> values;
        BoxPlotNumbers expected;
    };
    const Case cases[] = {
        {{70, 10, 40, 20, 60, 30, 50}, {10, 20, 40, 60, 70}},
        {{1, 2, 3, 4, 5}, {1, 1, 3, 4, 5}},
        {{9, 1, 5, 3}, {1, 2, 4, 7, 9}},
        {{2, 8}, {2, 2, 5, 8, 8}},
        {{5}, {5, 5, 5, 5, 5}},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const BoxPlotNumbers n = BoxPlotOf(c.values);
        EXPECT_EQ(n.minimum, c.expected.minimum);
        EXPECT_EQ(n.lowerQuartile, c.expected.lowerQuartile) << c.values.size() << " values";
        EXPECT_EQ(n.median, c.expected.median) << c.values.size() << " values";
        EXPECT_EQ(n.upperQuartile, c.expected.upperQuartile) << c.values.size() << " values";
        EXPECT_EQ(n.maximum, c.expected.maximum);
    }
}

TEST(PlacePieLabels, MovesAnOverlappingLabelOffEveryLabelPlacedBefore)
{
    const int column = 26;
    const int row = 22;
    const auto label = [](int x, int y, int quadrant) {
        CGraphPieLabel l;
        l.lineEnd = {x + 26, y};
        l.corner = {x, y};
        l.quadrant = quadrant;
        return l;
    };
    // The third label meets the first, goes below it, meets the second there and goes below
    // that one too; in the upper half a label goes up instead.
    std::vector<CGraphPieLabel> lower{label(100, 100, 0), label(100, 120, 0), label(110, 105, 1)};
    PlacePieLabels(lower, column, row);
    EXPECT_EQ(lower[0].corner, (GdiPoint{100, 100}));
    EXPECT_EQ(lower[1].corner, (GdiPoint{100, 120}));
    EXPECT_EQ(lower[2].corner, (GdiPoint{110, 142}));
    EXPECT_EQ(lower[2].lineEnd, (GdiPoint{136, 142}));

    std::vector<CGraphPieLabel> upper{label(100, 100, 2), label(101, 101, 3)};
    PlacePieLabels(upper, column, row);
    EXPECT_EQ(upper[1].corner, (GdiPoint{101, 78}));

    // Touching edges do not overlap.
    std::vector<CGraphPieLabel> apart{label(100, 100, 0), label(126, 110, 0), label(110, 122, 0)};
    PlacePieLabels(apart, column, row);
    EXPECT_EQ(apart[1].corner, (GdiPoint{126, 110}));
    EXPECT_EQ(apart[2].corner, (GdiPoint{110, 122}));
}
