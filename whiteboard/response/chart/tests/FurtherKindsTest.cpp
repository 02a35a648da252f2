/*
 * Checks the exact drawing calls of the chart kinds besides the 3-D bars and the 3-D pie. Most
 * tests list KindCase rows and pass them to Check, which builds each chart, records its paint and
 * compares what follows the axes with the expected lines. The axes are found by painting the same
 * chart with its series emptied, so the rows hold only the calls of the kind itself. Tests of the
 * axes, the scatter dots and the pies' shared width record a paint directly and pick out the calls
 * they need.
 */
#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/chart/tests/ChartFixtures.h"

#include <gtest/gtest.h>

// The kinds on the flat axes stand at (160, 280) with axes 300 wide and 180 high; the 3-D ones
// there too, their axes reduced by a depth of 9 to 291 × 171. Values scale by 170 / 100 (flat
// bars, lines, stacked bars) or 180 / 100 (lines without markers) with the default range.

namespace {

constexpr COLORREF kGrey = RGB(128, 128, 128);
// Entry i colours point i of every series, not series i. There are four entries, so a fifth point
// has no colour of its own.
const std::vector<COLORREF> kColors{kRed, kGreen, kBlue, kGrey};

// The fields stand in the order of SetTickRange's arguments. The defaults let a case write {} for
// ticks of 10 up to 100, which lie 17 pixels apart on the flat axes.
struct Range {
    int minimum = 0;
    int maximum = 100;
    int step = 10;
    int count = 10;
};

// One row of a test: the chart to build, and the calls expected after those of its axes, in
// drawing order. An empty list means that the kind adds nothing to the axes.
struct KindCase {
    const char* what;
    int kind;
    std::vector<std::vector<int>> series;
    Range range;
    std::vector<std::string> expected;
};

std::unique_ptr<CGraph> Build(int kind, const std::vector<std::vector<int>>& series, const Range& range)
{
    auto graph = ChartOf(kind, series, kColors);
    graph->SetTickRange(range.minimum, range.maximum, range.step, range.count);
    return graph;
}

// The renderer's own calls: what a paint draws beyond the axes of as many series without points.
std::vector<std::string> RendererCalls(const KindCase& c)
{
    RecordingGdiPainter axes;
    // The series are emptied but their number is kept, because the category ticks depend on it:
    // two series put ticks at 235 and 385.
    Build(c.kind, std::vector<std::vector<int>>(c.series.size()), c.range)->Paint(axes);
    RecordingGdiPainter dc;
    Build(c.kind, c.series, c.range)->Paint(dc);
    const std::vector<std::string> all = Described(dc.Calls());
    const std::vector<std::string> axisCalls = Described(axes.Calls());
    EXPECT_GE(all.size(), axisCalls.size()) << c.what;
    // EXPECT_GE records a failure but carries on, so this return keeps the iterators below from
    // running past the end.
    if (all.size() < axisCalls.size())
        return all;
    // The axes have to come first and unchanged, or cutting off a prefix of their length would
    // leave the wrong calls.
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + long(axisCalls.size())), axisCalls)
        << c.what;
    return {all.begin() + long(axisCalls.size()), all.end()};
}

void Check(const std::vector<KindCase>& cases)
{
    // EXPECT_EQ goes on after a mismatch, so one failing row does not hide the rest; the label
    // tells which row it was.
    for (const KindCase& c : cases)
        EXPECT_EQ(RendererCalls(c), c.expected) << c.what;
}

} // namespace

TEST(FlatAxes, StandAtTheLayoutWithTicksInsideTheValueAxis)
{
    // Five ticks share 170 of the axis' 180 pixels, 34 apart, so the last stands at 110, ten below
    // the top. Two series split the width of 300 into groups of 150 with their ticks at the
    // centres, 160 + 75 and 160 + 225.
    RecordingGdiPainter dc;
    Build(CGraph::FlatBars, {{1}, {2}}, {0, 10, 2, 5})->Paint(dc);
    const std::vector<std::string> calls = Described(dc.Calls());
    const std::vector<std::string> expected{"LineTo(160,280,160,100) pen 2 #000000",
        "LineTo(160,280,460,280) pen 2 #000000", "LineTo(157,246,163,246) pen 1 #000000",
        "TextOut(144,240,\"2\") font Arial 12 700 #000000", "LineTo(157,212,163,212) pen 1 #000000",
        "TextOut(144,206,\"4\") font Arial 12 700 #000000", "LineTo(157,178,163,178) pen 1 #000000",
        "TextOut(144,172,\"6\") font Arial 12 700 #000000", "LineTo(157,144,163,144) pen 1 #000000",
        "TextOut(144,138,\"8\") font Arial 12 700 #000000", "LineTo(157,110,163,110) pen 1 #000000",
        "TextOut(138,104,\"10\") font Arial 12 700 #000000", "LineTo(235,277,235,283) pen 1 #000000",
        "LineTo(385,277,385,283) pen 1 #000000"};
    // Only the leading calls are compared, since the bars follow them; the assertion stops the
    // test before a shorter list is read past its end.
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(expected.size())), expected);
}

TEST(FlatBars, OneRectanglePerPointInItsColourWithoutNegativeValues)
{
    // The bars of a series fill 60% of its group. Two series of two points give bars 45 wide from
    // 190, about the centre 235; one series of five gives bars 36 wide from 220. A value of 50 is
    // 85 pixels high, so its top is at 280 - 85 = 195.
    const std::vector<KindCase> cases{
        {"several series", CGraph::FlatBars, {{10, 20}, {30, 40}}, {},
            {"Rectangle(190,263,235,280) pen 1 #000000 brush #ff0000",
                "Rectangle(235,246,280,280) pen 1 #000000 brush #00ff00",
                "Rectangle(340,229,385,280) pen 1 #000000 brush #ff0000",
                "Rectangle(385,212,430,280) pen 1 #000000 brush #00ff00"}},
        // The second point has no bar and the third keeps its place; past the colour list
        // the bar is black.
        {"one series", CGraph::FlatBars, {{50, -5, 20, 10, 10}}, {},
            {"Rectangle(220,195,256,280) pen 1 #000000 brush #ff0000",
                "Rectangle(292,246,328,280) pen 1 #000000 brush #0000ff",
                "Rectangle(328,263,364,280) pen 1 #000000 brush #808080",
                "Rectangle(364,263,400,280) pen 1 #000000 brush #000000"}},
        {"no series", CGraph::FlatBars, {}, {}, {}},
    };
    Check(cases);
}

TEST(Lines, JoinThePointsOfAnIndexAcrossTheSeriesBetweenMarkers)
{
    // A marker is 6 pixels across and the joining line runs from near its right side to the left
    // side of the next, here from 200 to 270. The passed-over series keeps its slot at 345, which
    // the line from 275 to 420 crosses. Points of a single series share one x and have nothing to
    // join. Without markers 10 becomes 18 pixels, not 17, hence y = 262.
    const std::vector<KindCase> cases{
        // The third series' negative value is passed over: the fourth joins the second.
        {"several series", CGraph::Lines, {{10}, {20}, {-5}, {40}}, {},
            {"Ellipse(195,260,201,266) pen 1 #000000 brush #ff0000", "LineTo(200,262,270,245) pen 1 #ff0000",
                "Ellipse(270,243,276,249) pen 1 #000000 brush #ff0000",
                "LineTo(275,245,420,211) pen 1 #ff0000",
                "Ellipse(420,209,426,215) pen 1 #000000 brush #ff0000"}},
        {"one series", CGraph::Lines, {{10, 20}}, {},
            {"Ellipse(307,260,313,266) pen 1 #000000 brush #ff0000",
                "Ellipse(307,243,313,249) pen 1 #000000 brush #00ff00"}},
        {"no series", CGraph::Lines, {}, {}, {}},
        {"lines without markers", CGraph::XYLines, {{10, 50}, {20, -1}}, {},
            {"LineTo(235,262,385,244) pen 2 #ff0000"}},
        {"one series without markers", CGraph::XYLines, {{10, 50}}, {}, {}},
    };
    Check(cases);
}

TEST(Scatter, ShowsTheFirstPointOfEachSeriesScaledByTheLastTicks)
{
    // Built by hand because ChartOf sets x to the point's index, and here x has to vary freely.
    auto graph = std::make_unique<CGraph>(CGraph::Scatter);
    graph->SetTickRange(0, 10, 1, 10);
    const std::vector<std::vector<CGraphDataSet>> points{{{3, 4}, {9, 9}}, {{5, 2}}, {}};
    for (const auto& list : points) {
        auto series = std::make_unique<CGraphSeries>();
        for (const CGraphDataSet& p : list)
            series->AddPoint(p.x, p.y);
        graph->AppendSeries(std::move(series));
    }
    RecordingGdiPainter dc;
    graph->Paint(dc);
    const std::vector<std::string> dots = Described(dc.CallsOf("Ellipse"));
    // A unit is 28 pixels across and 17 up: (3, 4) has its centre at 160 + 84 and 280 - 68, that
    // is (244, 212), with 3 pixels to each side. The second point (9, 9) and the empty series
    // leave no dot.
    EXPECT_EQ(dots,
        (std::vector<std::string>{"Ellipse(241,209,247,215) pen 1 #000000 brush #000000",
            "Ellipse(297,243,303,249) pen 1 #000000 brush #000000"}));
    // The category ticks count up by the step, centred by the mean width of their bold font.
    std::vector<std::string> categories;
    // Category labels are told from value labels by their y, 8 pixels below the axis at 280.
    for (const GdiCall& call : dc.CallsOf("TextOut"))
        if (call.args[1] == 288)
            categories.push_back(Describe(call));
    // Must hold before front() and back() are called, which need a list that is not empty. Label
    // "1" starts 3 pixels left of its tick at 188, "10" 6 pixels left of 440.
    ASSERT_EQ(categories.size(), 10u);
    EXPECT_EQ(categories.front(), "TextOut(185,288,\"1\") font Arial 12 700 #000000");
    EXPECT_EQ(categories.back(), "TextOut(434,288,\"10\") font Arial 12 700 #000000");

    RecordingGdiPainter zero;
    // A maximum of 0 leaves nothing to scale by, so the dot is dropped.
    Build(CGraph::Scatter, {{1}}, {0, 0, 1, 10})->Paint(zero);
    EXPECT_TRUE(zero.CallsOf("Ellipse").empty());
    RecordingGdiPainter none;
    ChartOf(CGraph::Scatter, {})->Paint(none);
    EXPECT_TRUE(none.CallsOf("Ellipse").empty());
}

TEST(BoxPlot, DrawsTheFiveNumbersOfEachSeriesInBlackWithARedMedian)
{
    // The calls run maximum cap, minimum cap, whisker, box, median; the red line comes last
    // because the black box would cover it. The caps are 3 pixels thick and point inwards, so the
    // minimum's has its top below its bottom, 263 to 260. A box takes 80% of its group, 240 of 300
    // or 120 of 150. For -3 and 4 the numbers are those of 0 and 4: the median 2 stands at 280 -
    // 34 = 246.
    const std::vector<KindCase> cases{
        // Seven values, 17 pixels a unit: maximum 7, quartiles 2 and 6, median 4, minimum 1.
        {"one series", CGraph::BoxPlot, {{7, 1, 5, 3, 6, 2, 4}}, {0, 10, 1, 10},
            {"Rectangle(190,161,430,164) pen 1 #000000 brush #000000",
                "Rectangle(190,263,430,260) pen 1 #000000 brush #000000",
                "Rectangle(308,161,312,260) pen 1 #000000 brush #000000",
                "Rectangle(190,178,430,246) pen 1 #000000 brush #000000",
                "LineTo(190,212,430,212) pen 1 #ff0000"}},
        // A negative value counts as 0; a series without points has no box.
        {"several series", CGraph::BoxPlot, {{-3, 4}, {}}, {0, 10, 1, 10},
            {"Rectangle(175,212,295,215) pen 1 #000000 brush #000000",
                "Rectangle(175,280,295,277) pen 1 #000000 brush #000000",
                "Rectangle(233,212,237,277) pen 1 #000000 brush #000000",
                "Rectangle(175,212,295,280) pen 1 #000000 brush #000000",
                "LineTo(175,246,295,246) pen 1 #ff0000"}},
        // Ticks of 10 from 20, 17 pixels apart: the values stand at their labels.
        {"a step of ten", CGraph::BoxPlot, {{30, 40, 50}}, {20, 120, 10, 10},
            {"Rectangle(190,229,430,232) pen 1 #000000 brush #000000",
                "Rectangle(190,263,430,260) pen 1 #000000 brush #000000",
                "Rectangle(308,229,312,260) pen 1 #000000 brush #000000",
                "Rectangle(190,229,430,263) pen 1 #000000 brush #000000",
                "LineTo(190,246,430,246) pen 1 #ff0000"}},
        {"no ticks", CGraph::BoxPlot, {{1, 2}}, {0, 10, 1, 0}, {}},
    };
    Check(cases);
}

TEST(StackedBars, StackThePointsOfASeriesInIndexOrder)
{
    // Here a series is one column, 60% of its group wide, and each bar starts where the one below
    // ended: 10, 20 and 30 take 17, 34 and 51 pixels, giving tops at 263, 229 and 178. The -5 adds
    // no height, yet the next point keeps the colour of index 3. A range from 5 to 5 has no length
    // to scale by, so nothing is drawn.
    const std::vector<KindCase> cases{
        {"one series", CGraph::StackedBars, {{10, 20, -5, 30}}, {},
            {"Rectangle(220,263,400,280) pen 1 #000000 brush #ff0000",
                "Rectangle(220,229,400,263) pen 1 #000000 brush #00ff00",
                "Rectangle(220,178,400,229) pen 1 #000000 brush #808080"}},
        {"several series", CGraph::StackedBars, {{10}, {20}}, {},
            {"Rectangle(190,263,280,280) pen 1 #000000 brush #ff0000",
                "Rectangle(340,246,430,280) pen 1 #000000 brush #ff0000"}},
        {"empty range", CGraph::StackedBars, {{1}}, {5, 5, 1, 10}, {}},
    };
    Check(cases);
}

TEST(Ribbons3D, RunFromTheOriginWithFacesShadedByTheirSlope)
{
    // A segment is its back edge, its front edge and the two ends that join them, then the face if
    // it has one. With two point indexes the depth of 9 is halved to 4 in whole numbers. The steps
    // are 146 wide, so a rise of 146 is exactly 45 degrees and one of 160 is steeper. Lightening
    // adds 35 to each channel, capped at 255; darkening takes 55 off, down to 0 at the lowest.
    const std::vector<KindCase> cases{
        // One pixel a unit. A gentle rise lightens the face.
        {"one series", CGraph::Lines3D, {{146}}, {0, 171, 10, 10},
            {"LineTo(169,271,461,125) pen 2 #000000", "LineTo(160,280,452,134) pen 2 #000000",
                "LineTo(169,271,160,280) pen 2 #000000", "LineTo(461,125,452,134) pen 2 #000000",
                "Polygon(169,271,461,125,452,134,160,280) pen 1 #000000 brush #ff2323"}},
        // Index 0 lies 8 and 4 pixels back, index 1 4 and 0: at exactly 45 degrees a segment
        // has no face, falling it is lightened, steeper than 45 degrees darkened; a negative
        // value is passed over.
        {"several series", CGraph::Lines3D, {{146, 160}, {0, -1}}, {0, 171, 10, 10},
            {"LineTo(168,272,314,126) pen 2 #000000", "LineTo(164,276,310,130) pen 2 #000000",
                "LineTo(168,272,164,276) pen 2 #000000", "LineTo(314,126,310,130) pen 2 #000000",
                "LineTo(314,126,460,272) pen 2 #000000", "LineTo(310,130,456,276) pen 2 #000000",
                "LineTo(314,126,310,130) pen 2 #000000", "LineTo(460,272,456,276) pen 2 #000000",
                "Polygon(314,126,460,272,456,276,310,130) pen 1 #000000 brush #ff2323",
                "LineTo(164,276,310,116) pen 2 #000000", "LineTo(160,280,306,120) pen 2 #000000",
                "LineTo(164,276,160,280) pen 2 #000000", "LineTo(310,116,306,120) pen 2 #000000",
                "Polygon(164,276,310,116,306,120,160,280) pen 1 #000000 brush #00c800"}},
        {"no series", CGraph::Lines3D, {}, {}, {}},
    };
    Check(cases);
}

TEST(StackedBars3D, StackFacesOfEachPointsColourWithoutLabels)
{
    // A column is 80% of its group wide: 232 of 291 pixels for one series. Each bar draws front,
    // side and top, and the bars go from the bottom up, so the upper bar's front and side cover
    // the top face of the one below. The side is 35 darker per channel and the top 35 lighter,
    // kept within 0 to 255: #ff0000 gives #dc0000 and #ff2323.
    const std::vector<KindCase> cases{
        {"one series", CGraph::StackedBars3D, {{50, 30}}, {0, 171, 10, 10},
            {"Rectangle(190,230,422,280) pen 1 #ff0000 brush #ff0000",
                "Polygon(422,230,422,280,431,271,431,221) pen 1 #dc0000 brush #dc0000",
                "Polygon(190,230,422,230,431,221,199,221) pen 1 #ff2323 brush #ff2323",
                "Rectangle(190,200,422,230) pen 1 #00ff00 brush #00ff00",
                "Polygon(422,200,422,230,431,221,431,191) pen 1 #00dc00 brush #00dc00",
                "Polygon(190,200,422,200,431,191,199,191) pen 1 #23ff23 brush #23ff23"}},
        // Two columns 116 wide about the group centres 73 and 218 pixels in.
        {"several series", CGraph::StackedBars3D, {{10}, {20}}, {0, 171, 10, 10},
            {"Rectangle(175,270,291,280) pen 1 #ff0000 brush #ff0000",
                "Polygon(291,270,291,280,300,271,300,261) pen 1 #dc0000 brush #dc0000",
                "Polygon(175,270,291,270,300,261,184,261) pen 1 #ff2323 brush #ff2323",
                "Rectangle(320,260,436,280) pen 1 #ff0000 brush #ff0000",
                "Polygon(436,260,436,280,445,271,445,251) pen 1 #dc0000 brush #dc0000",
                "Polygon(320,260,436,260,445,251,329,251) pen 1 #ff2323 brush #ff2323"}},
        {"no series", CGraph::StackedBars3D, {}, {}, {}},
    };
    Check(cases);
}

// The flat pie takes the 3-D pie's place: radius 84, centre (245, 195). Two slices of 1% lie
// side by side: the second label would cover the first and goes one row (22) below it.
TEST(FlatPie, SlicesEndOnTheInscribedSquareAndNearLabelsArePushedApart)
{
    // Slice ends come from the running total, so truncation does not add up: 1 of 100 gives 3
    // degrees and 2 of 100 gives 7, not 6. On the square these are (163,197) and (167,201), 2 and
    // 6 pixels along both axes. The last slice closes at the first one's start, (161,194). The
    // second label moves from the first's row to 239 + 22 = 261, and its line ends there too. A
    // total of 0 draws no slice.
    const std::vector<KindCase> cases{
        {"two near-equal slices", CGraph::FlatPie, {{1, 1, 98}}, {},
            {"Pie(161,111,329,279,161,194,163,197) pen 1 #ff0000 brush #ff0000",
                "Pie(161,111,329,279,163,197,167,201) pen 1 #00ff00 brush #00ff00",
                "Pie(161,111,329,279,167,201,161,194) pen 1 #0000ff brush #0000ff",
                "LineTo(204,196,121,239) pen 1 #000000", "TextOut(95,239,\"1%\") font System 16 700 #000000",
                "LineTo(206,198,125,261) pen 1 #000000", "TextOut(99,261,\"1%\") font System 16 700 #000000",
                "LineTo(286,194,369,151) pen 1 #000000",
                "TextOut(374,129,\"98%\") font System 16 700 #000000"}},
        {"nobody", CGraph::FlatPie, {{0, 0}}, {}, {}},
        {"no series", CGraph::FlatPie, {}, {}, {}},
    };
    Check(cases);

    // Two pies of radius 29 share the width.
    RecordingGdiPainter dc;
    // The first pie has two slices in the same box and the second a single one, which makes three
    // boxes of 58 pixels, twice the radius.
    ChartOf(CGraph::FlatPie, {{1, 1}, {2}}, kColors)->Paint(dc);
    std::vector<std::vector<int>> boxes;
    for (const GdiCall& call : dc.CallsOf("Pie"))
        boxes.push_back({call.args.begin(), call.args.begin() + 4});
    EXPECT_EQ(boxes,
        (std::vector<std::vector<int>>{{148, 166, 206, 224}, {148, 166, 206, 224}, {312, 166, 370, 224}}));
}
