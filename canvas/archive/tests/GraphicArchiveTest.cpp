/*
 * Writes single graphics and groups to archive text, reads them back and compares fields,
 * attributes and the text of a second save. A minimal ProbeGraphic stands for the common part, so
 * no shape-specific data gets in the way. The fixture's write encodes one graphic as a unit. Its
 * read creates the graphic from the root's class_id, gives it the page, decodes it and adds it to
 * the page's root graphic. Classes have to be registered before anything is read, because creation
 * goes by class_id alone.
 */
#include "canvas/graphics/GraphicArchive.h"

#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GroupGraphic.h"
#include "platform/testing/SourceFiles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The smallest stored graphic class: the common part and its own class identifier.
class ProbeGraphic : public Graphic {
public:
    ProbeGraphic()
        : Graphic(0, 0, 1, 1)
    {
    }
    // The class_id written here is the name under which the fixture registers the factory, so the
    // two must stay equal for reading to find the class. The element becomes the document's root
    // before the common part is added to it.
    void encode(LxDocArchiver& archiver) override
    {
        Graphic::encode(archiver);
        archiver.SetObjectAttribute("class_id", "probe_graphic");
        archiver.m_document.appendRoot(archiver.m_current);
        encode_graphic_common(archiver);
    }
};

class GraphicArchiveTest : public ::testing::Test {
protected:
    // Runs once for each suite, and so again for GroupArchiveTest, which inherits it. The
    // registrations therefore have to stand being repeated in one process.
    static void SetUpTestSuite()
    {
        Graphic::GraphicInit();
        CodingObject::registerClass(
            "probe_graphic", [] { return static_cast<CodingObject*>(new ProbeGraphic); });
        CodingObject::registerClass(
            "group_graphic", [] { return static_cast<CodingObject*>(new GroupGraphic); });
    }

    // The document is told about the page through addCanvas, and count is set by hand beside it.
    void SetUp() override
    {
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        document.count = 1;
    }

    // The single graphic's text as it is written as a unit.
    static std::string write(Graphic& graphic)
    {
        LxDocArchiver writer;
        graphic.encode(writer);
        writer.encodeObject();
        return writer.m_document.text();
    }

    // Reads the text's graphic as the page reads one, and adds it to the page.
    Graphic* read(const std::string& text)
    {
        LxDocUNArchiver reader;
        EXPECT_TRUE(reader.LoadXML(text));
        const xml::Node root = reader.decodeObject();
        // The unique_ptr frees the graphic if decode throws. It is released only after the page's
        // root graphic has received the pointer.
        std::unique_ptr<Graphic> graphic(GraphicArchive::Create(root.attribute("class_id")));
        if (!graphic)
            return nullptr;
        // The page is set before decode, so that reading can pass it on: the members of a group
        // are expected to carry the same canvas afterwards.
        graphic->canvas = page;
        graphic->decode(reader);
        page->rootGraphic->AddSubgraphic(graphic.get());
        return graphic.release();
    }

    static std::vector<std::pair<std::string, std::string>> attributes(const std::string& text)
    {
        xml::Document doc;
        EXPECT_TRUE(doc.load(text));
        std::vector<std::pair<std::string, std::string>> out;
        xml::Node root = doc.root();
        for (const char* name : kCommonAttributes)
            if (const char* value = root.attribute(name))
                out.emplace_back(name, value);
        return out;
    }

    static constexpr const char* kCommonAttributes[] = {"angle", "opacity", "flipped_horizontally",
        "flipped_vertically", "draws_fill", "draws_stroke", "hidden", "movable", "resizable", "rotatable",
        "erasable", "infinite_clone", "draws_background", "open_url_by_click_icon",
        "play_audio_by_click_icon", "stroke_width", "line_style", "head_style", "tail_style", "class_id"};

    LxDocument document;
    Canvas* page = nullptr;
};

TEST_F(GraphicArchiveTest, CommonElementInItsOrder)
{
    ProbeGraphic g;
    g.frame = paint::RectF(10, 20, 300, 40);
    g.graphicData.opacity = 0.5f;
    g.graphicData.strokeWidth = 3;
    g.graphicData.lineStyle = 2;
    g.graphicData.lineEndStyles = 0x21;
    g.graphicData.fillColor = 0xFF800040;
    g.graphicData.strokeColor = 0x00000000;
    // The ampersand has to be escaped in the XML and must come back as a single character.
    g.graphicData.linkURL = QStringLiteral("http://a/?b&c");
    g.lockItem.moveLocked = 1;

    EXPECT_EQ(write(g), suitetest::SourceText("canvas/archive/tests/files/probe-graphic.xml"));

    Graphic* back = read(write(g));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame, paint::RectF(10, 20, 300, 40));
    // Red 0x80 is written as 0.501961, and 0.501961 * 255 rounds back to 128, so the colour
    // returns exactly.
    EXPECT_EQ(back->graphicData.fillColor, 0xFF800040u);
    EXPECT_EQ(back->graphicData.lineEndStyles, 0x21);
    EXPECT_EQ(back->graphicData.lineStyle, 2);
    EXPECT_EQ(back->graphicData.linkURL, g.graphicData.linkURL);
    EXPECT_EQ(back->graphicData.opacity, 0.5f);
    EXPECT_EQ(back->lockItem.moveLocked, 1);
    // One sum checks that the move lock did not spill over into the other three locks.
    EXPECT_EQ(back->lockItem.resizeLocked + back->lockItem.rotateLocked + back->lockItem.eraseLocked, 0);
    // Writing the graphic that was read must give the same text again, which also covers
    // attributes not compared one by one.
    EXPECT_EQ(write(*back), write(g));
}

TEST_F(GraphicArchiveTest, LockFlagsAreNormalisedOnReading)
{
    struct Case {
        const char* what;
        LockItem stored;
        LockItem read;
    };
    // The order of the seven numbers is unselectable, locked, resize, rotate, move, erase,
    // keepAspect.
    auto lock = [](std::vector<int> v) {
        LockItem l;
        l.unselectable = v[0];
        l.locked = v[1];
        l.resizeLocked = v[2];
        l.rotateLocked = v[3];
        l.moveLocked = v[4];
        l.eraseLocked = v[5];
        l.keepAspect = v[6];
        return l;
    };
    // Without an erase lock, the move, resize and rotate locks come back as stored and the other
    // fields are 0. With an erase lock, locked and keepAspect are set as well, and the move lock
    // decides the rest: erase and resize come back with resize cleared, while erase and move come
    // back with resize and rotate set too.
    const std::vector<Case> cases = {
        {"move only", lock({0, 0, 0, 0, 1, 0, 0}), lock({0, 0, 0, 0, 1, 0, 0})},
        {"resize and rotate", lock({0, 0, 1, 1, 0, 0, 0}), lock({0, 0, 1, 1, 0, 0, 0})},
        {"erase only", lock({0, 0, 1, 0, 0, 1, 0}), lock({0, 1, 0, 0, 0, 1, 1})},
        {"erase and move", lock({0, 0, 0, 0, 1, 1, 0}), lock({0, 1, 1, 1, 1, 1, 1})},
        {"unstored fields", lock({1, 1, 0, 0, 0, 0, 1}), lock({0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        ProbeGraphic g;
        g.lockItem = c.stored;
        Graphic* back = read(write(g));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->lockItem, c.read) << c.what;
    }
}

TEST_F(GraphicArchiveTest, MissingAttributesTakeTheirDefaults)
{
    // The probe is constructed with a 1 x 1 frame, so the empty frame below shows that a missing
    // child overwrites it. drawsStroke behaves differently: without its attribute it keeps the
    // constructed value.
    Graphic* back = read("<kov_graphic class_id='probe_graphic' draws_fill='YES'/>");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->frame, paint::RectF());
    EXPECT_EQ(back->graphicData.opacity, 0.0f);
    EXPECT_EQ(back->graphicData.strokeWidth, 0.0f);
    EXPECT_EQ(back->graphicData.fillColor, 0u);
    EXPECT_EQ(back->graphicData.strokeColor, 0u);
    EXPECT_EQ(back->graphicData.drawsFill, 1);
    EXPECT_EQ(back->graphicData.drawsStroke, 1); // kept from construction
    EXPECT_EQ(back->lockItem, LockItem());
    EXPECT_EQ(back->infiniteClone, 0);
}

TEST_F(GraphicArchiveTest, OutsizeNumbersAreBounded)
{
    // 1e39 does not fit a float, whose largest value is about 3.4e38, and such an x becomes 0. The
    // width and the height do fit but are held to ten million either way, with the sign kept; the
    // ordinary 5 is untouched.
    Graphic* back = read("<kov_graphic class_id='probe_graphic' angle='1e30'>"
                         "<kov_frame>{{1e39, 5}, {-1e30, 123456789}}</kov_frame></kov_graphic>");
    ASSERT_NE(back, nullptr);
    // The bound on the angle is strict, and its exact value is left open because a float of this
    // size has no meaningful remainder.
    EXPECT_LT(std::fabs(back->graphicData.angle), 360.0f);
    EXPECT_EQ(back->frame, paint::RectF(0, 5, -1e7f, 1e7f));

    // An angle beyond two full turns is still an ordinary number and must come back as written,
    // not reduced to -5.5.
    Graphic* usual = read("<kov_graphic class_id='probe_graphic' angle='-725.5'/>");
    ASSERT_NE(usual, nullptr);
    EXPECT_EQ(usual->graphicData.angle, -725.5f);
}

class GroupArchiveTest : public GraphicArchiveTest {
protected:
    // Made on the heap, because it goes into a group that is used after this call returns.
    static ProbeGraphic* probe(paint::RectF frame, uint32_t fill)
    {
        auto* g = new ProbeGraphic;
        g->frame = frame;
        g->graphicData.fillColor = fill;
        return g;
    }
};

TEST_F(GroupArchiveTest, MemberListStandsBeforeTheGroupsOwnColours)
{
    auto* group = new GroupGraphic(0, 0, 1, 1);
    page->rootGraphic->AddSubgraphic(group);
    group->AddSubgraphic(probe({10, 10, 100, 50}, 0xFFFF0000));
    group->AddSubgraphic(probe({200, 300, 20, 20}, 0xFF00FF00));
    // The frame becomes the box around both members: x runs from 10 to 220 and y from 10 to 320,
    // giving 10, 10, 210, 310.
    group->UpdateFrameSize();
    group->graphicData.fillColor = 0xFF0000FF;
    group->graphicData.drawsFill = 1;

    const std::string text = write(*group);
    // The colour searched for is the group's own opaque blue; the members are red and green and
    // cannot match it. Because the list comes first, a search through the whole text would meet a
    // member's colour before the group's.
    EXPECT_LT(text.find("<kov_graphic-list"), text.find("{1.000000, 0.000000, 0.000000, 1.000000}"));
    EXPECT_NE(text.find("<kov_frame class_id=\"string\">{{10.000000, 10.000000}, {210.000000, 310.000000}}"),
        std::string::npos);

    auto* back = dynamic_cast<GroupGraphic*>(read(text));
    ASSERT_NE(back, nullptr);
    // Were the group to take the first colour in its text, this would be the first member's red.
    EXPECT_EQ(back->graphicData.fillColor, 0xFF0000FFu);
    EXPECT_EQ(back->graphicData.drawsFill, 1);
    EXPECT_EQ(back->graphicData.drawsBackground, 0);
    EXPECT_EQ(back->frame, paint::RectF(10, 10, 210, 310));
    ASSERT_EQ(back->subgraphics.size(), 2u);
    EXPECT_EQ(back->subgraphics[0]->graphicData.fillColor, 0xFFFF0000u);
    EXPECT_EQ(back->subgraphics[0]->frame, paint::RectF(10, 10, 100, 50));
    EXPECT_EQ(back->subgraphics[1]->frame, paint::RectF(200, 300, 20, 20));
    // Reading has to restore the links upwards as well: each member points to the group that was
    // read, not to the one that was written, and to the same page.
    for (Graphic* member : back->subgraphics) {
        EXPECT_EQ(member->superGraphic, back);
        EXPECT_EQ(member->canvas, page);
    }
    EXPECT_EQ(write(*back), text);
}

TEST_F(GroupArchiveTest, NestedGroupInATurnedGroupKeepsItsAngle)
{
    auto* outer = new GroupGraphic(0, 0, 1, 1);
    page->rootGraphic->AddSubgraphic(outer);
    auto* inner = new GroupGraphic(0, 0, 1, 1);
    outer->AddSubgraphic(inner);
    inner->AddSubgraphic(probe({100, 100, 40, 20}, 0xFF000000));
    inner->UpdateFrameSize();
    outer->UpdateFrameSize();
    // The angles are set on the fields after the tree is complete, so no rotation code moves
    // anything. Each graphic stores its angle as it stands: reading must not add the outer 30 to
    // the inner 50.
    outer->graphicData.angle = 30;
    inner->graphicData.angle = 50;
    inner->subgraphics[0]->graphicData.angle = 50;

    auto* back = dynamic_cast<GroupGraphic*>(read(write(*outer)));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->subgraphics.size(), 1u);
    auto* innerBack = dynamic_cast<GroupGraphic*>(back->subgraphics[0]);
    ASSERT_NE(innerBack, nullptr);
    EXPECT_EQ(back->graphicData.angle, 30.0f);
    EXPECT_EQ(innerBack->graphicData.angle, 50.0f);
    ASSERT_EQ(innerBack->subgraphics.size(), 1u);
    EXPECT_EQ(innerBack->subgraphics[0]->graphicData.angle, 50.0f);
    EXPECT_EQ(innerBack->subgraphics[0]->superGraphic, innerBack);
}

// The two members that were read stay in the group, and the group itself is still returned. A
// page's own graphic list differs: it leaves out an entry it cannot create and goes on with the
// next.
TEST_F(GroupArchiveTest, UnknownMemberClassEndsTheMemberList)
{
    const std::string text
        = suitetest::SourceText("canvas/archive/tests/files/group-with-unknown-member.xml");
    Graphic* back = read(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->subgraphics.size(), 2u);
}

TEST_F(GraphicArchiveTest, SingleGraphicFormTravelsToAnotherPage)
{
    auto* probe = new ProbeGraphic;
    probe->frame = paint::RectF(10, 20, 30, 40);
    page->rootGraphic->AddSubgraphic(probe);
    const std::string text = GraphicArchive::SingleGraphicText(probe);
    // rfind with start position 0 can match only at the beginning, so this tests the prefix
    // without searching the whole text.
    EXPECT_EQ(text.rfind("<?xml version='1.0'   encoding='UTF-8'?><kov_graphic_doc platform=\"Windows\" "
                         "archiver_version=\"1.0\"><kov_graphic ",
                  0),
        0u);

    Canvas other(nullptr, nullptr, nullptr);
    Graphic* pasted = other.AddGraphic(text.c_str(), POINT{5, 6});
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(dynamic_cast<ProbeGraphic*>(pasted), nullptr);
    // The given point moves the graphic and does not replace its position: 10 + 5 and 20 + 6, with
    // the size unchanged.
    EXPECT_EQ(pasted->frame, paint::RectF(15, 26, 30, 40));
    EXPECT_EQ(other.rootGraphic->subgraphics.size(), 1u);
    EXPECT_EQ(other.IsFreeHand(text.c_str()), 0);
}

TEST_F(GraphicArchiveTest, UnregisteredOrNonGraphicClassesAreNotCreated)
{
    EXPECT_EQ(GraphicArchive::Create("no_such_graphic"), nullptr);
    EXPECT_EQ(GraphicArchive::Create(""), nullptr);
    // The cast chooses the overload for an attribute value; a bare nullptr would fit the one for
    // names as well.
    EXPECT_EQ(GraphicArchive::Create(static_cast<const ArchiveValue*>(nullptr)), nullptr);
    std::unique_ptr<Graphic> probe(GraphicArchive::Create("probe_graphic"));
    EXPECT_NE(probe, nullptr);
}

} // namespace
