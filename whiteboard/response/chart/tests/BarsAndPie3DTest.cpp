#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/chart/tests/ChartFixtures.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Paint(CGraph& graph)
{
    RecordingGdiPainter dc;
    graph.Paint(dc);
    return Described(dc.Calls());
}

// The bar calls (front, side, top, label) of a paint, without the axes.
std::vector<GdiCall> BarCalls(const RecordingGdiPainter& dc)
{
    std::vector<GdiCall> bars;
    for (const GdiCall& call : dc.Calls())
        if (call.op == "Rectangle" || call.op == "Polygon"
            || (call.op == "TextOut" && call.fontFace == "System"))
            bars.push_back(call);
    return bars;
}

} // namespace

// Four answers, the highest count 10: depth 9, axes reduced to 191 × 171, ticks 15 pixels
// apart while the bars scale by 171 / 11, bars 38 wide from x = 160, a count of 10 up to
// y = 95. The fixture is the whole paint, call for call.
TEST(Bars3D, FourAnswersWithAHighestCountOfTenDrawTheWorkedGeometry)
{
    auto graph = VoteBars({10, 3, 0, 7});
    EXPECT_EQ(Paint(*graph), FixtureLines("bars3d_four_answers.txt"));
}

TEST(Bars3D, BarsOfOneVoteByCountAndAnswer)
{
    struct Case {
        const char* what;
        std::vector<int> counts;
        std::vector<std::string> fronts;
        std::vector<QString> labels;
    };
    const Case cases[] = {
        // The value axis has the one tick "1"; every bar collapses onto the category axis with
        // its top face there, labelled "0".
        {"nobody answered", {0, 0, 0, 0},
            {"Rectangle(160,250,198,250)", "Rectangle(198,250,236,250)", "Rectangle(236,250,274,250)",
                "Rectangle(274,250,312,250)"},
            {"0", "0", "0", "0"}},
        {"one answer", {5}, {"Rectangle(160,108,312,250)"}, {"5"}},
        // Six answers use the six colours; bars 25 wide centred on the group.
        {"six answers", {1, 2, 3, 4, 5, 6},
            {"Rectangle(161,226,186,250)", "Rectangle(186,202,211,250)", "Rectangle(211,177,236,250)",
                "Rectangle(236,153,261,250)", "Rectangle(261,128,286,250)", "Rectangle(286,104,311,250)"},
            {"1", "2", "3", "4", "5", "6"}},
    };
    for (const Case& c : cases) {
        RecordingGdiPainter dc;
        VoteBars(c.counts)->Paint(dc);
        std::vector<std::string> fronts;
        for (const GdiCall& call : dc.CallsOf("Rectangle"))
            fronts.push_back(Describe(call).substr(0, Describe(call).find(')') + 1));
        EXPECT_EQ(fronts, c.fronts) << c.what;
        std::vector<QString> labels;
        for (const GdiCall& call : BarCalls(dc))
            if (call.op == "TextOut")
                labels.push_back(call.text);
        EXPECT_EQ(labels, c.labels) << c.what;
        const std::vector<GdiCall> rects = dc.CallsOf("Rectangle");
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_EQ(rects[i].brush.color, BarPalette[i]) << c.what << ", bar " << i;
            EXPECT_EQ(rects[i].pen, SolidPen(1, BarPalette[i])) << c.what << ", bar " << i;
        }
    }
}

// Two series share the 191 pixels: groups 95 wide with their category ticks at 235 and 330,
// two bars of 38 about each group's centre, coloured by point index.
TEST(Bars3D, SeveralSeriesStandInGroupsOfTheirOwn)
{
    auto graph = ChartOf(CGraph::Bars3D, {{4, 2}, {1, 3}});
    graph->SetTickRange(0, 5, 1, 5);
    RecordingGdiPainter dc;
    graph->Paint(dc);
    std::vector<std::vector<int>> fronts;
    std::vector<COLORREF> colors;
    for (const GdiCall& call : dc.CallsOf("Rectangle")) {
        fronts.push_back(call.args);
        colors.push_back(call.brush.color);
    }
    const std::vector<std::vector<int>> expected{
        {150, 114, 188, 250}, {188, 182, 226, 250}, {245, 216, 283, 250}, {283, 148, 321, 250}};
    EXPECT_EQ(fronts, expected);
    EXPECT_EQ(colors, (std::vector<COLORREF>{BarPalette[0], BarPalette[1], BarPalette[0], BarPalette[1]}));
    std::vector<std::string> categoryTicks;
    for (const GdiCall& call : dc.CallsOf("LineTo"))
        if (call.args[1] == 251 && call.args[3] == 250)
            categoryTicks.push_back(Describe(call));
    EXPECT_EQ(categoryTicks,
        (std::vector<std::string>{
            "LineTo(235,251,235,250) pen 1 #000000", "LineTo(330,251,330,250) pen 1 #000000"}));
}

TEST(Bars3D, AValueAboveTheAxisStopsAtItsTopAndANegativeOneHasNoBar)
{
    auto graph = ChartOf(CGraph::Bars3D, {{8, -2, 3}});
    graph->SetTickRange(0, 5, 1, 5);
    RecordingGdiPainter dc;
    graph->Paint(dc);
    const std::vector<GdiCall> fronts = dc.CallsOf("Rectangle");
    ASSERT_EQ(fronts.size(), 2u);
    // Bars 50 wide: the first reaches the value axis' top (250 − 171); the third keeps its place.
    EXPECT_EQ(fronts[0].args, (std::vector<int>{161, 79, 211, 250}));
    EXPECT_EQ(fronts[1].args, (std::vector<int>{261, 148, 311, 250}));
    EXPECT_EQ(fronts[1].brush.color, BarPalette[2]);
}

TEST(Bars3D, ASeventhBarStartsThePaletteAgain)
{
    RecordingGdiPainter dc;
    VoteBars({1, 1, 1, 1, 1, 1, 1})->Paint(dc);
    const std::vector<GdiCall> fronts = dc.CallsOf("Rectangle");
    ASSERT_EQ(fronts.size(), 7u);
    EXPECT_EQ(fronts[6].brush.color, BarPalette[0]);
}

// What the arithmetic cannot scale is left out: no series, no ticks, an empty value range, a
// series without points. The axes still stand and nothing divides by zero.
TEST(Bars3D, WhatCannotBeScaledIsLeftOutAndTheAxesStay)
{
    struct Case {
        const char* what;
        std::unique_ptr<CGraph> graph;
        size_t labels; // tick labels
        size_t bars;
    };
    auto noTicks = VoteBars({3, 4});
    noTicks->SetTickRange(0, 5, 1, 0);
    auto emptyRange = VoteBars({3, 4});
    emptyRange->SetTickRange(2, 2, 1, 2);
    Case cases[] = {
        {"no series", std::make_unique<CGraph>(CGraph::Bars3D), 10, 0},
        {"no ticks", std::move(noTicks), 0, 2},
        {"empty range", std::move(emptyRange), 2, 0},
        {"no points", ChartOf(CGraph::Bars3D, {{}}), 10, 0},
    };
    for (Case& c : cases) {
        RecordingGdiPainter dc;
        c.graph->Paint(dc);
        size_t labels = 0;
        for (const GdiCall& call : dc.CallsOf("TextOut"))
            labels += call.fontFace == "Arial";
        EXPECT_EQ(labels, c.labels) << c.what;
        EXPECT_EQ(dc.CallsOf("Rectangle").size(), c.bars) << c.what;
        EXPECT_GE(dc.CallsOf("LineTo").size(), 9u) << c.what << ": the box of the axes";
    }
}

TEST(Chart, RepeatedPaintsDrawTheSamePictureAndLeaveTheContextAsTheyFoundIt)
{
    const std::vector<COLORREF> colors{kRed, kGreen, kBlue};
    std::unique_ptr<CGraph> graphs[] = {VoteBars({4, 1, 2}), VotePie({4, 1, 2}, colors),
        ChartOf(CGraph::Lines3D, {{10, 20}, {30, 5}}, colors), ChartOf(CGraph::FlatPie, {{4, 1, 2}}, colors)};
    for (auto& graph : graphs) {
        RecordingGdiPainter dc;
        graph->Paint(dc);
        EXPECT_EQ(dc.CurrentPen(), GdiPen{});
        EXPECT_EQ(dc.CurrentBrush(), GdiBrush{});
        EXPECT_EQ(dc.CurrentFont().family(), "System");
        const std::vector<std::string> first = Described(dc.Calls());
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(Paint(*graph), first);
    }
}

// Said in the chart's area at every paint, never in a box of its own.
TEST(Chart, AnUnknownKindSaysSoAtEveryPaint)
{
    auto graph = ChartOf(5, {{1, 2}});
    for (int paint = 0; paint < 2; ++paint) {
        RecordingGdiPainter dc;
        graph->Paint(dc);
        ASSERT_EQ(dc.Calls().size(), 1u);
        EXPECT_EQ(dc.Calls()[0].op, "TextOut");
        EXPECT_EQ(dc.Calls()[0].text, CGraph::kNoGraphType);
    }
}

// The device's font is 16 wide at most: radius (330 − 3 × 26) / 3 = 84, depth 8, centre
// (245, 155); the top ellipse (161, 71)–(329, 239), the lower one 8 right and down.
TEST(Pie3D, OneAnswerWithEveryVoteIsAWholeEllipseLabelledAtTheCentre)
{
    struct Case {
        const char* what;
        std::vector<int> counts;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Point 0's start moves one pixel up, so start and end meet: the whole ellipse.
        {"the first answer", {6, 0, 0},
            {"Polygon(169,162,169,162,161,154,161,154) pen 1 #dc0000 brush #dc0000",
                "Pie(169,79,337,247,169,162,169,162) pen 1 #dc0000 brush #dc0000",
                "Pie(161,71,329,239,161,154,161,154) pen 1 #ff0000 brush #ff0000",
                "TextOut(242,149,\"6\") font System 16 700 #000000"}},
        // A full turn from nine o'clock to the point one pixel above it.
        {"a later answer", {0, 5, 0},
            {"Polygon(169,163,169,162,161,154,161,155) pen 1 #00dc00 brush #00dc00",
                "Pie(169,79,337,247,169,163,169,162) pen 1 #00dc00 brush #00dc00",
                "Pie(161,71,329,239,161,155,161,154) pen 1 #00ff00 brush #00ff00",
                "TextOut(242,149,\"5\") font System 16 700 #000000"}},
        {"nobody", {0, 0, 0}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Paint(*VotePie(c.counts, {kRed, kGreen, kBlue})), c.expected) << c.what;
}

// Two halves: the first slice runs from nine o'clock down to three (ending on the far side, it
// is drawn again over the rim after the rest); the answer without votes has no slice, and its
// colour goes to nobody else.
TEST(Pie3D, SlicesFollowOneAnotherCounterClockwiseInTheirAnswersColours)
{
    EXPECT_EQ(Paint(*VotePie({2, 0, 2}, {kRed, kGreen, kBlue})), FixtureLines("pie3d_two_halves.txt"));
}

TEST(Pie3D, SeveralSeriesShareTheWidthAndAZeroTotalDrawsNoPie)
{
    auto graph = ChartOf(CGraph::Pie3D, {{1, 1}, {0, 0}, {3}}, {kRed, kGreen});
    RecordingGdiPainter dc;
    graph->Paint(dc);
    // Radius (330 / 3 − 78) / 3 = 10; pies 1 and 3 at (2q − 1) × 55 + 80 − 10 + 15.
    std::vector<std::vector<int>> tops;
    for (const GdiCall& call : dc.CallsOf("Pie"))
        if (call.brush.color == kRed || call.brush.color == kGreen)
            tops.push_back({call.args.begin(), call.args.begin() + 4});
    const std::vector<std::vector<int>> expected{
        {140, 145, 160, 165}, {140, 145, 160, 165}, {360, 145, 380, 165}};
    EXPECT_EQ(tops, expected);
}
