/*
 * Checks a camera picture on a page: its geometry and controls, how it takes, freezes and resumes
 * live frames, and how it is copied, stored and read back. A frame goes from FrameSource to the
 * camera, which swaps its borrowed picture pointer and marks the page changed, and the page then
 * notifies PageView. Pausing puts a picture of the camera's own in frozenPicture, and while that
 * is set new frames are ignored. The live picture is a raw pointer, so the tests keep their
 * bitmaps alive while a camera uses them.
 */
#include "canvas/graphics/DoCamGraphic.h"

#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/Observer.h"
#include "canvas/document/Subject.h"
#include "canvas/graphics/CDrawReallyVisitor.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/tests/PictureFixtures.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace pictures;
using paint::PointF;
using paint::RectF;

// The program's live-image source: announces each frame with its picture as the data.
class FrameSource : public Subject {
public:
    void Publish(paint::Image* frame) { NotifyObservers(frame); }
};

// A view of the page: counts notices and whether they came from a live frame.
class PageView : public Observer {
public:
    // Holds a reference to the fixture's pointer, not its value: the view is built while camera is
    // still null, and AddCamera fills it in later.
    explicit PageView(DoCamGraphic*& camera)
        : camera(camera)
    {
    }
    void getSubjectDidChanged(const Subject*) override
    {
        ++notices;
        if (camera && camera->notifying)
            ++frameNotices;
    }
    DoCamGraphic*& camera;
    std::atomic<int> notices = 0;
    std::atomic<int> frameNotices = 0;
};

// Paints the camera image into the picture area, as the whiteboard's visitor does.
class CameraPainter : public CDrawReallyVisitor {
public:
    void BeforeDrawReally(paint::Graphics&, paint::Pen&, Graphic*) override { }
    void AfterDrawReally(paint::Graphics& graphics, paint::Pen&, Graphic* graphic) override
    {
        if (graphic->type != GRAPHIC_DOCCAM)
            return;
        auto* camera = static_cast<DoCamGraphic*>(graphic);
        // The lock is held from the choice of picture to the end of the drawing, so code that
        // takes the same lock cannot replace the picture in between. A frozen picture wins over
        // the live one.
        CriticalSectionGuard guard(*Graphic::cs);
        const paint::Image* shown = camera->frozenPicture ? camera->frozenPicture.get() : camera->picture;
        graphics.DrawImage(shown, camera->GetOriginDoccamRect());
    }
};

// The source comes first among the bases, so it outlives the document, whose cameras detach
// from it when they go.
struct WithFrameSource {
    FrameSource source;
};

class DoCamGraphicTest : public WithFrameSource, public PictureOnPage {
protected:
    static void SetUpTestSuite() { CodingObject::RegisterRunTimeClasses(); }

    DoCamGraphicTest()
        : view(camera)
    {
        page->Attach(&view);
    }
    // The view is a member of this class and is destroyed before the page held by the base, so it
    // has to leave first or the page would keep a dangling pointer.
    ~DoCamGraphicTest() override { page->Detach(&view); }

    DoCamGraphic* AddCamera(RectF r, SRC_TYPE kind = SRC_TYPE_4_3, paint::Image* still = nullptr)
    {
        camera = new DoCamGraphic(r.X, r.Y, r.Width, r.Height, &source, still, kind);
        page->GetRootGraphic()->AddSubgraphic(camera);
        return camera;
    }

    DoCamGraphic* camera = nullptr;
    PageView view;
};

TEST_F(DoCamGraphicTest, PictureAreaLeavesTheBordersAndTitleBars)
{
    AddCamera(RectF(0, 0, 672, 530));
    // The side borders take 16 each, the top 21 and the bottom 29, so 672 - 32 = 640 and 530 - 50
    // = 480. The rectangle is relative to the centre and starts at -336 + 16 and -265 + 21.
    EXPECT_EQ(camera->GetOriginDoccamRect(), RectF(-320, -244, 640, 480));
}

// The largest rectangle of the camera's shape is centred in the target: 16:9 in 1024 x 768 is 576
// high, leaving 96 above and below, and 4:3 in 1000 x 300 is 400 wide, leaving 300 on each side. A
// kind outside the two named ones is fitted as 16:9.
TEST_F(DoCamGraphicTest, SetFrameFitsTheCameraAspectCentred)
{
    const struct {
        SRC_TYPE kind;
        RectF target;
        RectF fitted;
    } cases[] = {
        {SRC_TYPE_4_3, RectF(0, 0, 1024, 768), RectF(0, 0, 1024, 768)},
        {SRC_TYPE_16_9, RectF(0, 0, 1024, 768), RectF(0, 96, 1024, 576)},
        {SRC_TYPE_4_3, RectF(100, 50, 800, 800), RectF(100, 150, 800, 600)},
        {SRC_TYPE_4_3, RectF(0, 0, 1000, 300), RectF(300, 0, 400, 300)},
        {SRC_TYPE_16_9, RectF(10, 20, 1000, 90), RectF(430, 20, 160, 90)},
        {SRC_TYPE(2), RectF(0, 0, 1024, 768), RectF(0, 96, 1024, 576)},
    };
    for (const auto& c : cases) {
        DoCamGraphic graphic(0, 0, 10, 10, nullptr, nullptr, c.kind);
        graphic.SetFrame(c.target);
        EXPECT_EQ(graphic.frame, c.fitted)
            << int(c.kind) << " into " << c.target.Width << " x " << c.target.Height;
    }
}

TEST_F(DoCamGraphicTest, ResizingKeepsTheAspectOfTheSource)
{
    for (SRC_TYPE kind : {SRC_TYPE_4_3, SRC_TYPE_16_9}) {
        DoCamGraphic graphic(0, 0, 672, 530, nullptr, nullptr, kind);
        graphic.resizeStarting = 1;
        graphic.Resize(PointF(672, 800), 2); // the bottom handle
        const float ratio = kind == SRC_TYPE_4_3 ? 4.0f / 3.0f : 16.0f / 9.0f;
        // The picture area must keep the ratio, not the whole frame, so the borders of 32 and 50
        // come off before dividing.
        EXPECT_NEAR((graphic.frame.Width - 32) / (graphic.frame.Height - 50), ratio, 0.001) << int(kind);
    }
}

TEST_F(DoCamGraphicTest, ControlsAreHitInsideTheirRectangles)
{
    AddCamera(RectF(0, 0, 672, 530));
    using HitTestOf = int (DoCamGraphic::*)(PointF);
    const struct {
        const char* name;
        HitTestOf test;
        PointF at;
        int hit;
    } cases[] = {
        {"close", &DoCamGraphic::HitTestClose, {640, 5}, 1},
        {"close", &DoCamGraphic::HitTestClose, {660, 5}, 0},
        {"close", &DoCamGraphic::HitTestClose, {632, 0}, 1}, // left and top edges belong to it
        {"close", &DoCamGraphic::HitTestClose, {652, 5}, 0}, // the right edge does not
        {"fullscreen", &DoCamGraphic::HitTestFullscreen, {620, 5}, 1},
        {"fullscreen", &DoCamGraphic::HitTestFullscreen, {640, 5}, 0},
        {"pan left", &DoCamGraphic::HitTestPanLeft, {32, 460}, 1},
        {"pan left", &DoCamGraphic::HitTestPanLeft, {60, 460}, 0},
        {"pan right", &DoCamGraphic::HitTestPanRight, {72, 460}, 1},
        {"pan up", &DoCamGraphic::HitTestPanUp, {52, 440}, 1},
        {"pan up", &DoCamGraphic::HitTestPanUp, {52, 460}, 0},
        {"pan down", &DoCamGraphic::HitTestPanDown, {52, 480}, 1},
        {"pan area", &DoCamGraphic::HitTestPanHotArea, {17, 402}, 1},
        {"pan area", &DoCamGraphic::HitTestPanHotArea, {116, 450}, 0},
        {"status", &DoCamGraphic::HitTestStatus, {40, 480}, 1},
        {"status", &DoCamGraphic::HitTestStatus, {40, 470}, 0},
    };
    DoCamGraphic& graphic = *camera;
    for (const auto& c : cases)
        EXPECT_EQ((graphic.*c.test)(c.at), c.hit) << c.name << " at " << c.at.X << ", " << c.at.Y;

    // Turned half round, the close button lies at the bottom left.
    camera->graphicData.angle = 180;
    // A half turn about the centre (336, 265) maps (32, 525) to (640, 5), the point that hit the
    // button before the turn.
    EXPECT_EQ(camera->HitTestClose(PointF(32, 525)), 1);
    EXPECT_EQ(camera->HitTestClose(PointF(640, 5)), 0);
}

// The colours tell which frame was taken: red is shown and then frozen, blue arrives during the
// pause and leaves picture, page and view untouched, and green is accepted once Start has dropped
// the frozen copy. offPage watches the same source but is on no page, so it gets no picture.
TEST_F(DoCamGraphicTest, AFrameNoticeSwapsThePictureUnlessPausedOrOffThePage)
{
    auto first = Solid(8, 6, kRed), second = Solid(8, 6, kBlue), third = Solid(8, 6, kGreen);
    DoCamGraphic offPage(0, 0, 100, 100, &source, nullptr, SRC_TYPE_4_3);
    AddCamera(RectF(0, 0, 672, 530));

    source.Publish(first.get());
    EXPECT_EQ(camera->picture, first.get());
    EXPECT_EQ(page->changedGraphic, camera);
    EXPECT_EQ(view.frameNotices, 1);
    EXPECT_EQ(camera->notifying, 0);
    EXPECT_EQ(offPage.picture, nullptr);

    camera->Pause();
    ASSERT_NE(camera->frozenPicture, nullptr);
    EXPECT_EQ(PixelOf(*camera->frozenPicture, 3, 3).GetValue(), kRed);
    page->changedGraphic = nullptr;
    source.Publish(second.get());
    EXPECT_EQ(camera->picture, first.get());
    EXPECT_EQ(page->changedGraphic, nullptr);
    EXPECT_EQ(view.frameNotices, 1);

    camera->Start();
    EXPECT_EQ(camera->frozenPicture, nullptr);
    source.Publish(third.get());
    EXPECT_EQ(camera->picture, third.get());
    EXPECT_EQ(page->changedGraphic, camera);
    EXPECT_EQ(view.frameNotices, 2);
}

// Being paused means having a frozen picture; with nothing to freeze, Pause leaves the camera
// live.
TEST_F(DoCamGraphicTest, PauseWithoutAPictureKeepsTakingFrames)
{
    auto frame = Solid(4, 3, kRed);
    AddCamera(RectF(0, 0, 672, 530));
    camera->Pause();
    EXPECT_EQ(camera->frozenPicture, nullptr);
    source.Publish(frame.get());
    EXPECT_EQ(camera->picture, frame.get());
}

// Clone carries over the frame, the source kind, the current picture and the subscription, but
// neither the frozen picture nor the maximized state. The original stays paused, so only the twin
// takes the next frame.
TEST_F(DoCamGraphicTest, ACopyWatchesTheSameSourceAndIsLive)
{
    auto frame = Solid(4, 3, kRed), next = Solid(4, 3, kBlue);
    AddCamera(RectF(10, 20, 672, 530), SRC_TYPE_16_9, frame.get());
    camera->Pause();
    camera->maximized = 1;
    std::unique_ptr<Graphic> copy(camera->Clone());
    auto* twin = dynamic_cast<DoCamGraphic*>(copy.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->frame, RectF(10, 20, 672, 530));
    EXPECT_EQ(twin->srcType, SRC_TYPE_16_9);
    EXPECT_EQ(twin->picture, frame.get());
    EXPECT_EQ(twin->frozenPicture, nullptr);
    EXPECT_EQ(twin->maximized, 0);
    source.Publish(next.get());
    EXPECT_EQ(twin->picture, next.get());
    EXPECT_EQ(camera->picture, frame.get());
    copy.reset(); // detaches; the next frame reaches only the original
    camera->Start();
    source.Publish(frame.get());
    EXPECT_EQ(camera->picture, frame.get());
}

TEST_F(DoCamGraphicTest, FramesFromAnotherThreadNeverTearThePageBeingDrawn)
{
    constexpr int kFrames = 400;
    const uint32_t colours[] = {kRed, kBlue, kGreen};
    std::vector<std::unique_ptr<paint::Bitmap>> frames;
    // Neighbouring frames differ in colour, so a picture swapped halfway through a draw would show
    // two colours at once. The vector keeps the bitmaps alive past the last draw, as the camera
    // only borrows them.
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(Solid(64, 48, colours[i % 3]));
    CameraPainter painter;
    document.drawVisitor = &painter;
    AddCamera(RectF(0, 0, 672, 530), SRC_TYPE_4_3, frames[0].get());

    std::atomic<bool> done = false;
    std::thread camera_thread([&] {
        for (auto& frame : frames)
            source.Publish(frame.get());
        done = true;
    });
    int draws = 0;
    // At least three draws happen even if the publisher finishes first, enough to reach the first
    // Pause. Pausing at counts 1, 5, 9 and resuming at 3, 7, 11 mixes frozen and live drawing.
    while (!done || draws < 3) {
        if (draws % 4 == 1)
            camera->Pause();
        if (draws % 4 == 3)
            camera->Start();
        DrawPage();
        ++draws;
        // One frame fills the whole picture area, whichever it was.
        const uint32_t shown = At(20, 30).GetValue();
        ASSERT_TRUE(shown == kRed || shown == kBlue || shown == kGreen) << std::hex << shown;
        // The picture area covers 16 to 656 across and 21 to 501 down, so these points lie near
        // its corners and at its centre.
        for (PointF p : {PointF(650, 30), PointF(20, 500), PointF(650, 500), PointF(336, 265)})
            ASSERT_EQ(At(int(p.X), int(p.Y)).GetValue(), shown) << "draw " << draws;
    }
    camera_thread.join();
    // The painter is local and the document outlives it, so the pointer must not stay behind.
    document.drawVisitor = nullptr;

    // The loop may have ended during a pause, when a further frame would be ignored.
    camera->Start();
    source.Publish(frames[1].get());
    EXPECT_EQ(camera->picture, frames[1].get());
    EXPECT_GT(view.frameNotices, 0);
}

// Red is frozen, blue is the live picture at the time of writing, and green is the still handed to
// the reader. Red coming back shows that the frozen frame is what gets stored, and encode must
// leave the live pointer as it was.
TEST_F(DoCamGraphicTest, APausedCameraIsStoredWithItsFrozenFrameAndReadBackPaused)
{
    auto live = Solid(8, 6, kRed), later = Solid(8, 6, kBlue), still = Solid(8, 6, kGreen);
    AddCamera(RectF(30, 40, 672, 530), SRC_TYPE_4_3, live.get());
    camera->Pause();
    camera->picture = later.get(); // the program's live picture moved on meanwhile

    LxDocArchiver writer;
    camera->encode(writer);
    if (writer.m_parent)
        writer.encodeObject();
    EXPECT_EQ(camera->picture, later.get());
    const std::string text = writer.m_document.text();
    EXPECT_NE(text.find("class_id=\"doccam_graphic\""), std::string::npos);

    // Read back as the page reads its list: created by the registry, bound, then decoded.
    LxDocUNArchiver reader;
    ASSERT_TRUE(reader.LoadXML(text));
    std::unique_ptr<Graphic> created(GraphicArchive::Create("doccam_graphic"));
    auto* read = dynamic_cast<DoCamGraphic*>(created.get());
    ASSERT_NE(read, nullptr);
    read->SetImage(&source, still.get());
    read->canvas = page;
    GraphicArchive::ReadUnit(read, reader.decodeObject());
    // The root graphic takes the camera over here, so the plain pointer read stays valid after the
    // release.
    page->GetRootGraphic()->AddSubgraphic(created.release());

    EXPECT_EQ(read->type, GRAPHIC_DOCCAM);
    EXPECT_EQ(read->frame, RectF(30, 40, 672, 530));
    ASSERT_NE(read->frozenPicture, nullptr);
    EXPECT_EQ(PixelOf(*read->frozenPicture, 4, 3).GetValue(), kRed);
    EXPECT_EQ(read->picture, still.get());

    source.Publish(later.get());
    EXPECT_EQ(read->picture, still.get());
    read->Start();
    source.Publish(later.get());
    EXPECT_EQ(read->picture, later.get());
}

// The camera was live when written, so the stored red frame is the one it was showing, and reading
// makes it the frozen picture. The source is a running object handed to decode, which binds it to
// the camera it creates.
TEST_F(DoCamGraphicTest, ACameraReadWithItsDocumentIsBoundToTheSourceAndStartsPaused)
{
    auto live = Solid(8, 6, kRed), next = Solid(8, 6, kBlue), still = Solid(8, 6, kGreen);
    AddCamera(RectF(30, 40, 672, 530), SRC_TYPE_4_3, live.get());
    LxDocArchiver writer;
    document.encode(writer);

    LxDocUNArchiver reader;
    ASSERT_TRUE(reader.LoadXML(writer.m_document.text()));
    LxDocument opened;
    ASSERT_EQ(opened.decode(reader, &source, still.get(), nullptr), 1);
    ASSERT_EQ(opened.count, 1);
    auto* read = dynamic_cast<DoCamGraphic*>(opened.GetCanvas(0)->GetRootGraphic()->FindDoccamGraphic());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->frameSource, &source);
    ASSERT_NE(read->frozenPicture, nullptr);
    EXPECT_EQ(PixelOf(*read->frozenPicture, 4, 3).GetValue(), kRed);

    read->Start();
    source.Publish(next.get());
    EXPECT_EQ(read->picture, next.get());
    EXPECT_EQ(opened.GetCanvas(0)->changedGraphic, read);
}

} // namespace
