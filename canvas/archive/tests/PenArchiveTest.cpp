#include "canvas/Canvas.h"
#include "canvas/GraphicArchive.h"
#include "canvas/LxDocument.h"
#include "canvas/PenGraphic.h"
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "paint/GraphicsPath.h"

#include <gtest/gtest.h>
#include <memory>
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
        LxDocUNArchiver reader;
        EXPECT_TRUE(reader.LoadXML("<kov_graphic class_id='pen_graphic'><kov_frame class_id='string'>" + frame
            + "</kov_frame><kov_path class_id='path'>" + path + "</kov_path></kov_graphic>"));
        auto pen = std::make_unique<PenGraphic>();
        pen->canvas = page;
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

} // namespace
