/*
 * Checks that pen strokes come through the archive's XML unchanged. The fixture's helpers carry a
 * PenGraphic to text through LxDocArchiver and text to a PenGraphic through LxDocUNArchiver, and
 * the tests compare points, point types, frame and the creating flag. Expected points come from
 * hand-worked cases, from the stroke that was saved, or from PlainReading, a second, independent
 * reader of path text that the archive's reader must match exactly. Path text counts from the
 * frame's top-left corner while a stroke in memory counts from the frame's centre, so comparisons
 * between the two shift by half the frame size.
 */
#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/testing/SourceFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Tests that don't choose another canvas read their strokes onto page, so what a decode reports to
// its canvas can be seen there.
class PenArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Graphic::GraphicInit();
        // The whole-document test gets its stroke from the reader, not from make_unique, so the
        // class_id in the text needs a factory under this name.
        CodingObject::registerClass("pen_graphic", [] { return static_cast<CodingObject*>(new PenGraphic); });
    }

    void SetUp() override
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        document.count = 1;
    }

    // Expects exactly one kov_path. With none, the EXPECT records the failure and an empty string
    // is returned, which avoids indexing an empty vector. The result is copied into a std::string
    // while doc and scratch are still alive.
    static std::string pathText(const std::string& kbg)
    {
        xml::Document doc;
        EXPECT_TRUE(doc.load(kbg));
        std::vector<xml::Node> found;
        doc.root().collectElements("kov_path", found);
        EXPECT_EQ(found.size(), 1u);
        std::string scratch;
        return found.empty() ? std::string() : std::string(found[0].wholeText(scratch));
    }

    // The order matters: the graphic hands its values to the archiver first, encodeObject follows,
    // and the document text is taken last.
    static std::string write(Graphic& graphic)
    {
        LxDocArchiver writer;
        graphic.encode(writer);
        writer.encodeObject();
        return writer.m_document.text();
    }

    std::unique_ptr<PenGraphic> read(const std::string& frame, const std::string& path)
    {
        return readOnto(page, frame, path);
    }

    // A stroke read from a graphic element as written.
    std::unique_ptr<PenGraphic> readText(const std::string& kbg) { return readTextOnto(page, kbg); }

    // Wraps the two texts in a single graphic element. Nothing is escaped, so frame and path must
    // not contain XML markup characters such as '<' or '&'. The frame is written as {{x, y},
    // {width, height}}.
    static std::unique_ptr<PenGraphic> readOnto(
        Canvas* onto, const std::string& frame, const std::string& path)
    {
        return readTextOnto(onto,
            "<kov_graphic class_id='pen_graphic'><kov_frame class_id='string'>" + frame
                + "</kov_frame><kov_path class_id='path'>" + path + "</kov_path></kov_graphic>");
    }

    // A null canvas is allowed and must give the same stroke. If the XML doesn't load, the test is
    // marked failed but a stroke is still returned, so callers needn't check for null.
    static std::unique_ptr<PenGraphic> readTextOnto(Canvas* onto, const std::string& kbg)
    {
        LxDocUNArchiver reader;
        EXPECT_TRUE(reader.LoadXML(kbg));
        auto pen = std::make_unique<PenGraphic>();
        // Must come before decode, because the finished stroke announces itself to its canvas
        // during the decode.
        pen->canvas = onto;
        pen->decode(reader);
        return pen;
    }

    LxDocument document;
    Canvas* page = nullptr;
};

TEST_F(PenArchiveTest, PathTextIsRelativeToTheFrameCorner)
{
    PenGraphic pen(0, 0, 0, 0);
    pen.canvas = page;
    for (paint::PointF p : {paint::PointF(100, 100), paint::PointF(130, 100), paint::PointF(160, 100)})
        pen.Creation(p, p);
    pen.EndCreation();
    ASSERT_EQ(pen.creating, 0);

    const std::string kbg = write(pen);
    EXPECT_NE(kbg.find("class_id=\"pen_graphic\""), std::string::npos);
    // A missing kov_URL fails here as well, since find then gives npos, the largest value. A
    // missing kov_path would pass this line but is caught by pathText just below.
    EXPECT_LT(kbg.find("<kov_URL"), kbg.find("<kov_path class_id=\"path\">"));
    const std::string text = pathText(kbg);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("M ", 0), 0u) << text;
    // Offsets from the top-left corner can't be negative for points inside the frame, so a minus
    // would mean centre-based coordinates had leaked into the text.
    EXPECT_EQ(text.find('-'), std::string::npos) << text;
    const std::vector<paint::PointF>& points = pen.path->GetPoints();
    std::string expected;
    char buffer[80];
    // Adding half the frame turns centre-based points into corner offsets: in a frame 20 wide, a
    // point at X -10 is written as 0.000000. The first point gets "M ", the others " L ".
    for (size_t i = 0; i < points.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%s%f %f", i == 0 ? "M " : " L ",
            points[i].X + pen.frame.Width / 2, points[i].Y + pen.frame.Height / 2);
        expected += buffer;
    }
    EXPECT_EQ(text, expected);

    // Read back, the stroke is finished and lies where it was.
    LxDocUNArchiver reader;
    ASSERT_TRUE(reader.LoadXML(kbg));
    PenGraphic back;
    back.canvas = page;
    back.decode(reader);
    EXPECT_EQ(back.creating, 0);
    EXPECT_FLOAT_EQ(back.frame.X, pen.frame.X);
    // X and the right edge together also pin the width.
    EXPECT_FLOAT_EQ(back.frame.GetRight(), pen.frame.GetRight());
}

// A stroke's points in origin coordinates, as the frame's top-left corner offsets (x, y)
// of the path text minus half the frame.
std::vector<paint::PointF> Centred(const std::vector<paint::PointF>& corner, paint::SizeF size)
{
    // With a 20 by 20 frame, the corner offset (0, 10) becomes (-10, 0).
    std::vector<paint::PointF> out;
    for (const paint::PointF& p : corner)
        out.emplace_back(p.X - size.Width / 2, p.Y - size.Height / 2);
    return out;
}

// The second point's -10, less half the height, must come out as Y -20. If the sign were lost it
// would be 0, and the expected points (-10, 0) and (10, -20) would not match.
TEST_F(PenArchiveTest, NegativeNumbersKeepTheirSign)
{
    std::unique_ptr<PenGraphic> pen = read(
        "{{100.000000, 100.000000}, {20.000000, 20.000000}}", "M 0.000000 10.000000 L 20.000000 -10.000000");
    EXPECT_EQ(pen->frame, paint::RectF(100, 100, 20, 20));
    EXPECT_EQ(pen->path->GetPoints(), Centred({{0, 10}, {20, -10}}, {20, 20}));
}

TEST_F(PenArchiveTest, UnusualPathTexts)
{
    struct Case {
        const char* what;
        const char* path;
        std::vector<paint::PointF> corner; // the points read, relative to the frame's corner
    };
    // In the first case five numbers make two pairs and the 40 is left over. In the third, the
    // space after the minus cancels it, so 20 stays positive. The fourth keeps points one unit
    // apart, which shows that reading does not go through the filter used while drawing.
    const std::vector<Case> cases = {
        {"final unpaired number dropped", "M 0 10 L 20 10 L 40", {{0, 10}, {20, 10}}},
        {"separators of any kind", "0,10;20|10", {{0, 10}, {20, 10}}},
        {"a minus alone separates", "0 10 - 20 10", {{0, 10}, {20, 10}}},
        {"points closer than the pen's input filter", "M 0 0 L 1 0 L 1 1 L 2 1",
            {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
        {"no points", "", {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PenGraphic> pen = read("{{100, 100}, {20, 20}}", c.path);
        // The frame comes from its own text and is not refitted to the points: it stays 20 by 20
        // even for points spanning 2 by 1, or for none.
        EXPECT_EQ(pen->frame, paint::RectF(100, 100, 20, 20)) << c.what;
        EXPECT_EQ(pen->path->GetPoints(), Centred(c.corner, {20, 20})) << c.what;
        EXPECT_EQ(pen->creating, 0) << c.what;
    }
}

// Everything a reading leaves in a stroke's geometry, compared exactly.
struct Stored {
    explicit Stored(const PenGraphic& pen)
        : points(pen.path->GetPoints())
        , types(pen.path->GetTypes())
        , fillMode(pen.path->GetFillMode())
        , frame(pen.frame)
        , creating(pen.creating)
    {
    }
    // Compares member by member with no tolerance, so a coordinate that differs in its last bit
    // makes two strokes unequal.
    friend bool operator==(const Stored&, const Stored&) = default;

    std::vector<paint::PointF> points;
    std::vector<uint8_t> types;
    paint::FillMode fillMode;
    paint::RectF frame;
    BOOL creating;
};

// The path text read one character at a time: digits build the integer part, fraction digits
// (up to 18) are divided once when the number ends, a minus right before a number makes it
// negative, and anything else separates numbers. Each pair becomes a point of origin
// coordinates of a stroke of the given size: bounded as a stored coordinate, less half the
// size, rounded once.
std::vector<paint::PointF> PlainReading(const std::string& text, paint::SizeF size)
{
    // Indexed by the number of fraction digits, 0 to 18. The cap of 18 digits in the loop keeps
    // the index inside the table and the fraction below 1e18, which fits a uint64_t.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    std::vector<double> numbers;
    double value = 0;
    uint64_t fraction = 0;
    int digits = 0;
    // Only an integer digit sets inProgress. After a bare point, as in ".5 .5 3 4", no number ever
    // starts: the separators push nothing, fractionPart stays set, later digits keep joining the
    // fraction, and the result is empty.
    bool fractionPart = false, inProgress = false, negative = false, minus = false;
    // Adds the fraction gathered so far to value. It also runs at a second point, so "1.2.3" reads
    // as 1 + 0.2 + 0.3 = 1.5. With no fraction digits it adds 0 / 1.
    auto fold = [&] {
        value += double(fraction) / kPowers[digits];
        fraction = 0;
        digits = 0;
    };
    // The added space ends a number that runs to the end of the text, so the separator branch
    // pushes it like the others.
    for (char ch : text + ' ') {
        if (ch >= '0' && ch <= '9') {
            if (!fractionPart) {
                // The sign is settled at a number's first integer digit and kept for the rest. In
                // "7-8" the minus ends the 7 and is then pending when 8 arrives, giving 7 and -8.
                negative = inProgress ? negative : minus;
                value = value * 10 + (ch - '0');
                inProgress = true;
            } else if (digits < 18) {
                fraction = fraction * 10 + uint64_t(ch - '0');
                ++digits;
            }
            minus = false;
        } else if (ch == '.') {
            fold();
            fractionPart = true;
        } else {
            if (inProgress) {
                fold();
                numbers.push_back(negative ? -value : value);
                value = 0;
                fractionPart = inProgress = negative = false;
            }
            minus = ch == '-';
        }
    }
    // Infinity, NaN and values beyond about the float range become 0, and the rest are clamped to
    // ten million either way. 12345678901234567890 therefore reads as 10000000.
    auto bounded = [](double v) { return std::fabs(v) <= 3.4e38 ? std::clamp(v, -1e7, 1e7) : 0.0; };
    std::vector<paint::PointF> points;
    // Testing i + 1 drops an unpaired last number and is also right for an empty list. The
    // subtraction is done in double and converted afterwards, since rounding the coordinate to
    // float first could change the last bit.
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(float(bounded(numbers[i]) - size.Width / 2.0),
            float(bounded(numbers[i + 1]) - size.Height / 2.0));
    return points;
}

// Counts change notices, so a test can prove that an observer really was told while strokes were
// read.
class CountingView : public Observer {
public:
    void getSubjectDidChanged(const Subject*) override { ++notices; }
    int notices = 0;
};

// Path texts of every kind the reader meets: the writer's, sloppy hand-made ones, small and
// reversing steps, digit runs too long for a double or an integer.
std::vector<std::string> SamplePathTexts()
{
    // Fixed texts for particular rules: 2.123456789012345678901 has more than 18 fraction digits,
    // and in "30e1" the e is a separator, giving 30 and 1 rather than 300.
    std::vector<std::string> texts
        = {"", "M 5.000000 5.000000", "M 0 0 L 1 1 L 2 2", "M 0 0 L 40 0 L 0 0 L 0 40 L 0 0",
            "M 1.5 2.25 L 9.125 3.0625 L 20.2 3.3 L 27.7 30.03", ".5 .5 3 4", "1.2.3 4..5 6",
            "-3 -4 L -.5 7-8", "12345678901234567890 1 2.123456789012345678901 3", "0,10;20|10 30e1 40"};
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 random(20241217);
    auto below = [&](unsigned n) { return unsigned(random() % n); };
    for (int c = 0; c < 400; ++c) {
        std::string text;
        char buffer[64];
        // Five turns make one cycle: remainder 4 builds runs of digits around points, 3 random
        // characters, 2 coordinates with three decimals and up to 17 significant digits, and 0 and
        // 1 the writer's own six-decimal form.
        if (c % 5 == 4) {
            // Numbers of every length on either side of the point, some with a second point.
            for (unsigned i = 0, n = below(20); i < n; ++i) {
                text += below(3) == 0 ? " L " : below(2) ? " " : "-";
                // Zero digits are possible here, which yields numbers that begin with a point.
                for (unsigned k = 0, digits = below(10); k < digits; ++k)
                    text += char('0' + below(10));
                for (unsigned point = 0, points = below(5) == 0 ? 2 : 1; point < points; ++point) {
                    text += '.';
                    for (unsigned k = 0, digits = below(9); k < digits; ++k)
                        text += char('0' + below(10));
                }
            }
        } else if (c % 5 == 3) {
            static const char kAlphabet[] = "0123456789.  ML-e+,";
            // The - 1 leaves out the terminating null. The alphabet holds two spaces, so a space
            // is drawn twice as often as the other characters.
            for (unsigned i = 0, n = below(300); i < n; ++i)
                text += kAlphabet[below(sizeof kAlphabet - 1)];
        } else {
            double x = below(400), y = below(400);
            for (unsigned i = 0, n = below(60); i < n; ++i) {
                std::snprintf(
                    buffer, sizeof buffer, c % 5 == 2 ? "%s%.3f %.17g" : "%s%f %f", i ? " L " : "M ", x, y);
                text += buffer;
                // Steps run from -4 to 4, half of them scaled by 0.375 to give fractions. Only one
                // coordinate moves at a time, so strokes often stop, reverse or run straight.
                const int step = int(below(9)) - 4;
                (below(3) == 0 ? y : x) += below(2) ? step : step * 0.375;
                // Reflects at zero, so 2 moved by -4 becomes 2 again and these texts never contain
                // a minus sign.
                x = x < 0 ? -x : x;
                y = y < 0 ? -y : y;
            }
        }
        texts.push_back(text);
    }
    return texts;
}

TEST_F(PenArchiveTest, ReadBackTakesThePlainReadingOfItsText)
{
    const std::string frame = "{{100.500000, 60.250000}, {20.000000, 30.000000}}";
    Canvas watched(nullptr, nullptr, nullptr);
    CountingView view;
    watched.Attach(&view);
    for (const std::string& text : SamplePathTexts()) {
        const std::vector<paint::PointF> expected = PlainReading(text, {20, 30});
        const std::unique_ptr<PenGraphic> pen = read(frame, text);
        EXPECT_EQ(pen->path->GetPoints(), expected) << text;
        // A stroke read back is one figure: a start point followed by line points, or no types at
        // all when there are no points.
        std::vector<uint8_t> types(expected.size(), paint::PathPointTypeLine);
        if (!types.empty())
            types[0] = paint::PathPointTypeStart;
        EXPECT_EQ(pen->path->GetTypes(), types) << text;
        EXPECT_EQ(pen->frame, paint::RectF(100.5f, 60.25f, 20, 30)) << text;
        EXPECT_EQ(pen->creating, 0) << text;
        EXPECT_EQ(page->changedGraphic, pen.get()) << "the read stroke announces itself";
        // Whoever watches, the stroke is the same.
        EXPECT_TRUE(Stored(*readOnto(&watched, frame, text)) == Stored(*pen)) << text;
        EXPECT_TRUE(Stored(*readOnto(nullptr, frame, text)) == Stored(*pen)) << text;
    }
    // Without a notice having arrived, the comparison with the watched canvas would prove nothing.
    EXPECT_GT(view.notices, 0);
    // view is declared after watched and so destroyed first. Detaching keeps the canvas from
    // outliving an observer still attached to it.
    watched.Detach(&view);
}

// A handwritten stroke as the pen builds it from pointer moves: a loop, a turn back and a tail,
// taken through the input filter and the smoothing.
std::unique_ptr<PenGraphic> HandwrittenStroke(Canvas* page, paint::PointF at)
{
    auto pen = std::make_unique<PenGraphic>(at.X, at.Y, 0, 0);
    pen->canvas = page;
    // The 61 moves cover one full turn of t, floored to whole units as pointer positions are.
    // Starting at (300, 200), the first is (300, 225) and the one at i = 30, sent twice, is (425,
    // 143).
    for (int i = 0; i <= 60; ++i) {
        const double t = i / 60.0 * 2 * M_PI;
        const paint::PointF p(float(std::floor(at.X + 40 * t + 30 * std::sin(2 * t))),
            float(std::floor(at.Y + 25 * std::cos(3 * t) - 10 * t)));
        pen->Creation(p, p);
        if (i == 30)
            pen->Creation(p, p); // a repeated point
    }
    pen->EndCreation();
    return pen;
}

TEST_F(PenArchiveTest, AStrokeOpensWithExactlyThePointsItWasSavedWith)
{
    const std::unique_ptr<PenGraphic> drawn = HandwrittenStroke(page, {300, 200});
    // Makes sure the filter and smoothing left a stroke long enough for the comparison to mean
    // something.
    ASSERT_GT(drawn->path->GetPointCount(), 20);

    const std::string saved = write(*drawn);
    const std::unique_ptr<PenGraphic> opened = readText(saved);
    EXPECT_TRUE(Stored(*opened) == Stored(*drawn));
    // Stored already covers the points, but a failure there only says that something differs,
    // while this one can show the values.
    EXPECT_EQ(opened->path->GetPoints(), drawn->path->GetPoints());

    // Saved and opened again, the document keeps its bytes.
    const std::string again = write(*opened);
    EXPECT_EQ(again, saved);
    EXPECT_TRUE(Stored(*readText(again)) == Stored(*drawn));
}

TEST_F(PenArchiveTest, SavingAnOpenedStrokeWritesTheSameText)
{
    // Strokes resized to fractional points and frames, of every size: the text keeps six
    // decimals, so the points come back within them, and the text read and written again is
    // the same text.
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int c = 0; c < 200; ++c) {
        const float scale = std::pow(10.0f, float(c % 6) - 1); // 0.1 to 10,000
        PenGraphic pen(unit(random) * 20000, unit(random) * 20000, 0, 0);
        // The added 0.01 keeps the frame from having no width or height, however small the random
        // number.
        const float width = 0.01f + unit(random) * scale;
        const float height = 0.01f + unit(random) * scale;
        pen.frame.Width = width;
        pen.frame.Height = height;
        // Each end lies within half the frame of the centre, so its corner offset falls between 0
        // and the frame's size.
        for (int i = 0; i < 20; ++i)
            pen.path->AddLine(paint::PointF((unit(random) - 0.5f) * width, (unit(random) - 0.5f) * height),
                paint::PointF((unit(random) - 0.5f) * width, (unit(random) - 0.5f) * height));
        // The points were added straight to the path, so the flag that EndCreation clears for a
        // drawn stroke is cleared by hand.
        pen.creating = 0;

        const std::string first = write(pen);
        const std::unique_ptr<PenGraphic> opened = readText(first);
        const std::string second = write(*opened);
        // The first save may round the points to six decimals. From then on nothing may move, so
        // the texts and the two reopened strokes are compared exactly and only the original gets a
        // tolerance.
        ASSERT_EQ(second, first) << "scale " << scale;
        EXPECT_TRUE(Stored(*readText(second)) == Stored(*opened));
        const std::vector<paint::PointF>& before = pen.path->GetPoints();
        const std::vector<paint::PointF>& after = opened->path->GetPoints();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            // 1e-6 allows for the six decimals and the relative part for float rounding. At 5000
            // the limit is about 0.000501, just over the 0.000488 between neighbouring floats
            // there.
            EXPECT_NEAR(after[i].X, before[i].X, 1e-6 + std::fabs(before[i].X) * 1e-7);
            EXPECT_NEAR(after[i].Y, before[i].Y, 1e-6 + std::fabs(before[i].Y) * 1e-7);
        }
    }
}

TEST_F(PenArchiveTest, AHandwrittenStrokeSavedByTheProgramOpensWithItsPoints)
{
    // Saved by the whiteboard program at its end, after a handwritten "ll" with the mouse.
    const std::string file = suitetest::SourceText("canvas/archive/tests/files/handwritten-stroke.kbx");
    LxDocument opened;
    LxDocUNArchiver reader;
    ASSERT_TRUE(reader.LoadXML(file));
    ASSERT_EQ(opened.decode(reader, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(opened.canvases.size(), 1u);
    const std::vector<Graphic*>& graphics = opened.canvases[0].canvas->rootGraphic->subgraphics;
    ASSERT_EQ(graphics.size(), 1u);
    // The list holds base pointers, so the cast also proves that the reader built a pen stroke
    // from the class_id.
    auto* stroke = dynamic_cast<PenGraphic*>(graphics[0]);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(stroke->creating, 0);
    EXPECT_EQ(stroke->frame, paint::RectF(741, 240, 198, 144));

    // Relative to the frame's centre, (99, 72) from its corner.
    const std::vector<paint::PointF>& points = stroke->path->GetPoints();
    ASSERT_EQ(points.size(), 107u);
    EXPECT_EQ(points.front(), paint::PointF(11 - 99, 144 - 72));
    // Eighths are exact in a float, so (-80.875, -0.875) can be compared without a tolerance.
    EXPECT_EQ(points[20], paint::PointF(18.125f - 99, 71.125f - 72));
    EXPECT_EQ(points.back(), paint::PointF(187 - 99, 43 - 72));
    // The lines above spot-check three points by hand, and this one covers all 107. The size is
    // given as literals, matching the frame checked earlier.
    EXPECT_EQ(points, PlainReading(pathText(file), {198, 144}));

    // Saved again, it is the same file.
    LxDocArchiver writer;
    opened.encode(writer);
    EXPECT_EQ(writer.m_document.text(), file);
}

} // namespace
