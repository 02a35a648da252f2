/*
 * Saves whole documents to archive text, loads them back and checks pages, graphics, budgets and
 * refusals. Most cases go through save and load or build a small file around one page element with
 * file; the budget cases drive an LxDocUNArchiver directly, because the budget has to be set
 * before the text is loaded. decode returns 1 for a document it read and 0 for one it refused, and
 * the budget then holds the reason. Later cases compare reading a file page by page with reading
 * it whole, time the refusal of an overlong stroke and cancel a read in a child process.
 */
#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/PathGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "canvas/graphics/StrokeLimits.h"
#include "canvas/shapes/RectGraphic.h"
#include "canvas/shapes/ShapeGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/GraphicsPath.h"
#include "platform/testing/SourceFiles.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 1 x 1 PNG picture.
constexpr const char* kPng
    = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

class PageArchiveTest : public ::testing::Test {
protected:
    // Only groups are registered for the whole suite. Tests that read pictures, strokes or shapes
    // back register those classes themselves before loading.
    static void SetUpTestSuite()
    {
        Graphic::GraphicInit();
        CodingObject::registerClass(
            "group_graphic", [] { return static_cast<CodingObject*>(new GroupGraphic); });
    }

    // Keeps count in step with the canvases by hand; a test that adds pages in another way has to
    // do the same.
    static Canvas* addPage(LxDocument& document)
    {
        auto* page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        ++document.count;
        return page;
    }

    static std::string save(LxDocument& document)
    {
        LxDocArchiver writer;
        document.encode(writer);
        return writer.m_document.text();
    }

    // Reads the text into a new document; the result of decode goes to read.
    static std::unique_ptr<LxDocument> load(const std::string& text, int* read = nullptr)
    {
        // The result of LoadXML is not tested here: for an empty or broken text decode returns 0,
        // and that is the result the tests look at.
        auto document = std::make_unique<LxDocument>();
        LxDocUNArchiver reader;
        reader.LoadXML(text);
        const int result = document->decode(reader, nullptr, nullptr, nullptr);
        if (read)
            *read = result;
        return document;
    }

    // A file of one page element with the given attributes and children, of the given version.
    static std::string file(const std::string& pageAttributes, const std::string& pageChildren,
        const char* version = "1.5", const char* platform = "Windows")
    {
        // Both strings go in as they are, so callers pass finished markup, with quotes and escapes
        // already in place.
        return std::string("<kov_graphic_doc platform=\"") + platform + "\" archiver_version=\"" + version
            + "\"><kov_document><kov_canvas-list><kov_canvas " + pageAttributes + ">" + pageChildren
            + "</kov_canvas></kov_canvas-list></kov_document></kov_graphic_doc>";
    }

    // A document of one page holding a picture (when given) and a stroke (when given) whose
    // stored path text is pathText.
    static std::string documentWith(std::vector<uint8_t>* picture, const std::string* pathText)
    {
        LxDocument document;
        Canvas* page = addPage(document);
        if (picture)
            page->rootGraphic->AddSubgraphic(
                new ImageGraphic(0, 0, 40, 30, picture->data(), int64_t(picture->size())));
        if (!pathText)
            return save(document);
        // The two-point line only makes the writer produce a kov_path element. Its text is then
        // cut out between the tags and replaced, so a path of any length can be stored without
        // being built as a path first.
        auto* pen = new PenGraphic(0, 0, 500, 500);
        const paint::PointF ends[] = {{1, 1}, {2, 2}};
        pen->path->AddLines(ends, 2);
        page->rootGraphic->AddSubgraphic(pen);
        std::string text = save(document);
        const std::string open = "<kov_path class_id=\"path\">";
        const size_t from = text.find(open) + open.size();
        return text.replace(from, text.find("</kov_path>", from) - from, *pathText);
    }

    // A width x height PNG picture; empty when it cannot be made.
    static std::vector<uint8_t> pngPicture(int width, int height)
    {
        paint::Bitmap picture(width, height);
        paint::CLSID png;
        std::vector<uint8_t> bytes;
        // GetEncoderClsid gives a negative number when there is no encoder for the type. The bytes
        // are cleared on failure so that a half-written picture is not taken for a good one.
        if (paint::GetEncoderClsid(u"image/png", &png) < 0 || picture.Save(bytes, png) != paint::Ok)
            bytes.clear();
        return bytes;
    }

    // The path text of a stroke of 4001 points.
    static std::string longPathText()
    {
        // One move and 4000 lines make the 4001 points. The remainders keep the coordinates small,
        // while the text still grows to a size that weighs in a memory budget.
        std::string points = "M 1.000000 1.000000";
        for (int i = 0; i < 4000; ++i)
            points += " L " + std::to_string(i % 300) + ".500000 " + std::to_string(i % 200) + ".250000";
        return points;
    }

    // Gives null when the page's spotlight graphic is of another class.
    static SpotlightGraphic* spotlight(Canvas* page)
    {
        return dynamic_cast<SpotlightGraphic*>(page->spotlightGraphic);
    }
};

TEST_F(PageArchiveTest, TwoPageDocumentLayout)
{
    LxDocument document;
    Canvas* one = addPage(document);
    one->title = QStringLiteral("One");
    one->spotlightVisible = 1;
    spotlight(one)->SetPathType(0);
    one->spotlightGraphic->frame = paint::RectF(10, 20, 300, 40);
    one->spotlightGraphic->graphicData.angle = 15;
    one->spotlightGraphic->graphicData.strokeWidth = 2;
    // Alpha 0x99 is 153, which is 0.6 of 255, so it survives the six decimals it is written with.
    one->spotlightGraphic->graphicData.fillColor = 0x99808080;
    one->visorVisible = 1;
    // The frame has the size of the page and is pushed 724 to the left, so that 1024 - 724 = 300
    // units of the page stay covered. The file keeps that covered part, and reading works the
    // frame out from it again.
    one->visorGraphic->frame = paint::RectF(-724, 0, 1024, 768);
    one->visorGraphic->graphicData.fillColor = 0xCC808080;

    Canvas* two = addPage(document);
    two->title = QStringLiteral("Two");
    two->SetFrame(800, 600);
    two->votingTable.kind = 2;
    // Stored together with singleAnswer below as one question type. No answer wins, so
    // singleAnswer is expected back as 0 although it is set here.
    two->votingTable.hasAnswer = 0;
    two->votingTable.singleAnswer = 1;
    two->votingTable.showNames = 1;
    two->votingTable.needCountdown = 0;
    two->votingTable.countdownIndicatorType = -1;
    two->votingTable.choiceNumberType = 1;
    // This spotlight stays hidden, so the 0x33 is written but comes back as 255.
    two->spotlightGraphic->graphicData.fillColor = 0x33000000;
    two->visorGraphic->graphicData.fillColor = 0xFF000000;
    two->spotlightGraphic->frame = paint::RectF(90, 90, 150, 200);

    const std::string text = save(document);
    // The comparison is byte for byte, so a change in the order of attributes or children fails
    // here even if the reader copes with it.
    EXPECT_EQ(text, suitetest::SourceText("canvas/archive/tests/files/two-page-document.xml"));

    int read = 0;
    std::unique_ptr<LxDocument> back = load(text, &read);
    EXPECT_EQ(read, 1);
    ASSERT_EQ(back->canvases.size(), 2u);
    EXPECT_EQ(back->count, 2);
    Canvas* oneBack = back->canvases[0].canvas;
    Canvas* twoBack = back->canvases[1].canvas;
    EXPECT_EQ(oneBack->title, QStringLiteral("One"));
    EXPECT_EQ(twoBack->title, QStringLiteral("Two"));
    // The first page was given no size, so this is the default of a new page.
    EXPECT_EQ(oneBack->size, paint::SizeF(1024, 768));
    EXPECT_EQ(twoBack->size, paint::SizeF(800, 600));
    EXPECT_EQ(oneBack->document, back.get());

    EXPECT_EQ(oneBack->spotlightVisible, 1);
    EXPECT_EQ(spotlight(oneBack)->pathType, 0);
    EXPECT_EQ(oneBack->spotlightGraphic->frame, paint::RectF(10, 20, 300, 40));
    EXPECT_EQ(oneBack->spotlightGraphic->graphicData.angle, 15.0f);
    EXPECT_EQ(oneBack->spotlightGraphic->graphicData.fillColor, 0x99808080u);
    EXPECT_EQ(oneBack->visorVisible, 1);
    EXPECT_EQ(oneBack->visorGraphic->frame, paint::RectF(-724, 0, 1024, 768));
    EXPECT_EQ(oneBack->visorGraphic->graphicData.fillColor, 0xCC808080u);

    EXPECT_EQ(twoBack->spotlightVisible, 0);
    // A hidden spotlight is stored without its path type, and the page comes back with type 1.
    EXPECT_EQ(spotlight(twoBack)->pathType, 1);
    EXPECT_EQ(twoBack->visorVisible, 0);
    EXPECT_EQ(twoBack->votingTable.kind, 2);
    EXPECT_EQ(twoBack->votingTable.hasAnswer, 0);
    EXPECT_EQ(twoBack->votingTable.singleAnswer, 0);
    EXPECT_EQ(twoBack->votingTable.showNames, 1);
    EXPECT_EQ(twoBack->votingTable.needCountdown, 0);
    // Minus one has to survive as a negative number in this field.
    EXPECT_EQ(twoBack->votingTable.countdownIndicatorType, -1);
    EXPECT_EQ(twoBack->votingTable.choiceNumberType, 1);
    // A hidden spotlight's opacity is written but not read back.
    EXPECT_EQ(twoBack->spotlightGraphic->graphicData.fillColor >> 24, 255u);
}

// The index in the file holds both visibility and path type. Types 0 and 1 trade places, 2 stays
// 2, and -1 means hidden. Reading makes the same exchange again, so a change on one side alone
// would swap the two types in stored documents.
TEST_F(PageArchiveTest, SpotlightIndexExchangesZeroAndOne)
{
    struct Case {
        int visible;
        int pathType;
        const char* written;
        int readVisible;
        int readPathType;
    };
    // In the last row angle and stroke width are written as 0 although the angle is set to 30,
    // because a hidden spotlight's settings are not kept; type 0 then comes back as 1.
    const std::vector<Case> cases = {
        {1, 0, "kov_spotlight_index=\"1\"", 1, 0},
        {1, 1, "kov_spotlight_index=\"0\"", 1, 1},
        {1, 2, "kov_spotlight_index=\"2\"", 1, 2},
        {0, 0,
            "kov_spotlight_index=\"-1\" kov_spotlight_angle=\"0.000000\" "
            "kov_spotlight_stroke_width=\"0.000000\"",
            0, 1},
    };
    for (const Case& c : cases) {
        LxDocument document;
        Canvas* page = addPage(document);
        page->spotlightVisible = c.visible;
        spotlight(page)->SetPathType(c.pathType);
        // Set again after SetPathType, so that the written index rests on this value whatever the
        // setter made of it.
        spotlight(page)->pathType = c.pathType;
        page->spotlightGraphic->graphicData.angle = 30;
        const std::string text = save(document);
        EXPECT_NE(text.find(c.written), std::string::npos) << c.written;
        std::unique_ptr<LxDocument> back = load(text);
        // at throws when no page was read, which fails the test instead of reading outside the
        // vector.
        Canvas* read = back->canvases.at(0).canvas;
        EXPECT_EQ(read->spotlightVisible, c.readVisible) << c.written;
        EXPECT_EQ(spotlight(read)->pathType, c.readPathType) << c.written;
    }
}

TEST_F(PageArchiveTest, PageReadingRules)
{
    // The check is a plain function pointer. The lambdas in the table convert to it because they
    // capture nothing, so each check sees just the page it is given.
    struct Case {
        const char* what;
        std::string attributes;
        std::string children;
        void (*check)(Canvas*);
    };
    const std::vector<Case> cases = {
        {"shade slid left", "",
            "<kov_size>{1024, 768}</kov_size><kov_shade_rect>{{0, 0}, {300, 768}}</kov_shade_rect>",
            [](Canvas* p) {
                // The stored rectangle is the covered part. The frame gets the full page size and
                // is shifted so that its right edge lies at 300: 300 - 1024 = -724.
                EXPECT_EQ(p->visorVisible, 1);
                EXPECT_EQ(p->visorGraphic->frame, paint::RectF(-724, 0, 1024, 768));
                EXPECT_EQ(p->visorGraphic->graphicData.fillColor, 0xFF808080u); // no opacity: opaque
            }},
        {"shade slid up with zero opacity", "",
            "<kov_size>{1024, 768}</kov_size><kov_shade_rect>{{0, 0}, {1024, 500}}</kov_shade_rect>"
            "<kov_shade_opacity>0</kov_shade_opacity>",
            [](Canvas* p) {
                // The same sum applies to the height: 500 - 768 = -268. An opacity of 0 is read
                // like a missing one, as opaque, so a visible shade does not come back invisible.
                EXPECT_EQ(p->visorGraphic->frame, paint::RectF(0, -268, 1024, 768));
                EXPECT_EQ(p->visorGraphic->graphicData.fillColor >> 24, 255u);
            }},
        {"shade hidden", "",
            "<kov_size>{1024, 768}</kov_size><kov_shade_rect>{{5, 5}, {0, 0}}</kov_shade_rect>",
            [](Canvas* p) {
                // An empty rectangle means the shade is hidden, and its position 5, 5 is dropped
                // as well.
                EXPECT_EQ(p->visorVisible, 0);
                EXPECT_EQ(p->visorGraphic->frame.GetLocation(), paint::PointF(0, 0));
            }},
        {"spotlight opacity", "kov_spotlight_index=\"3\" kov_spotlight_opaque=\"0.600000\"", "",
            [](Canvas* p) {
                EXPECT_EQ(p->spotlightVisible, 1);
                // 0.6 * 255 = 153, which is 0x99; the grey below it does not come from the file.
                EXPECT_EQ(p->spotlightGraphic->graphicData.fillColor, 0x99808080u);
            }},
        {"visible spotlight without opacity", "kov_spotlight_index=\"0\"", "",
            [](Canvas* p) { EXPECT_EQ(p->spotlightGraphic->graphicData.fillColor, 0xFF808080u); }},
        {"defaults", "", "",
            [](Canvas* p) {
                // A page without attributes or children is still a page. Its numbers are mostly 0,
                // but hasAnswer and needCountdown come back as 1, so code that takes 0 for every
                // missing field would be wrong.
                EXPECT_EQ(p->title, QStringLiteral("Untitled"));
                EXPECT_EQ(p->size, paint::SizeF(0, 0));
                EXPECT_EQ(p->backgroundMode, 0);
                EXPECT_EQ(p->backgroundLayout, 0);
                EXPECT_EQ(p->spotlightVisible, 0);
                EXPECT_EQ(p->votingTable.kind, 0);
                EXPECT_EQ(p->votingTable.hasAnswer, 1);
                EXPECT_EQ(p->votingTable.needCountdown, 1);
            }},
        {"question types", "kov_voting_question_type=\"1\"", "<kov_identifier>Other</kov_identifier>",
            [](Canvas* p) {
                // Question type 1 sets both answer flags. The identifier Other leaves the kind at
                // 0.
                EXPECT_EQ(p->votingTable.hasAnswer, 1);
                EXPECT_EQ(p->votingTable.singleAnswer, 1);
                EXPECT_EQ(p->votingTable.kind, 0);
            }},
        {"signed 8-bit fields", "kov_voting_question_type=\"258\" kov_voting_response_counter_type=\"255\"",
            "",
            [](Canvas* p) {
                // Only the low eight bits count, read as signed: 258 - 256 = 2, the type without
                // an answer, and 255 becomes -1.
                EXPECT_EQ(p->votingTable.hasAnswer, 0);
                EXPECT_EQ(p->votingTable.responseCounterType, -1);
            }},
        {"picture layout from the background mode", "kov_background_mode=\"3\"",
            std::string("<kov_background_image class_id=\"image\">") + kPng + "</kov_background_image>",
            [](Canvas* p) {
                // The 3 in the file ends up as the layout. The mode itself becomes 2, the value
                // that goes with a picture.
                EXPECT_EQ(p->backgroundMode, 2);
                EXPECT_EQ(p->backgroundLayout, 3);
                EXPECT_NE(p->backgroundImage, nullptr);
            }},
        {"damaged picture text", "",
            "<kov_background_image class_id=\"image\">iVBOR*w0KGgo</kov_background_image>",
            [](Canvas* p) {
                // The asterisk lies outside the base64 alphabet, so decoding refuses the text. The
                // page is kept, just without a background.
                EXPECT_EQ(p->backgroundMode, 0);
                EXPECT_EQ(p->backgroundImage, nullptr);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<LxDocument> back = load(file(c.attributes, c.children));
        ASSERT_EQ(back->canvases.size(), 1u);
        c.check(back->canvases[0].canvas);
    }
}

TEST_F(PageArchiveTest, VersionsAndTheOldBackgroundAttribute)
{
    struct Case {
        const char* platform;
        const char* version;
        int windows;
        int versionA;
        int versionPatch;
        int pictureFromAttribute; // the page reads the attribute form, else the child form
    };
    // Only a Windows file of version 1.0 has its picture in the attribute. The patch number turns
    // 1 with 1.5, and a Mac file marked 1.0 counts as the newest form, so the version may not be
    // judged without the platform.
    const std::vector<Case> cases = {
        {"Windows", "1.0", 1, 0, 0, 1},
        {"Windows", "1.1", 1, 1, 0, 0},
        {"Windows", "1.4", 1, 1, 0, 0},
        {"Windows", "1.5", 1, 1, 1, 0},
        {"Mac", "1.0", 0, 1, 1, 0},
    };
    const std::string attribute = std::string("kov_background_image=\"") + kPng + "\"";
    const std::string child
        = std::string("<kov_background_image class_id=\"image\">") + kPng + "</kov_background_image>";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.version);
        // Every version is tried with both forms. The form it does not use must give no picture,
        // which catches a reader that simply accepts either.
        for (int useAttribute = 0; useAttribute < 2; ++useAttribute) {
            std::unique_ptr<LxDocument> back = load(useAttribute ? file(attribute, "", c.version, c.platform)
                                                                 : file("", child, c.version, c.platform));
            EXPECT_EQ(back->windowsPlatform, c.windows);
            EXPECT_EQ(back->GetVersionA(), c.versionA);
            EXPECT_EQ(back->GetVersionPatch(), c.versionPatch);
            const bool expectPicture = useAttribute == c.pictureFromAttribute;
            EXPECT_EQ(back->canvases.at(0).canvas->backgroundMode, expectPicture ? 2 : 0) << useAttribute;
        }
    }
}

TEST_F(PageArchiveTest, WhatIsNotADocument)
{
    struct Case {
        const char* what;
        std::string text;
        int result;
        size_t pages;
    };
    // A document without pages is valid and gives 1, while an empty text, a broken one or another
    // root element gives 0. Pages are found at any depth below the root, so the page inside x
    // counts too and makes two.
    const std::vector<Case> cases = {
        {"empty", "", 0, 0},
        {"broken", "<kov_graphic_doc><kov_canvas>", 0, 0},
        {"another root", "<kov_other><kov_canvas/></kov_other>", 0, 0},
        {"no pages", "<kov_graphic_doc platform=\"Windows\" archiver_version=\"1.5\"/>", 1, 0},
        {"pages anywhere", "<kov_graphic_doc><kov_canvas/><x><kov_canvas/></x></kov_graphic_doc>", 1, 2},
    };
    for (const Case& c : cases) {
        // Starts at -1, which decode is not expected to return, so a result that was not passed on
        // would show.
        int read = -1;
        std::unique_ptr<LxDocument> back = load(c.text, &read);
        EXPECT_EQ(read, c.result) << c.what;
        EXPECT_EQ(back->canvases.size(), c.pages) << c.what;
    }
}

TEST_F(PageArchiveTest, GraphicListSkipsWhatItCannotCreate)
{
    const std::string group
        = "<kov_graphic class_id=\"group_graphic\"><kov_frame>{{1, 2}, {3, 4}}</kov_frame>"
          "<kov_graphic-list/></kov_graphic>";
    // The first list holds a group, an unknown class, an element without a class and another
    // group; the two groups are read. The groups in the second list and in the second root graphic
    // must not appear, so a reader that took every list would find four.
    const std::string children = "<kov_size>{1024, 768}</kov_size><kov_root_graphic><kov_graphic-list>"
        + group + "<kov_graphic class_id=\"no_such_graphic\"/><kov_graphic/>" + group
        + "</kov_graphic-list><kov_graphic-list>" + group
        + "</kov_graphic-list></kov_root_graphic><kov_root_graphic><kov_graphic-list>" + group
        + "</kov_graphic-list></kov_root_graphic>";
    std::unique_ptr<LxDocument> back = load(file("", children));
    Canvas* page = back->canvases.at(0).canvas;
    ASSERT_EQ(page->rootGraphic->subgraphics.size(), 2u);
    // The second member has the stored frame, so the entries left out before it did not disturb
    // its reading.
    EXPECT_EQ(page->rootGraphic->subgraphics[1]->frame, paint::RectF(1, 2, 3, 4));
    // The root graphic takes its frame from the page size; the file states none for it.
    EXPECT_EQ(page->rootGraphic->frame, paint::RectF(0, 0, 1024, 768));
}

TEST_F(PageArchiveTest, RangeSelectionIsNeverStored)
{
    LxDocument document;
    Canvas* page = addPage(document);
    // Has the same class and type as the shape added last and differs in the range selection flag,
    // so the flag alone must decide that it is left out.
    auto* selection = new ShapeGraphic(10, 10, 100, 100);
    selection->SetIsForOcrRangeSelect(true);
    selection->type = GRAPHIC_PATH;
    page->rootGraphic->AddSubgraphic(selection);
    auto* plainPath = new PathGraphic(20, 20, 50, 50); // the copy of a rectangle: type 6, not a shape
    page->rootGraphic->AddSubgraphic(plainPath);
    auto* shape = new ShapeGraphic(30, 30, 40, 40);
    shape->type = GRAPHIC_PATH;
    page->rootGraphic->AddSubgraphic(shape);

    // The saved text is examined as plain XML. Reading it as a document would need the shape
    // classes registered and could hide an element that was written but not created.
    xml::Document saved;
    ASSERT_TRUE(saved.load(save(document)));
    std::vector<xml::Node> graphics;
    saved.root().collectElements("kov_graphic", graphics);
    ASSERT_EQ(graphics.size(), 2u);
    std::vector<paint::RectF> frames;
    for (const xml::Node& g : graphics) {
        std::vector<xml::Node> frame;
        g.collectElements("kov_frame", frame);
        ArchiveValue value;
        // The parser takes an ArchiveValue, so the frame element is wrapped in one.
        value.setElement(frame.at(0));
        frames.push_back(LxDocUNArchiver::DecodeFramesizeForBSTR(&value));
    }
    // The frames identify the two survivors. The selection at 10, 10 is missing, and the order of
    // adding is kept.
    EXPECT_EQ(frames[0], paint::RectF(20, 20, 50, 50));
    EXPECT_EQ(frames[1], paint::RectF(30, 30, 40, 40));
}

TEST_F(PageArchiveTest, SaveLoadSaveIsByteIdentical)
{
    CodingObject::RegisterRunTimeClasses();
    LxDocument document;
    for (int i = 0; i < 3; ++i) {
        Canvas* page = addPage(document);
        // The title carries a two-byte character, an ampersand and angle brackets, each of which
        // has to survive escaping in both directions.
        page->title = QString::fromUtf8("Seite \xC3\xBC %1 & <mehr>").arg(i);
        page->SetFrame(1024 + 10 * i, 768);
        auto* outer = new GroupGraphic(0, 0, 1, 1);
        page->rootGraphic->AddSubgraphic(outer);
        auto* inner = new GroupGraphic(10, 20, 30, 40);
        outer->AddSubgraphic(inner);
        // Called while both angles are still 0, so the frame is the plain box around the inner
        // group.
        outer->UpdateFrameSize();
        outer->graphicData.angle = 30;
        inner->graphicData.angle = 75;
        outer->graphicData.fillColor = 0x7F3F1F0F;
        // A lock record as reading leaves it, so that it reads back unchanged.
        inner->lockItem = LockItem{0, 1, 1, 1, 1, 1, 1};
        inner->graphicData.linkURL = QStringLiteral("https://example.org/?a=1&b=2");
        auto* rect = new RectGraphic(100 + 5 * i, 200, 300, 150);
        rect->graphicData.strokeColor = 0xFF102030;
        rect->graphicData.fillColor = 0x80FFFFFF;
        rect->graphicData.drawsFill = 1;
        rect->graphicData.angle = 45;
        rect->graphicData.lineEndStyles = 0x21;
        rect->infiniteClone = 1;
        page->rootGraphic->AddSubgraphic(rect);
        if (i == 1) {
            page->visorVisible = 1;
            // The width 1034 is this page's own, 1024 + 10 * 1. Reading rebuilds the frame from
            // the covered part, 1034 - 100 = 934, and 934 - 1034 gives -100 again; with another
            // width the second save would differ.
            page->visorGraphic->frame = paint::RectF(-100, 0, 1034, 768);
        }
    }
    LxDocUNArchiver picture;
    picture.m_coder.Decode(kPng, static_cast<unsigned long>(std::strlen(kPng)));
    // The picture text ends in two pads, so m_decodedLength counts two zero bytes after the
    // picture. The stored length is then a multiple of three and does not grow with further
    // cycles.
    std::vector<unsigned char> png(
        picture.m_coder.DecodedMessage(), picture.m_coder.DecodedMessage() + picture.m_coder.m_decodedLength);
    document.canvases[2].canvas->SetData(png.data(), int64_t(png.size()));
    document.canvases[2].canvas->backgroundMode = 2;
    document.canvases[2].canvas->backgroundLayout = 4;

    const std::string first = save(document);
    // Makes sure the shapes were written at all; two texts without them would also compare equal.
    ASSERT_NE(first.find("class_id=\"rect_graphic\""), std::string::npos);
    std::unique_ptr<LxDocument> back = load(first);
    const std::string second = save(*back);
    EXPECT_EQ(second, first);
    // One more cycle shows that the text is settled and not just equal once.
    EXPECT_EQ(save(*load(second)), first);
}

// The pictures of a document share one budget wherever they stand: a page's background, a
// graphic of another page, a member of a group there. A document whose pictures pass it is
// refused before its first page is built; when the look over the file misses a picture (its
// header past where it looks), the pictures past the budget are never decoded.
TEST_F(PageArchiveTest, PicturesOfADocumentShareOneBudget)
{
    CodingObject::registerClass("image_graphic", [] { return static_cast<CodingObject*>(new ImageGraphic); });
    // Counted in pixels of the decoded picture, 120000 each; the 40 x 30 frames in which the
    // graphics show it do not matter.
    constexpr int64_t kPicture = 400 * 300;
    paint::Bitmap picture(400, 300);
    paint::CLSID png;
    ASSERT_GE(paint::GetEncoderClsid(u"image/png", &png), 0);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(picture.Save(bytes, png), paint::Ok);

    LxDocument document;
    addPage(document)->SetData(bytes.data(), int64_t(bytes.size()));
    Canvas* two = addPage(document);
    two->rootGraphic->AddSubgraphic(new ImageGraphic(0, 0, 40, 30, bytes.data(), int64_t(bytes.size())));
    // The third copy sits inside a group, so a count that looked only at the direct members of a
    // page would miss it.
    auto* group = new GroupGraphic(0, 0, 100, 100);
    group->AddSubgraphic(new ImageGraphic(50, 50, 40, 30, bytes.data(), int64_t(bytes.size())));
    two->rootGraphic->AddSubgraphic(group);
    const std::string text = save(document);

    struct Case {
        int64_t budget;
        int read;
        const char* error;
    };
    // The limit itself is allowed: three pictures need 360000 pixels and pass with exactly that,
    // while 359999 refuses the document. The byte limit in the messages is 1.5 GiB and is not
    // reached here.
    const Case cases[] = {
        {3 * kPicture, 1, ""},
        {3 * kPicture - 1, 0,
            "the document states more than 359999 pixels or 1610612736 bytes of pictures, strokes and media"},
        {kPicture, 0,
            "the document states more than 120000 pixels or 1610612736 bytes of pictures, strokes and media"},
    };
    for (const Case& c : cases) {
        LxDocUNArchiver reader;
        // The budget is replaced before the text is loaded, so it covers everything this reader
        // does with the document.
        reader.m_budget = DocumentBudget(c.budget);
        ASSERT_TRUE(reader.LoadXML(text));
        LxDocument back;
        EXPECT_EQ(back.decode(reader, nullptr, nullptr, nullptr), c.read) << c.budget;
        EXPECT_EQ(reader.Budget().Error(), c.error) << c.budget;
        // A refused document must stay empty, so the caller is not left with some of its pages.
        EXPECT_EQ(back.count, c.read ? 2 : 0) << "no page is built for a refused document";
    }

    // Taken one by one as the pages are read, the budget still holds.
    DocumentBudget budget(kPicture);
    // The first picture uses up the whole budget. After that a single pixel is refused, and so is
    // another full picture, which makes the two unread pictures in the message below.
    EXPECT_TRUE(budget.TakePicture(kPicture, 100));
    EXPECT_FALSE(budget.TakePicture(1, 0));
    EXPECT_FALSE(budget.TakePicture(kPicture, 0));
    EXPECT_EQ(budget.Error(),
        "the pictures of the document hold more than 120000 pixels; 2 pictures were not read");
}

// One budget of memory covers the pictures and the strokes of a document together: each fits
// alone, both together are refused, before any page is built.
TEST_F(PageArchiveTest, PicturesAndStrokesShareOneMemoryBudget)
{
    CodingObject::registerClass("image_graphic", [] { return static_cast<CodingObject*>(new ImageGraphic); });
    CodingObject::registerClass("pen_graphic", [] { return static_cast<CodingObject*>(new PenGraphic); });
    std::vector<uint8_t> bytes = pngPicture(200, 100);
    ASSERT_FALSE(bytes.empty());
    // A decoded picture costs four bytes a pixel, here 80000, and its file bytes come on top.
    const int64_t pictureBytes = 200 * 100 * 4 + int64_t(bytes.size());

    const std::string points = longPathText();
    // A stroke is charged by the length of its path text, one point for every four characters, so
    // its cost is known before any point is parsed.
    const int64_t strokeBytes = int64_t(points.size() / 4) * DocumentBudget::kBytesPerPoint;
    const std::string withPicture = documentWith(&bytes, nullptr);
    const std::string strokeOnly = documentWith(nullptr, &points);
    const std::string both = documentWith(&bytes, &points);

    struct Case {
        const char* name;
        const std::string& text;
        int64_t bytes;
        int read;
    };
    // The larger of the two costs plus a little: either one fits alone, but their sum does not.
    // The next line stops the test if the smaller cost were ever too small for that to hold.
    const int64_t budget = std::max(pictureBytes, strokeBytes) + 1000;
    ASSERT_LT(budget, pictureBytes + strokeBytes);
    const Case cases[] = {
        {"the picture alone", withPicture, budget, 1},
        {"the stroke alone", strokeOnly, budget, 1},
        {"both", both, budget, 0},
        {"both, in a budget that holds them", both, pictureBytes + strokeBytes + 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LxDocUNArchiver reader;
        reader.m_budget = DocumentBudget(DocumentBudget::kDocumentPixels, c.bytes);
        ASSERT_TRUE(reader.LoadXML(c.text));
        LxDocument back;
        EXPECT_EQ(back.decode(reader, nullptr, nullptr, nullptr), c.read);
        // The reason is checked as well as the result, because a damaged document would also give
        // 0.
        EXPECT_EQ(reader.Budget().Why(),
            c.read ? DocumentBudget::Refusal::None : DocumentBudget::Refusal::OverBudget);
        EXPECT_EQ(back.count, c.read ? 1 : 0);
    }
}

// Opened from its file a page at a time, a document is what it is read whole: the same pages
// and saved text, the same refusals by its budget (before any page is built), the same verdict
// on a broken file. A page that stands where the pages of a document do not is read whole.
TEST_F(PageArchiveTest, APageAtATimeReadsAsTheWholeFile)
{
    // The stored sample files hold graphics of classes other than groups, and comparing the saved
    // texts is of use only if those are created.
    CodingObject::RegisterRunTimeClasses();
    std::vector<uint8_t> picture = pngPicture(200, 100);
    ASSERT_FALSE(picture.empty());
    const int64_t pictureBytes = 200 * 100 * 4 + int64_t(picture.size());

    // Draws thirty points through Creation, three units apart in x and with y running from 10 to
    // 16, then ends the stroke as a finished one.
    auto stroke = [](float x) {
        auto* pen = new PenGraphic(x, 10, 0, 0);
        for (int i = 0; i < 30; ++i)
            pen->Creation({x + float(i * 3), float(10 + i % 7)}, {x + float(i * 3), float(10 + i % 7)});
        pen->EndCreation();
        return pen;
    };
    LxDocument pages;
    addPage(pages)->rootGraphic->AddSubgraphic(stroke(5));
    Canvas* second = addPage(pages);
    second->rootGraphic->AddSubgraphic(
        new ImageGraphic(0, 0, 40, 30, picture.data(), int64_t(picture.size())));
    auto* group = new GroupGraphic(0, 0, 100, 100);
    group->AddSubgraphic(stroke(60));
    second->rootGraphic->AddSubgraphic(group);
    addPage(pages)->SetData(picture.data(), int64_t(picture.size()));
    const std::string mixed = save(pages);

    const std::string points = longPathText();
    const int64_t strokeBytes = int64_t(points.size() / 4) * DocumentBudget::kBytesPerPoint;
    const std::string strokes = documentWith(nullptr, &points);
    const std::string both = documentWith(&picture, &points);
    // Puts a page element inside the stroke's graphic, right before its path. Such a file cannot
    // be cut at its page elements, so PageCount is expected to be 0 and the file is read in one
    // piece.
    std::string misplaced = strokes;
    misplaced.insert(misplaced.find("<kov_path"), "<kov_canvas><kov_title>inner</kov_title></kov_canvas>");

    // pagesApart says whether the page-by-page reader found separate pages, opens whether the
    // document is read in the end. The two are independent: a broken page is found apart and still
    // refused, and a file without pages opens without being split.
    struct Case {
        const char* name;
        std::string text;
        int64_t bytes; // the budget
        bool pagesApart;
        bool opens;
    };
    const int64_t all = DocumentBudget::kDocumentBytes;
    // The stroke's cost is tried at exactly the budget and at one byte less, so both ways of
    // reading must draw the line at the same byte. The picture with the stroke is tried on both
    // sides of its limit too.
    const Case cases[] = {
        {"strokes, a picture, a group and a background", mixed, all, true, true},
        {"a long stroke", strokes, all, true, true},
        {"a long stroke, within a budget short of twice its file", strokes, strokeBytes, true, true},
        {"a long stroke past the budget", strokes, strokeBytes - 1, true, false},
        {"a picture and a stroke past the budget", both, pictureBytes + strokeBytes - 1, true, false},
        {"a picture and a stroke within the budget", both, pictureBytes + strokeBytes + 16, true, true},
        {"a broken page", file("class_id=\"canvas\"", "<kov_title>x</kov_titl>"), all, true, false},
        {"a page inside a page", misplaced, all, false, true},
        {"no page", "<kov_graphic_doc platform=\"Windows\" archiver_version=\"1.5\"/>", all, false, true},
        {"two pages", suitetest::SourceText("canvas/archive/fuzz/documents/two-pages.kbx"), all, true, true},
        {"an old version", suitetest::SourceText("canvas/archive/fuzz/corpus/old-version.kbx"), all, true,
            true},
        {"a handwritten stroke", suitetest::SourceText("canvas/archive/tests/files/handwritten-stroke.kbx"),
            all, true, true},
    };
    // The process number keeps test processes running side by side from overwriting each other's
    // file. All cases of one run share the name, so each truncates what the last one wrote.
    const std::string path
        = (std::filesystem::temp_directory_path() / ("page-at-a-time-" + std::to_string(::getpid()) + ".kbx"))
              .string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The stream lives in a block of its own, so it is flushed and closed before a reader
            // opens the file.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << c.text;
        }
        struct Read {
            bool opened = false;
            DocumentBudget::Refusal why{};
            std::string error;
            int count = 0;
            std::string saved;
        };
        // Both ways run through the same code and differ in the load call alone, so a difference
        // in the results can only come from there. Reader and document are new for each call, and
        // nothing is carried over from the first reading to the second.
        auto read = [&](bool aPageAtATime) {
            LxDocUNArchiver reader;
            reader.m_budget = DocumentBudget(DocumentBudget::kDocumentPixels, c.bytes);
            Read r;
            LxDocument back;
            const bool loaded
                = aPageAtATime ? bool(reader.LoadDocumentFile(path)) : bool(reader.LoadFile(path));
            if (aPageAtATime) {
                // Asked right after loading, before decode has taken any page.
                EXPECT_EQ(reader.PageCount() > 0, c.pagesApart);
            }
            // Loading and decoding may each turn a file down, and the two ways need not do it at
            // the same step; only the joint outcome is compared.
            r.opened = loaded && back.decode(reader, nullptr, nullptr, nullptr) == 1;
            r.why = reader.Budget().Why();
            r.error = reader.Budget().Error();
            r.count = back.count;
            // A document that did not open is not saved, so for refused files the comparison rests
            // on the reason, the message and the page count.
            r.saved = r.opened ? save(back) : std::string();
            return r;
        };
        const Read whole = read(false);
        const Read apart = read(true);
        EXPECT_EQ(whole.opened, c.opens);
        EXPECT_EQ(apart.opened, whole.opened);
        // The reason and the message must agree too, so a user is told the same whichever way the
        // file was opened.
        EXPECT_EQ(apart.why, whole.why);
        EXPECT_EQ(apart.error, whole.error);
        EXPECT_EQ(apart.count, whole.count);
        EXPECT_EQ(apart.saved, whole.saved);
        if (whole.why == DocumentBudget::Refusal::OverBudget) {
            EXPECT_EQ(apart.count, 0) << "no page is built for a refused document";
        }
    }
    std::filesystem::remove(path);
}

// The processor time of this thread: what reading took, however busy the machine is.
std::chrono::nanoseconds threadTime()
{
    timespec now{};
    // Counts the calling thread alone, so work handed to another thread would not show in the
    // measured time.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// A stroke may hold the point limit, not one more; past it the document is refused as damaged
// (the program's format error), also when the stroke is millions of points long, and quickly:
// the reader stops at the first point past the limit.
TEST_F(PageArchiveTest, AStrokePastThePointLimitRefusesTheDocument)
{
    CodingObject::registerClass("pen_graphic", [] { return static_cast<CodingObject*>(new PenGraphic); });
    // The points in blocks of a thousand, so that millions of them are written quickly.
    const auto strokeOf = [](size_t count) {
        // Depends on the index only through remainders by 500, so all coordinates stay below 500.5
        // however long the stroke is.
        const auto point = [](size_t i) {
            return " L " + std::to_string(i % 500) + ".5 " + std::to_string((i * 7) % 500) + ".5";
        };
        std::string block;
        for (size_t i = 0; i < 1000; ++i)
            block += point(i);
        std::string text = "M 1.5 2.5";
        // The opening move is the first point, so count - 1 lines are left. For 100000 points that
        // is 99999: 99 whole blocks and 999 single points.
        size_t left = count - 1;
        // One block more than the whole ones leaves room for the opening and the single points, so
        // millions of points are appended without the text being copied as it grows.
        text.reserve(left / 1000 * block.size() + block.size());
        for (; left >= 1000; left -= 1000)
            text += block;
        for (; left > 0; --left)
            text += point(left);
        return text;
    };
    struct Case {
        size_t points;
        int read;
    };
    // The limit itself must be read, one point more must not, and five million points show that
    // the time to refuse does not follow the length of the stroke.
    for (const Case c : {Case{kMaxStrokePoints, 1}, Case{kMaxStrokePoints + 1, 0}, Case{5'000'000, 0}}) {
        SCOPED_TRACE(c.points);
        const std::string path = strokeOf(c.points);
        const std::string text = documentWith(nullptr, &path);
        // Started after the text is built, so the time covers loading and decoding but not the
        // preparation of the test.
        const auto started = threadTime();
        LxDocUNArchiver reader;
        ASSERT_TRUE(reader.LoadXML(text));
        LxDocument back;
        EXPECT_EQ(back.decode(reader, nullptr, nullptr, nullptr), c.read);
        const auto took = threadTime() - started;
        if (c.read) {
            auto* pen = dynamic_cast<PenGraphic*>(back.GetCanvas(0)->rootGraphic->subgraphics.at(0));
            ASSERT_NE(pen, nullptr);
            // All points of a stroke at the limit have to arrive; a reader that quietly cut the
            // stroke would return 1 as well.
            EXPECT_EQ(pen->path->GetPoints().size(), kMaxStrokePoints);
            continue;
        }
        // Damaged, not OverBudget: the limit on one stroke is a rule of the format and holds
        // whatever the budget allows.
        EXPECT_EQ(reader.Budget().Why(), DocumentBudget::Refusal::Damaged);
        EXPECT_EQ(reader.Budget().Error(), "a stroke holds more than 100000 points");
        EXPECT_LT(took, std::chrono::seconds(2)) << "refused " << c.points << " points";
    }
}

// A kill while a document is read: the read stops at its next page and refuses the document,
// so that the program gets to its backups. In a child process: the cancel is for good.
TEST_F(PageArchiveTest, AReadCancelledByTheEndingProgramStopsAndRefusesItsDocument)
{
    LxDocument document;
    for (int i = 0; i < 3; ++i)
        addPage(document);
    const std::string text = save(document);
    // The child ends with 0 only if decode gave 0, no page was kept and the reason is Cancelled.
    // It ends with 2 if the text did not load and with 1 for any other outcome. The cancel comes
    // after loading, so decode itself has to notice it.
    EXPECT_EXIT(
        {
            LxDocUNArchiver reader;
            if (!reader.LoadXML(text))
                std::_Exit(2);
            DocumentBudget::CancelEveryRead();
            LxDocument back;
            const int read = back.decode(reader, nullptr, nullptr, nullptr);
            const bool refused
                = read == 0 && back.count == 0 && reader.Budget().Why() == DocumentBudget::Refusal::Cancelled;
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The child worked on its own copy of the process memory, so the same text is read here in
    // full, with all three pages. Without the child, the cancel would refuse the documents of
    // every later test in this process.
    LxDocUNArchiver reader;
    ASSERT_TRUE(reader.LoadXML(text));
    LxDocument back;
    EXPECT_EQ(back.decode(reader, nullptr, nullptr, nullptr), 1) << "the cancel stays in the child";
    EXPECT_EQ(back.count, 3);
}

} // namespace
