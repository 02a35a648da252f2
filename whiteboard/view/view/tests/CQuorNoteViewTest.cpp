// The view on an offscreen window: a page painted into the back buffer, change notices from
// another thread, page switching and the page-wide selection commands.
#include "whiteboard/view/view/CQuorNoteView.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/undo/CUndoList.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/PointF.h"
#include "platform/paint/SolidBrush.h"
#include "platform/testing/PumpEvents.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/testing/QuietHosts.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CMyDrawReally.h"
#include "whiteboard/view/view/DecorationHost.h"
#include "whiteboard/view/view/StatusIconLayout.h"
#include "whiteboard/view/view/ViewHost.h"
#include "whiteboard/view/view/ViewScrollBars.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

using PaintPointF = paint::PointF;
constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

using MainWindowDecorations = QuietDecorationHost;

class CountingHost : public QuietViewHost {
public:
    bool ThumbnailSwitch() override { return thumbnailSwitch; }
    bool VoteRunning() override { return voteRunning; }
    void Painted() override { ++paints; }
    void PageSharingChanged() override { ++sharingNotices; }
    void RemoteClearing(Canvas*, UINT command) override { clearings.push_back(command); }

    bool thumbnailSwitch = false;
    int sharingNotices = 0;
    std::vector<UINT> clearings;
    bool voteRunning = false;
    std::atomic<int> paints{0};
};

paint::Image* FilledPicture(uint32_t color)
{
    auto* picture = new paint::Bitmap(32, 24);
    paint::Graphics g(picture);
    g.FillRectangle(paint::SolidBrush(paint::Color(color)), paint::RectF(0, 0, 32, 24));
    return picture;
}

PenGraphic* Stroke(Canvas* page, float x0, float y0, float x1, float y1, uint32_t color)
{
    auto* stroke = new PenGraphic(0, 0, 0, 0);
    page->rootGraphic->AddSubgraphic(stroke);
    for (int i = 0; i <= 10; ++i)
        stroke->Creation({}, {x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10});
    stroke->EndCreation();
    stroke->graphicData.strokeColor = color;
    stroke->graphicData.strokeWidth = 8;
    return stroke;
}

class ViewTest : public ::testing::Test {
protected:
    ViewTest()
    {
        Graphic::GraphicInit();
        doc.OnNewDocument();
        doc.OnNewPage();
        doc.lxDocument->drawVisitor = &drawer;
        frame.CreateEx(0, "ViewTestFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        SelectedGraphics.clear();
    }
    ~ViewTest() override { SelectedGraphics.clear(); }

    Canvas* Page(int i) { return doc.lxDocument->GetCanvas(i); }
    // A paint of the whole window, as after an expose.
    void Paint()
    {
        const int before = host.paints;
        view.GetWidget()->update();
        ASSERT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; }));
    }
    // A repaint of everything from the model.
    void RepaintAll()
    {
        const int before = host.paints;
        view.InvalidateView();
        ASSERT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; }));
    }
    // The paint that a change notice asked for.
    void RepaintPending()
    {
        ASSERT_FALSE(view.PendingRepaint().IsEmptyArea());
        const int before = host.paints;
        ASSERT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; }));
    }
    std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> all;
        const paint::Bitmap& buffer = view.BackBuffer();
        for (int y = 0; y < int(buffer.GetHeight()); ++y) {
            for (int x = 0; x < int(buffer.GetWidth()); ++x)
                all.push_back(Pixel(x, y));
        }
        return all;
    }
    uint32_t Pixel(int x, int y)
    {
        paint::Color c;
        view.BackBuffer().GetPixel(x, y, &c);
        return c.GetValue() | 0xFF000000;
    }

    // The camera's frames outlive the document, as the program's frame source does.
    Subject frames;
    std::unique_ptr<paint::Image> live{FilledPicture(Blue)}, next{FilledPicture(Red)};
    QuietDocumentHost docHost;
    CountingHost host;
    CQuorNoteDoc doc{docHost};
    MainWindowDecorations decorations;
    CMyDrawReally drawer{decorations};
    CWnd frame;
    CQuorNoteView view{&doc, host};
};

TEST_F(ViewTest, APageWithAStrokeAPictureAndACameraPictureIsPaintedOnPixels)
{
    Canvas* page = Page(0);
    Stroke(page, 20, 30, 140, 30, Red);
    page->rootGraphic->AddSubgraphic(new ImageGraphic(200, 20, 80, 60, FilledPicture(Green)));
    page->rootGraphic->AddSubgraphic(new DoCamGraphic(300, 150, 240, 180, &frames, live.get(), SRC_TYPE_4_3));
    Paint();

    EXPECT_EQ(Pixel(80, 30), Red);
    EXPECT_EQ(Pixel(240, 50), Green);
    EXPECT_EQ(Pixel(420, 240), Blue);
    EXPECT_EQ(Pixel(80, 200), White);

    // A new camera frame is what the view shows after its notice.
    std::thread([&] { frames.NotifyObservers(next.get()); }).join();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return Pixel(420, 240) == Red; }));
}

TEST_F(ViewTest, ANoticeFromAnotherThreadRepaintsOnlyTheNamedAreaInOnePaint)
{
    Canvas* page = Page(0);
    PenGraphic* named = Stroke(page, 20, 30, 60, 30, Red);
    PenGraphic* other = Stroke(page, 400, 330, 560, 330, Red);
    Paint();
    ASSERT_EQ(Pixel(40, 30), Red);
    ASSERT_EQ(Pixel(480, 330), Red);

    // Both change, only one says so: the other keeps its old pixels until it does.
    named->graphicData.strokeColor = Blue;
    other->graphicData.strokeColor = Blue;
    const int before = host.paints;
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            named->subjectDidChanged();
    }).join();
    EXPECT_FALSE(view.PendingRepaint().IsEmptyArea());
    ASSERT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; }));
    suitetest::PumpUntil([] { return false; }, 50);

    EXPECT_EQ(host.paints, before + 1);
    EXPECT_EQ(Pixel(40, 30), Blue);
    EXPECT_EQ(Pixel(480, 330), Red);
    EXPECT_TRUE(view.PendingRepaint().IsEmptyArea());
}

// Strokes wandering over the page, some of them long lines from edge to edge, in colours that
// let the ones below show through.
void Scribble(Canvas* page, std::mt19937& random, int count)
{
    std::uniform_real_distribution<float> x(0, 1024), y(0, 768), turn(-0.6f, 0.6f);
    for (int i = 0; i < count; ++i) {
        auto* stroke = new PenGraphic(0, 0, 0, 0);
        page->rootGraphic->AddSubgraphic(stroke);
        PaintPointF at(x(random), y(random));
        float heading = turn(random) * 5;
        for (int k = 0; k < 30; ++k) {
            stroke->Creation({}, at);
            heading += turn(random);
            at = PaintPointF(at.X + 9 * std::cos(heading), at.Y + 9 * std::sin(heading));
            if (k == 15 && i % 4 == 0)
                at = PaintPointF(x(random), y(random));
        }
        stroke->EndCreation();
        stroke->graphicData.strokeColor = 0x90000000 | (random() & 0xFFFFFF);
        stroke->graphicData.strokeWidth = float(2 + i % 7);
    }
}

TEST_F(ViewTest, RepaintsOfWhatChangedLeaveThePixelsOfAWholeRepaint)
{
    Canvas* page = Page(0);
    page->backgroundMode = 1;
    page->hatchStyle = paint::HatchStyleDiagonalCross;
    page->hatchForeColor = 0xFF3060A0;
    page->hatchBackColor = White;
    std::mt19937 random{11};
    Scribble(page, random, 80);
    view.SetZoomPercent(150);
    view.UpdateScrollSizes();
    view.SetScrollPosition({37, 21});
    RepaintAll();

    auto* live = new PenGraphic(0, 0, 0, 0);
    page->rootGraphic->AddSubgraphic(live);
    live->graphicData.strokeWidth = 5;
    // See-through ink is repainted from the model, never drawn live.
    live->graphicData.strokeColor = 0xC0203040;
    const PaintPointF points[] = {{200, 180}, {230, 190}, {260, 185}, {263, 230}};
    for (const PaintPointF& p : points) {
        live->Creation({}, p);
        RepaintPending();
        const std::vector<uint32_t> partial = Pixels();
        RepaintAll();
        ASSERT_EQ(partial, Pixels()) << "after the point " << p.X << ", " << p.Y;
    }

    live->EndCreation();
    const std::vector<uint32_t> before = Pixels();
    Scribble(page, random, 1);
    RepaintPending();
    const std::vector<uint32_t> partial = Pixels();
    EXPECT_NE(partial, before);
    RepaintAll();
    EXPECT_EQ(partial, Pixels());
}

TEST_F(ViewTest, AChangeWhileAFullRedrawIsDueOnlyAsksForIt)
{
    Paint();
    view.redrawAll = 1;
    Stroke(Page(0), 20, 30, 60, 30, Red)->subjectDidChanged();
    EXPECT_TRUE(view.PendingRepaint().IsEmptyArea());
}

// The camera's frame thread announces under the graphic lock, which a paint takes: a notice
// while a full redraw is due posts its repaint and never waits for the UI thread.
TEST_F(ViewTest, ANoticeFromAnotherThreadWhileAFullRedrawIsDueNeverWaitsForTheUiThread)
{
    Paint();
    view.redrawAll = 1;
    PenGraphic* stroke = Stroke(Page(0), 20, 30, 60, 30, Red);
    const int before = host.paints;
    std::atomic<bool> returned{false};
    std::thread notifier([&] {
        stroke->subjectDidChanged();
        returned = true;
    });
    // The UI thread runs no event meanwhile, as when its paint waits for the notifier's lock.
    for (int i = 0; i < 300 && !returned; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(returned) << "the notice waited for the UI thread";
    ASSERT_TRUE(suitetest::PumpUntil([&] { return returned.load(); }));
    notifier.join();
    EXPECT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; })) << "no repaint came";
}

TEST_F(ViewTest, SwitchingKeepsTheZoomAndFitsTheScrollRangeToThePage)
{
    doc.OnNewPage();
    Page(1)->SetFrame(2048, 1536);
    view.SetZoomPercent(200);
    view.UpdateScrollSizes();
    view.SetScrollPosition({1000, 700});

    view.SetCurrentCanvas(1);
    EXPECT_EQ(view.page, Page(1));
    EXPECT_EQ(view.ZoomPercent(), 200);
    EXPECT_EQ(view.ScrollRange().cx, 4096);
    EXPECT_EQ(view.ScrollPosition().x, 1000);

    view.SetScrollPosition({3900, 2900});
    view.SetCurrentCanvas(0);
    EXPECT_EQ(view.ScrollRange().cx, 2048);
    // Clamped to the smaller page, beside the scroll bars.
    EXPECT_EQ(view.ScrollPosition().x, 2048 - view.ClientSize().cx);
    EXPECT_EQ(view.ScrollPosition().y, 1536 - view.ClientSize().cy);

    // The view observes only the page it shows.
    auto observes = [&](Canvas* p) {
        return std::count(p->observers.begin(), p->observers.end(), static_cast<Observer*>(&view));
    };
    EXPECT_EQ(observes(Page(0)), 1);
    EXPECT_EQ(observes(Page(1)), 0);

    view.SetCurrentCanvas(5);
    EXPECT_EQ(view.page, Page(0));
}

TEST_F(ViewTest, ScrollBarsShowWhereThePageIsLargerAndScrollTheView)
{
    ViewScrollBars& bars = view.ScrollBars();
    const int thickness = CScrollBar::SystemThickness();
    // The 1024 x 768 page in a 600 x 400 window.
    view.UpdateScrollSizes();
    EXPECT_TRUE(bars.Layout().horizontal);
    EXPECT_TRUE(bars.Layout().vertical);
    EXPECT_EQ(view.ClientSize().cx, 600 - thickness);
    EXPECT_EQ(view.ClientSize().cy, 400 - thickness);
    EXPECT_TRUE(bars.Vertical().IsWindowVisible());
    EXPECT_EQ(bars.Vertical().GetWindowRect().Width(), thickness);

    // What the bars send: a line is a hundredth of the range, a page a tenth.
    const LPARAM vertical = LPARAM(bars.Vertical().GetSafeHwnd());
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), vertical);
    EXPECT_EQ(view.ScrollPosition().y, 7);
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), vertical);
    EXPECT_EQ(view.ScrollPosition().y, 7 + 76);
    view.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), LPARAM(bars.Horizontal().GetSafeHwnd()));
    EXPECT_EQ(view.ScrollPosition().x, 300);
    SCROLLINFO info;
    bars.Horizontal().GetScrollInfo(&info);
    EXPECT_EQ(info.nPos, 300);
    EXPECT_EQ(info.nMax, 1023);
    EXPECT_EQ(info.nPage, UINT(600 - thickness));
    view.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5000), vertical);
    EXPECT_EQ(view.ScrollPosition().y, 768 - view.ClientSize().cy);

    // At half size the page fits: no bars, no scrolling, the whole window is the client.
    view.SetZoomPercent(50);
    view.UpdateScrollSizes();
    EXPECT_FALSE(bars.Layout().horizontal);
    EXPECT_FALSE(bars.Layout().vertical);
    EXPECT_FALSE(bars.Vertical().IsWindowVisible());
    EXPECT_EQ(view.ScrollPosition().x, 0);
    EXPECT_EQ(view.ClientSize().cx, 600);
    EXPECT_FALSE(view.OnScrollBy({0, 50}));

    // A window grown past the page's width keeps only the bar that is still needed.
    view.SetZoomPercent(100);
    view.UpdateScrollSizes();
    view.MoveWindow(0, 0, 1100, 400);
    suitetest::PumpUntil([&] { return !bars.Layout().horizontal; });
    EXPECT_FALSE(bars.Layout().horizontal);
    EXPECT_TRUE(bars.Layout().vertical);
    EXPECT_EQ(view.ClientSize().cx, 1100 - thickness);
}

// The view paints every pixel of its window itself (nothing is painted beneath it first): the
// page from the back buffer, the plain window background in the corner between the bars.
TEST_F(ViewTest, TheWindowShowsThePageAndThePlainBackgroundBesideIt)
{
    Stroke(Page(0), 20, 20, 200, 20, Red);
    view.UpdateScrollSizes();
    ASSERT_TRUE(view.ScrollBars().Layout().horizontal && view.ScrollBars().Layout().vertical);
    RepaintAll();
    const int thickness = CScrollBar::SystemThickness();
    const QImage shown = frame.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(600 - thickness / 2, 400 - thickness / 2), 0xFFF0F0F0u) << "the corner";
    for (const QPoint at : {QPoint(100, 20), QPoint(300, 200), QPoint(5, 390 - thickness)})
        EXPECT_EQ(shown.pixel(at), Pixel(at.x(), at.y())) << at.x() << ", " << at.y();
    EXPECT_EQ(shown.pixel(100, 20), Red);
}

TEST(ViewScrollBarsLayout, ABarAppearsWhereTheRangeIsLongerAndCanBringTheOther)
{
    struct Case {
        SIZE window, range;
        bool horizontal, vertical;
        SIZE client;
    };
    const Case cases[] = {
        {{600, 400}, {500, 300}, false, false, {600, 400}},
        {{600, 400}, {1024, 300}, true, false, {600, 384}},
        {{600, 400}, {500, 768}, false, true, {584, 400}},
        {{600, 400}, {1024, 768}, true, true, {584, 384}},
        // Only the other bar makes it too long.
        {{600, 400}, {1024, 390}, true, true, {584, 384}},
        {{600, 400}, {590, 768}, true, true, {584, 384}},
        {{600, 400}, {600, 400}, false, false, {600, 400}},
    };
    for (const Case& c : cases) {
        const ScrollBarLayout layout = ViewScrollBars::Arrange(c.window, c.range, 16);
        EXPECT_EQ(layout.horizontal, c.horizontal) << c.range.cx << " x " << c.range.cy;
        EXPECT_EQ(layout.vertical, c.vertical) << c.range.cx << " x " << c.range.cy;
        EXPECT_EQ(layout.client.cx, c.client.cx) << c.range.cx << " x " << c.range.cy;
        EXPECT_EQ(layout.client.cy, c.client.cy) << c.range.cx << " x " << c.range.cy;
    }
}

// A press or a hover finds the first offered mark under it, edges included; a mark that is not
// offered (arrows on a shared page, the vote icon off a question page) is not hit.
TEST(StatusIconLayoutTest, APointHitsTheFirstOfferedMarkUnderIt)
{
    StatusIconPlaces places;
    places.rightArrow = {500, 190, 530, 210};
    places.downArrow = {285, 350, 315, 370};
    places.ping = {512, 28, 536, 52};
    places.vote = {504, 48, 536, 80};
    places.sharingIcon = {488, 28, 512, 52};
    struct Case {
        const char* name;
        POINT point;
        HotSpotState state;
        PageHotSpot expected;
    };
    const HotSpotState plain{true, PageSharing::None, false};
    const Case cases[] = {
        {"the right arrow's corner", {500, 190}, plain, PageHotSpot::ExtendRight},
        {"the right arrow's far corner", {530, 210}, plain, PageHotSpot::ExtendRight},
        {"beside the right arrow", {531, 200}, plain, PageHotSpot::None},
        {"the down arrow", {300, 360}, plain, PageHotSpot::ExtendDown},
        {"arrows not offered", {300, 360}, {false, PageSharing::None, false}, PageHotSpot::None},
        {"the ping mark", {520, 30}, plain, PageHotSpot::PingMode},
        {"the ping mark over the vote icon", {520, 50}, {true, PageSharing::None, true},
            PageHotSpot::VoteResult},
        {"the vote icon off a question page", {520, 70}, plain, PageHotSpot::None},
        {"the sharing mark of a server", {490, 40}, {false, PageSharing::Server, false},
            PageHotSpot::StopSharing},
        {"the sharing mark of a client", {490, 40}, {false, PageSharing::Client, false},
            PageHotSpot::LeaveSharing},
        {"the sharing mark's place unshared", {490, 40}, plain, PageHotSpot::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusIconLayout::HotSpotAt(places, c.point, c.state), c.expected) << c.name;
}

TEST(StatusIconLayoutTest, IconsKeepTheirMarginsFromThePageOrTheWindow)
{
    StatusIconInput in;
    in.rightArrow = in.downArrow = {30, 20};
    in.pingIcon = {24, 24};
    in.voteIcon = {32, 32};
    in.sharingIcon = {24, 24};

    // A half-size page centred in a larger window: the page's edges count.
    in.client = {600, 400};
    in.scrollRange = {512, 384};
    in.origin = {44, 8};
    StatusIconPlaces at = StatusIconLayout::Place(in);
    EXPECT_EQ(at.rightArrow.left, 600 - 44 - 30 - 20);
    EXPECT_EQ(at.rightArrow.top, (400 - 20) / 2);
    EXPECT_EQ(at.downArrow.left, (600 - 30) / 2);
    EXPECT_EQ(at.downArrow.top, 400 - 8 - 20 - 20);
    EXPECT_EQ(at.ping.right, 44 + 512 - 20);
    EXPECT_EQ(at.ping.top, 28);
    EXPECT_EQ(at.vote.right, at.ping.right);
    EXPECT_EQ(at.vote.top, 48);

    // A larger page scrolled part way: the arrows sit at the page's far edges, the icons at
    // the visible area's right.
    in.client = {584, 384};
    in.scrollRange = {1024, 768};
    in.origin = {0, 0};
    in.scroll = {100, 50};
    in.sharing = PageSharing::Server;
    at = StatusIconLayout::Place(in);
    EXPECT_EQ(at.rightArrow.left, 1024 - 30 - 20);
    EXPECT_EQ(at.downArrow.top, 768 - 20 - 20);
    EXPECT_EQ(at.ping.right, 100 + 584 - 20);
    EXPECT_EQ(at.sharingIcon.right, at.ping.left);
    EXPECT_EQ(at.text.right, at.sharingIcon.left);
    EXPECT_EQ(at.text.top, at.ping.top + 2);
    EXPECT_EQ(at.box.left, at.text.left - 5);
    EXPECT_EQ(at.box.right - at.box.left, 250);
    EXPECT_EQ(at.box.bottom - at.box.top, 95);
}

TEST(StatusIconLayoutTest, AClientBoxFitsItsLanguage)
{
    struct Case {
        PageSharing sharing;
        int language;
        SIZE box;
    };
    const Case cases[] = {{PageSharing::Client, 1033, {250, 100}}, {PageSharing::Client, 1036, {300, 120}},
        {PageSharing::Client, 2070, {300, 120}}, {PageSharing::Client, 1041, {300, 150}},
        {PageSharing::Client, 2058, {300, 150}}, {PageSharing::Server, 1041, {250, 95}}};
    for (const Case& c : cases) {
        const SIZE box = StatusIconLayout::BoxSize(c.sharing, c.language);
        EXPECT_EQ(box.cx, c.box.cx) << c.language;
        EXPECT_EQ(box.cy, c.box.cy) << c.language;
    }
}

// A program whose install folder holds one-colour pictures for the view's icons.
class IconHost : public CountingHost {
public:
    QString InstallFolder() override { return folder; }
    PageSharing SharingOf(const CQuorNoteView*) override { return sharing; }
    void StopPageServer(CNetWorkPanel*) override { sharingCalls.push_back("stop serving"); }
    void LeaveWatchedPage() override { sharingCalls.push_back("leave"); }
    std::vector<std::string> sharingCalls;
    QString folder;
    PageSharing sharing = PageSharing::None;
};

class ViewIconsTest : public ::testing::Test {
protected:
    ViewIconsTest()
    {
        host.folder = dir.path();
        Write("ExtendPage2/ExtendPageRight_f2.png", Red);
        Write("ExtendPage2/ExtendPageRight_f3.png", Blue);
        Write("DisplayDialog1/Tools-Lock-Normal.png", Green);
        Write("DisplayDialog1/Tools-Lock-Select.png", Blue);
        Write("icons/Infinite-PageSharingIn-Normal.png", Green);
        Write("icons/Infinite-PageSharingOut-Normal.png", Green);
        Graphic::GraphicInit();
        doc.OnNewDocument();
        doc.OnNewPage();
        frame.CreateEx(0, "ViewIconsFrame", "", 0, {0, 0, 600, 400}, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, 600, 400}, 1);
        view.SetCurrentCanvas(0);
        // The half-size page lies at (44, 8) in the window, 512 x 384.
        view.SetZoomPercent(50);
        view.UpdateScrollSizes();
    }
    void Write(const char* name, uint32_t color)
    {
        const QString path = dir.path() + "/ToolBarDialogImage/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QImage picture(10, 10, QImage::Format_ARGB32);
        picture.fill(QColor::fromRgba(color));
        ASSERT_TRUE(picture.save(path));
    }
    void Paint()
    {
        const int before = host.paints;
        view.InvalidateView();
        ASSERT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; }));
    }
    uint32_t Pixel(int x, int y)
    {
        paint::Color c;
        view.BackBuffer().GetPixel(x, y, &c);
        return c.GetValue() | 0xFF000000;
    }

    QTemporaryDir dir;
    QuietDocumentHost docHost;
    IconHost host;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, host};
};

TEST_F(ViewIconsTest, ArrowsAndThePingIconShowAtTheirPlacesFadedUntilPressed)
{
    Paint();
    // The right arrow, 20 in from the page's right edge and centred: a quarter of the page
    // shows through it.
    const uint32_t faded = Pixel(600 - 44 - 10 - 20 + 5, (400 - 10) / 2 + 5);
    EXPECT_EQ(faded >> 16 & 0xFF, 0xFFu);
    EXPECT_NEAR(int(faded >> 8 & 0xFF), 64, 2);
    // The ping-mode icon, 20 from the page's right edge and top.
    EXPECT_EQ(Pixel(44 + 512 - 20 - 5, 8 + 20 + 5), Green);

    view.arrowHot = 1;
    view.pingMode = 1;
    Paint();
    EXPECT_EQ(Pixel(600 - 44 - 10 - 20 + 5, (400 - 10) / 2 + 5), Blue);
    EXPECT_EQ(Pixel(44 + 512 - 20 - 5, 8 + 20 + 5), Blue);
}

// The marks answer the pointer: a hover over the right arrow lights it, a press on it grows the
// page by 160 as one undo step and starts no stroke; a press on the ping mark turns ping mode on.
TEST_F(ViewIconsTest, TheMarksAnswerAHoverAndAPressInsteadOfTheTool)
{
    Paint();
    const LPARAM arrow = MAKELPARAM(600 - 44 - 10 - 20 + 5, (400 - 10) / 2 + 5);
    view.SendMessage(WM_MOUSEMOVE, 0, arrow);
    EXPECT_EQ(view.arrowHot, 1);
    view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    EXPECT_EQ(view.arrowHot, 0);

    Canvas* page = view.GetViewCanvas();
    ASSERT_NE(page, nullptr);
    const float width = page->size.Width;
    const float height = page->size.Height;
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, arrow);
    view.SendMessage(WM_LBUTTONUP, 0, arrow);
    EXPECT_EQ(page->size.Width, width + 160);
    EXPECT_EQ(page->size.Height, height);
    EXPECT_FALSE(doc.lxDocument->undoList.IsUndoEmpty());
    EXPECT_TRUE(page->rootGraphic->subgraphics.empty()) << "the press reached the tool";

    // The page is wider now; the ping mark lies 20 in from its right edge.
    view.UpdateScrollSizes();
    const StatusIconPlaces places = view.StatusIconPlacesNow(PageSharing::None);
    const POINT ping{(places.ping.left + places.ping.right) / 2 - view.ScrollPosition().x,
        (places.ping.top + places.ping.bottom) / 2 - view.ScrollPosition().y};
    EXPECT_EQ(view.pingMode, 0);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ping.x, ping.y));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ping.x, ping.y));
    EXPECT_EQ(view.pingMode, 1);
}

// The sharing mark: a server's page stops being served, a client's page leaves its server; the
// press reaches no tool either way.
TEST_F(ViewIconsTest, APressOnTheSharingMarkStopsOrLeavesTheSharing)
{
    const struct {
        PageSharing sharing;
        const char* expected;
    } cases[] = {{PageSharing::Server, "stop serving"}, {PageSharing::Client, "leave"}};
    for (const auto& c : cases) {
        host.sharing = c.sharing;
        host.sharingCalls.clear();
        Paint();
        const StatusIconPlaces places = view.StatusIconPlacesNow(c.sharing);
        const POINT mark{(places.sharingIcon.left + places.sharingIcon.right) / 2 - view.ScrollPosition().x,
            (places.sharingIcon.top + places.sharingIcon.bottom) / 2 - view.ScrollPosition().y};
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mark.x, mark.y));
        view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(mark.x, mark.y));
        EXPECT_EQ(host.sharingCalls, std::vector<std::string>{c.expected}) << c.expected;
        EXPECT_TRUE(view.GetViewCanvas()->rootGraphic->subgraphics.empty()) << "the press reached the tool";
    }
}

TEST_F(ViewIconsTest, ASharedPageShowsItsStatusBoxAndNoExtensionArrows)
{
    host.sharing = PageSharing::Server;
    Paint();
    const int pingLeft = 44 + 512 - 20 - 10;
    // The sharing icon left of the ping icon, the half-dark box left of it, 5 pixels wider
    // than its text on the left.
    EXPECT_EQ(Pixel(pingLeft - 5, 8 + 20 + 5), Green);
    const uint32_t box = Pixel(pingLeft - 10 - 250 - 3, 8 + 20 + 50);
    EXPECT_NEAR(int(box & 0xFF), 0x7F, 2);
    EXPECT_EQ(Pixel(600 - 44 - 10 - 20 + 5, (400 - 10) / 2 + 5), White);
}

TEST_F(ViewTest, ExtendingThePageGrowsItsRangeAndUndoesInOneStep)
{
    Canvas* page = Page(0);
    view.ExtendPageRight(100, CQuorNoteView::PageUndo::Recorded);
    EXPECT_EQ(page->size.Width, 1124);
    EXPECT_EQ(view.ScrollRange().cx, 1124);
    view.ExtendPageDown(32, CQuorNoteView::PageUndo::NotRecorded);
    EXPECT_EQ(page->size.Height, 800);
    EXPECT_EQ(view.ScrollRange().cy, 800);
    CUndoList& history = doc.lxDocument->undoList;
    EXPECT_EQ(history.UndoCount(), 1u);
    history.Undo();
    EXPECT_EQ(page->size.Width, 1024);
}

// A program whose main frame annotates the desktop; once its layer window is made, the
// compositor is taken to show it.
class DesktopHost : public CountingHost {
public:
    bool DesktopAnnotationMode() override { return desktop; }
    CLAYER_DIALOG* DesktopAnnotationLayer() override
    {
        return desktop && layer.GetSafeHwnd() ? &layer : nullptr;
    }
    bool desktop = true;
    CLAYER_DIALOG layer;
};

// A one-page document in a view that fills a frame at `place` on the screen.
struct DesktopRig {
    explicit DesktopRig(RECT place)
    {
        Graphic::GraphicInit();
        doc.OnNewDocument();
        doc.OnNewPage();
        frame.CreateEx(0, "ViewDesktopFrame", "", 0, place, nullptr, 0);
        frame.ShowWindow(SW_SHOW);
        view.Create(&frame, {0, 0, place.right - place.left, place.bottom - place.top}, 1);
        view.SetCurrentCanvas(0);
    }
    Canvas* Page() { return doc.lxDocument->GetCanvas(0); }
    void PaintNow()
    {
        const int before = host.paints;
        view.InvalidateView();
        ASSERT_TRUE(suitetest::PumpUntil([&] { return host.paints > before; }));
    }

    QuietDocumentHost docHost;
    DesktopHost host;
    CQuorNoteDoc doc{docHost};
    CWnd frame;
    CQuorNoteView view{&doc, host};
};

TEST(ViewDesktopTest, ThePageGrowsToTheWindowOnlyWhereItIsSmallerAndWithoutUndo)
{
    DesktopRig rig({0, 0, 1200, 700});
    Canvas* page = rig.Page();

    rig.view.ExtendActivePageToWindow();
    EXPECT_EQ(page->size.Width, float(rig.view.ClientSize().cx));
    EXPECT_EQ(page->size.Height, 768); // already taller than the window
    EXPECT_TRUE(rig.doc.lxDocument->undoList.IsUndoEmpty());

    rig.host.desktop = false;
    page->SetFrame(800, 600);
    rig.view.ExtendActivePageToWindow();
    EXPECT_EQ(page->size.Width, 800);
}

// Where a compositor shows translucent windows the board is all but invisible in desktop
// mode, so the page's objects go onto the layer window and the desktop shows round them.
TEST(ViewDesktopTest, InDesktopModeThePageIsComposedOntoTheLayerAndTheDesktopShowsThrough)
{
    DesktopRig rig({40, 30, 640, 430});
    ASSERT_TRUE(rig.host.layer.CreateLayer());
    CLAYER_DIALOG& layer = rig.host.layer;
    Canvas* page = rig.Page();
    Stroke(page, 20, 30, 120, 30, Red);
    rig.PaintNow();

    const QImage& shown = layer.Page();
    ASSERT_FALSE(shown.isNull());
    const SIZE client = rig.view.ClientSize();
    EXPECT_EQ(shown.size(), QSize(client.cx + 1, client.cy + 1));
    const POINT at = layer.PagePosition();
    const POINT viewOnScreen = rig.view.ClientToScreen(POINT{0, 0});
    const POINT layerOnScreen = layer.ClientToScreen(POINT{0, 0});
    EXPECT_EQ(at.x, viewOnScreen.x - layerOnScreen.x);
    EXPECT_EQ(at.y, viewOnScreen.y - layerOnScreen.y);
    EXPECT_EQ(shown.pixel(70, 30), Red) << "the stroke, opaque";
    EXPECT_EQ(qAlpha(shown.pixel(300, 200)), 0) << "no page background: the desktop shows";
    EXPECT_EQ(qAlpha(shown.pixel(70, 80)), 0);

    // A change drawn later goes onto the layer too, and nothing stays of what was removed.
    PenGraphic* second = Stroke(page, 20, 80, 120, 80, Blue);
    second->subjectDidChanged();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return layer.Page().pixel(70, 80) == Blue; }));
    page->rootGraphic->RemoveGraphics(second);
    delete second;
    rig.PaintNow();
    EXPECT_EQ(qAlpha(layer.Page().pixel(70, 80)), 0);
    EXPECT_EQ(layer.Page().pixel(70, 30), Red);

    // Out of desktop mode the back buffer and the window take the page again.
    rig.host.desktop = false;
    rig.PaintNow();
    paint::Color c;
    rig.view.BackBuffer().GetPixel(300, 200, &c);
    EXPECT_EQ(c.GetValue(), White);
}

TEST_F(ViewTest, AViewInPingModeKeepsItsPageUnlessAThumbnailIsClicked)
{
    doc.OnNewPage();
    view.pingMode = 1;
    view.SetCurrentCanvas(1);
    EXPECT_EQ(view.pageIndex, 0);
    host.thumbnailSwitch = true;
    view.SetCurrentCanvas(1);
    EXPECT_EQ(view.pageIndex, 1);
    view.SwitchCanvas(0); // the split layouts fill their panes regardless
    EXPECT_EQ(view.pageIndex, 0);
}

TEST_F(ViewTest, SelectAllTakesOnlyWhatMayBeSelected)
{
    Canvas* page = Page(0);
    auto* locked = new ImageGraphic(200, 20, 80, 60, FilledPicture(Green));
    locked->lockItem.locked = 1;
    page->rootGraphic->AddSubgraphic(locked);
    auto* cloner = new ImageGraphic(300, 20, 80, 60, FilledPicture(Green));
    cloner->infiniteClone = 1;
    page->rootGraphic->AddSubgraphic(cloner);
    PenGraphic* a = Stroke(page, 20, 30, 60, 30, Red);
    PenGraphic* b = Stroke(page, 20, 90, 60, 90, Red);

    view.OnSelectAll();
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{a, b}));
    view.SelectAllLocked();
    EXPECT_EQ(SelectedGraphics, (std::vector<Graphic*>{locked}));
}

TEST_F(ViewTest, ClearPageIsOneUndoStepAndLeavesOtherStepsAlone)
{
    CUndoList& history = doc.lxDocument->undoList;
    Canvas* page = Page(0);
    auto* drawn = Stroke(page, 20, 30, 60, 30, Red);
    RecordUndoCreate(doc.undoContext, drawn, "Pen");
    ASSERT_EQ(history.GetUndoTip(), "Pen");

    doc.OnNewPage();
    view.SetCurrentCanvas(1);
    view.OnClearPage(); // nothing on the page: no step, the top one keeps its caption
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.GetUndoTip(), "Pen");

    view.SetCurrentCanvas(0);
    Stroke(page, 20, 90, 60, 90, Red);
    view.OnClearPage();
    EXPECT_TRUE(page->rootGraphic->subgraphics.empty());
    EXPECT_EQ(history.UndoCount(), 2u);
    EXPECT_EQ(history.GetUndoTip(), "Clear Page");
    history.Undo();
    EXPECT_EQ(page->rootGraphic->subgraphics.size(), 2u);

    host.voteRunning = true;
    view.OnClearPage();
    EXPECT_EQ(page->rootGraphic->subgraphics.size(), 2u);
}

TEST_F(ViewTest, ClearPageOnAClientPageKeepsTheSharedPictureAndTheHistory)
{
    static char panel;
    doc.lxDocument->canvases[0].network = reinterpret_cast<CNetWorkPanel*>(&panel);
    doc.undoContext.isLiveClientPanel = [](CNetWorkPanel* p) { return p != nullptr; };
    Canvas* page = Page(0);
    auto* shared = new ImageGraphic(0, 0, 1024, 768, FilledPicture(Green));
    page->rootGraphic->AddSubgraphic(shared);
    Stroke(page, 20, 30, 60, 30, Red);

    view.OnClearPage();
    EXPECT_EQ(page->rootGraphic->subgraphics, (std::vector<Graphic*>{shared}));
    EXPECT_TRUE(doc.lxDocument->undoList.IsUndoEmpty());
    doc.lxDocument->canvases[0].network = nullptr;
}

} // namespace

namespace {

TEST_F(ViewTest, RemoteCommandsChangeTheNamedPageAndTellThePageServers)
{
    CodingObject::RegisterRunTimeClasses();
    CUndoList& history = doc.lxDocument->undoList;
    Canvas* page = Page(0);
    auto* sent = new PenGraphic(0, 0, 0, 0);
    for (int i = 0; i <= 4; ++i)
        sent->Creation({}, {-100.0f + 20 * i, 50});
    sent->EndCreation();
    const std::string archive = GraphicArchive::SingleGraphicText(sent);
    delete sent;

    view.OnRemoteAddGraphic(nullptr, archive);
    view.OnRemoteEraserPath(nullptr, "M -50 40 L -50 60 W 8");
    view.OnRemoteClearing(19, nullptr);
    EXPECT_TRUE(page->rootGraphic->subgraphics.empty()) << "no page named: nothing pending";
    EXPECT_EQ(host.sharingNotices, 0);

    view.OnRemoteAddGraphic(page, archive);
    ASSERT_EQ(page->rootGraphic->subgraphics.size(), 1u);
    EXPECT_EQ(history.GetUndoTip(), "Create Graphic");
    view.OnRemoteAddGraphic(page, archive.substr(0, 40));
    EXPECT_EQ(page->rootGraphic->subgraphics.size(), 1u);
    EXPECT_EQ(history.UndoCount(), 1u) << "damaged text records nothing";
    view.OnRemoteEraserPath(page, "M -50.000000 40.000000 L -50.000000 60.000000 W 8.000000");
    EXPECT_EQ(page->rootGraphic->subgraphics[0]->type, GRAPHIC_GROUP) << "cut at x = -50";
    EXPECT_EQ(history.GetUndoTip(), "Eraser");
    EXPECT_EQ(host.sharingNotices, 3);

    view.OnRemoteClearing(16, page);
    view.OnRemoteClearing(21, page);
    EXPECT_EQ(host.clearings, std::vector<UINT>{16});
}

} // namespace
