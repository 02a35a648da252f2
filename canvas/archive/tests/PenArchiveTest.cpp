#include "canvas/archive/ArchiveText.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/LxDocumentOwner.h"
#include "canvas/document/Observer.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/PenGraphic.h"
#include "platform/paint/GraphicsPath.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class PenArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Graphic::GraphicInit();
        CodingObject::registerClass("pen_graphic", [] { return static_cast<CodingObject*>(new PenGraphic); });
    }

    void SetUp() override
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        document.count = 1;
    }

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

    static std::unique_ptr<PenGraphic> readOnto(
        Canvas* onto, const std::string& frame, const std::string& path)
    {
        LxDocUNArchiver reader;
        EXPECT_TRUE(reader.LoadXML("<kov_graphic class_id='pen_graphic'><kov_frame class_id='string'>" + frame
            + "</kov_frame><kov_path class_id='path'>" + path + "</kov_path></kov_graphic>"));
        auto pen = std::make_unique<PenGraphic>();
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
    EXPECT_LT(kbg.find("<kov_URL"), kbg.find("<kov_path class_id=\"path\">"));
    const std::string text = pathText(kbg);
    EXPECT_EQ(text.rfind("M ", 0), 0u) << text;
    EXPECT_EQ(text.find('-'), std::string::npos) << text;
    const std::vector<paint::PointF>& points = pen.path->GetPoints();
    std::string expected;
    char buffer[80];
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
    EXPECT_FLOAT_EQ(back.frame.GetRight(), pen.frame.GetRight());
}

TEST_F(PenArchiveTest, NegativeNumbersKeepTheirSign)
{
    // (100, 110) then (120, 90): with the sign the stroke climbs to y 90.
    std::unique_ptr<PenGraphic> pen = read(
        "{{100.000000, 100.000000}, {20.000000, 20.000000}}", "M 0.000000 10.000000 L 20.000000 -10.000000");
    EXPECT_EQ(pen->frame, paint::RectF(100, 90, 20, 20));

    // The writer's own texts read as they always did.
    std::unique_ptr<PenGraphic> plain
        = read("{{100, 100}, {20, 20}}", "M 0.000000 10.000000 L 20.000000 10.000000");
    EXPECT_EQ(plain->frame, paint::RectF(100, 109.5f, 20, 1));
}

TEST_F(PenArchiveTest, UnusualPathTexts)
{
    struct Case {
        const char* what;
        const char* path;
        paint::RectF frame;
    };
    const std::vector<Case> cases = {
        {"final unpaired number dropped", "M 0 10 L 20 10 L 40", {100, 109.5f, 20, 1}},
        {"separators of any kind", "0,10;20|10", {100, 109.5f, 20, 1}},
        {"a minus alone separates", "0 10 - 20 10", {100, 109.5f, 20, 1}},
        {"no points", "", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PenGraphic> pen = read("{{100, 100}, {20, 20}}", c.path);
        if (c.frame.Width > 0) {
            EXPECT_EQ(pen->frame, c.frame) << c.what;
        }
        EXPECT_EQ(pen->creating, 0) << c.what;
    }
}

// Everything the replay leaves in a stroke, compared exactly.
struct Replayed {
    explicit Replayed(const PenGraphic& pen)
        : points(pen.path->GetPoints())
        , types(pen.path->GetTypes())
        , fillMode(pen.path->GetFillMode())
        , frame(pen.frame)
        , pointCount(pen.pointCount)
        , lastPoint(pen.lastPoint)
        , lastVertex(pen.lastVertex)
        , newVertices(pen.newVertices, pen.newVertices + 10)
        , newVertexCount(pen.newVertexCount)
        , creating(pen.creating)
    {
    }
    friend bool operator==(const Replayed&, const Replayed&) = default;

    std::vector<paint::PointF> points;
    std::vector<uint8_t> types;
    paint::FillMode fillMode;
    paint::RectF frame;
    int32_t pointCount;
    paint::PointF lastPoint;
    paint::PointF lastVertex;
    std::vector<paint::PointF> newVertices;
    int32_t newVertexCount;
    BOOL creating;
};

// The path text read one character at a time: digits build the integer part, fraction digits
// (up to 18) are divided once when the number ends, a minus right before a number makes it
// negative, and anything else separates numbers.
std::vector<paint::PointF> PlainReading(const std::string& text)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    std::vector<double> numbers;
    double value = 0;
    uint64_t fraction = 0;
    int digits = 0;
    bool fractionPart = false, inProgress = false, negative = false, minus = false;
    auto fold = [&] {
        value += double(fraction) / kPowers[digits];
        fraction = 0;
        digits = 0;
    };
    for (char ch : text + ' ') {
        if (ch >= '0' && ch <= '9') {
            if (!fractionPart) {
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
    std::vector<paint::PointF> points;
    for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        points.emplace_back(
            ArchiveText::Coordinate(float(numbers[i])), ArchiveText::Coordinate(float(numbers[i + 1])));
    return points;
}

class CountingView : public Observer {
public:
    void getSubjectDidChanged(const Subject*) override { ++notices; }
    int notices = 0;
};

class CountingOwner : public LxDocumentOwner {
public:
    void SetModifiedFlag(BOOL) override { ++marks; }
    int marks = 0;
};

// Path texts of every kind the reader meets: the writer's, sloppy hand-made ones, small and
// reversing steps, digit runs too long for a double or an integer.
std::vector<std::string> SamplePathTexts()
{
    std::vector<std::string> texts
        = {"", "M 5.000000 5.000000", "M 0 0 L 1 1 L 2 2", "M 0 0 L 40 0 L 0 0 L 0 40 L 0 0",
            "M 1.5 2.25 L 9.125 3.0625 L 20.2 3.3 L 27.7 30.03", ".5 .5 3 4", "1.2.3 4..5 6",
            "-3 -4 L -.5 7-8", "12345678901234567890 1 2.123456789012345678901 3", "0,10;20|10 30e1 40"};
    std::mt19937 random(20241217);
    auto below = [&](unsigned n) { return unsigned(random() % n); };
    for (int c = 0; c < 400; ++c) {
        std::string text;
        char buffer[64];
        if (c % 5 == 4) {
            // Numbers of every length on either side of the point, some with a second point.
            for (unsigned i = 0, n = below(20); i < n; ++i) {
                text += below(3) == 0 ? " L " : below(2) ? " " : "-";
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
            for (unsigned i = 0, n = below(300); i < n; ++i)
                text += kAlphabet[below(sizeof kAlphabet - 1)];
        } else {
            double x = below(400), y = below(400);
            for (unsigned i = 0, n = below(60); i < n; ++i) {
                std::snprintf(
                    buffer, sizeof buffer, c % 5 == 2 ? "%s%.3f %.17g" : "%s%f %f", i ? " L " : "M ", x, y);
                text += buffer;
                const int step = int(below(9)) - 4;
                (below(3) == 0 ? y : x) += below(2) ? step : step * 0.375;
                x = x < 0 ? -x : x;
                y = y < 0 ? -y : y;
            }
        }
        texts.push_back(text);
    }
    return texts;
}

TEST_F(PenArchiveTest, ReadBackReplaysThePlainReadingOfItsText)
{
    const std::string frame = "{{100.500000, 60.250000}, {20.000000, 20.000000}}";
    Canvas watched(nullptr, nullptr, nullptr);
    CountingView view;
    watched.Attach(&view);
    for (const std::string& text : SamplePathTexts()) {
        // Fed by hand on a watched page: every point passes through Creation one by one.
        PenGraphic expected;
        expected.canvas = &watched;
        for (const paint::PointF& p : PlainReading(text))
            expected.Creation(paint::PointF(0, 0), paint::PointF(p.X + 100.5f, p.Y + 60.25f));
        expected.EndCreation();

        const std::unique_ptr<PenGraphic> quiet = read(frame, text);
        EXPECT_TRUE(Replayed(*quiet) == Replayed(expected)) << text;
        if (quiet->pointCount > 0) {
            EXPECT_EQ(page->changedGraphic, quiet.get()) << text;
        }
        EXPECT_TRUE(Replayed(*readOnto(&watched, frame, text)) == Replayed(expected)) << text;
        EXPECT_TRUE(Replayed(*readOnto(nullptr, frame, text)) == Replayed(expected)) << text;
    }
    watched.Detach(&view);
}

TEST_F(PenArchiveTest, ReadBackAnnouncesEveryPointWhereSomeoneWatches)
{
    std::string text = "M 0 0";
    for (int i = 1; i <= 20; ++i)
        text += " L " + std::to_string(i * 10) + " 0";

    Canvas watched(nullptr, nullptr, nullptr);
    CountingView view;
    watched.Attach(&view);
    const std::unique_ptr<PenGraphic> seen = readOnto(&watched, "{{0, 0}, {200, 1}}", text);
    EXPECT_EQ(seen->pointCount, 21);
    EXPECT_GE(view.notices, 21);
    watched.Detach(&view);

    CountingOwner owner;
    document.owner = &owner;
    const std::unique_ptr<PenGraphic> owned = read("{{0, 0}, {200, 1}}", text);
    EXPECT_GE(owner.marks, 21);
    document.owner = nullptr;
}

} // namespace
