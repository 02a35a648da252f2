// Pictures captured into the page: where they land, their undo steps, the page picture and
// its OCR ranges, scanned pictures, and a screen region copied under a real X server.

#include "platform/testing/PeerProcess.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/VirtualScreen.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/shell/frame/CDIB.h"
#include "whiteboard/view/testing/ViewAsDocumentView.h"
#include "whiteboard/view/view/tests/EditFixture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace edittest {
namespace {

// Drives the view's capture calls on the fixture's pages and checks the resulting graphics, pixels
// and undo history. CaptureHost takes the view's callbacks: it records the width of each kept
// picture and, once ocrRange is set, makes a page capture yield a cut-out instead of a graphic.
// Scanner blocks are built in memory so that known pixels can be compared. The copy of a painted
// window needs two processes: the last test starts a virtual X server, sets the environment, runs
// this program again as the peer and compares the line it says.
class CaptureHost : public EditHost {
public:
    void CapturedPicture(const paint::Image& picture) override { saved.push_back(picture.GetWidth()); }
    std::optional<RECT> OcrRangeToCapture() override { return ocrRange; }
    void AddOcrPicture(std::unique_ptr<paint::Image> picture) override
    {
        ocrPictures.push_back(std::move(picture));
    }

    std::vector<unsigned> saved;
    std::optional<RECT> ocrRange;
    std::vector<std::unique_ptr<paint::Image>> ocrPictures;
};

class CaptureTest : public EditFixture {
protected:
    CaptureTest() { docHost.currentView = &pane; }
    // Null when the page's last child is not an image. The page must have a child, since back() on
    // an empty list is undefined.
    ImageGraphic* Last(int page) { return dynamic_cast<ImageGraphic*>(Children(page).back()); }

    ViewAsDocumentView pane{view};
};

// The second capture starts 20 pixels right of and below the first, at 25,25 after 5,5. Each adds
// its own undo step, so one Undo leaves one picture.
TEST_F(CaptureTest, ScreenCapturesCascadeTwentyPixelsApartAsOneStepEach)
{
    const SIZE screen = GetScreenSize();
    view.InsertScreenImage(0);
    view.InsertScreenImage(0);
    ASSERT_EQ(Children().size(), 2u);
    const std::pair<paint::PointF, Graphic*> placed[] = {{{5, 5}, Children()[0]}, {{25, 25}, Children()[1]}};
    for (const auto& [origin, g] : placed) {
        EXPECT_EQ(g->frame.X, origin.X);
        EXPECT_EQ(g->frame.Y, origin.Y);
        EXPECT_EQ(g->frame.Width, float(screen.cx));
        EXPECT_EQ(g->frame.Height, float(screen.cy));
    }
    EXPECT_EQ(History().UndoCount(), 2u);
    EXPECT_EQ(History().GetUndoTip(), "Get Screen Image");
    History().Undo();
    EXPECT_EQ(Children().size(), 1u);
}

TEST_F(CaptureTest, ACaptureForANewPageLandsOnThePageInsertedAfterTheShownOne)
{
    // Pages 0 and 1 exist; from the last one and from the first.
    for (const int from : {1, 0}) {
        // With two pages, from 1 puts the new page at index 2; there are then three, and from 0
        // puts the next one at index 1, moving the later pages up.
        SCOPED_TRACE(from);
        view.SetCurrentCanvas(from);
        Canvas* shown = Page(from);
        const int pagesBefore = doc.lxDocument->count;
        // The leading 1 asks for a new page, where the peer test passes 0 to stay on the current
        // one.
        view.InsertRegionImage(1, 0, 0, 30, 20);
        ASSERT_EQ(doc.lxDocument->count, pagesBefore + 1);
        Canvas* inserted = Page(from + 1);
        EXPECT_NE(inserted, shown);
        ASSERT_EQ(inserted->rootGraphic->subgraphics.size(), 1u);
        EXPECT_EQ(inserted->rootGraphic->subgraphics[0]->frame.Width, 30);
        EXPECT_EQ(inserted->rootGraphic->subgraphics[0]->canvas, inserted);
        EXPECT_TRUE(shown->rootGraphic->subgraphics.empty());
        EXPECT_EQ(History().GetUndoTip(), "Get Region Image");
    }
}

TEST_F(CaptureTest, ThePagePictureIsThePageAtZoomOneAndTheCaptureIsKeptWhenAsked)
{
    CaptureHost capture;
    CQuorNoteView pageView(&doc, capture);
    pageView.Create(&frame, {0, 0, 600, 400}, 2);
    pageView.SetCurrentCanvas(0);
    Page(0)->SetFrame(200, 100);
    Page(0)->SetBackgroundColor(0xFF0000FF);
    Page(0)->scaleX = Page(0)->scaleY = 3; // as a zoomed view leaves it
    Picture(50, 20, 40, 30);

    pageView.InsertPageImage(0);
    ImageGraphic* g = Last(0);
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->picture, nullptr);
    EXPECT_EQ(g->frame.Width, 200);
    EXPECT_EQ(g->frame.Height, 100);
    const QImage drawn = g->picture->ToQImage();
    EXPECT_EQ(drawn.pixel(5, 5), 0xFF0000FFu);
    // At zoom one the picture covers 50 to 90 by 20 to 50, so this probe finds green. Drawn at the
    // page's scale of 3 it would begin at 150,60 and the probe would hit the background.
    EXPECT_EQ(drawn.pixel(60, 30), 0xFF00FF00u);
    EXPECT_EQ(Page(0)->scaleX, 3);
    // The braces make a list with the single element 200: one report, of a picture as wide as the
    // page.
    EXPECT_EQ(capture.saved, std::vector<unsigned>{200});
    EXPECT_EQ(History().GetUndoTip(), "Get Page Image");
}

// A range from the host diverts the capture: the cut-out goes to AddOcrPicture, and the page's
// children and undo history stay as they were.
TEST_F(CaptureTest, APageCaptureWhileOcrCollectsRangesGivesTheCutOutAndInsertsNothing)
{
    CaptureHost capture;
    CQuorNoteView pageView(&doc, capture);
    pageView.Create(&frame, {0, 0, 600, 400}, 2);
    pageView.SetCurrentCanvas(0);
    Picture(50, 20, 40, 30);
    const size_t before = Children().size();
    // The cut-out is 70 - 50 = 20 wide and 30 - 20 = 10 high, so its pixel 10,5 is page point
    // 60,25, inside the green picture.
    capture.ocrRange = RECT{50, 20, 70, 30};

    pageView.InsertPageImage(0);
    EXPECT_EQ(Children().size(), before);
    EXPECT_EQ(History().UndoCount(), 0u);
    ASSERT_EQ(capture.ocrPictures.size(), 1u);
    EXPECT_EQ(capture.ocrPictures[0]->GetWidth(), 20u);
    EXPECT_EQ(capture.ocrPictures[0]->GetHeight(), 10u);
    EXPECT_EQ(capture.ocrPictures[0]->ToQImage().pixel(10, 5), 0xFF00FF00u);
}

// A packed DIB: the header, the palette and the rows as given (bottom row first).
std::vector<BYTE> PackedDib(
    int width, int height, WORD bits, const std::vector<RGBQUAD>& palette, const std::vector<BYTE>& rows)
{
    BITMAPINFOHEADER header;
    header.biWidth = width;
    // A positive height marks the rows as stored bottom-up, which is why callers list the bottom
    // row first.
    header.biHeight = height;
    header.biBitCount = bits;
    // Sized for header and palette alone; the rows are appended afterwards and so start right
    // behind the last palette entry.
    std::vector<BYTE> block(sizeof header + palette.size() * sizeof(RGBQUAD));
    std::memcpy(block.data(), &header, sizeof header);
    // An empty vector's data() may be null, which memcpy must not be given; the 24-bit blocks have
    // no palette.
    if (!palette.empty())
        std::memcpy(block.data() + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
    block.insert(block.end(), rows.begin(), rows.end());
    return block;
}

TEST_F(CaptureTest, ScannedPicturesShowTheirPaletteColoursAndWholeRows)
{
    // RGBQUAD holds blue, green, red and a reserved byte in that order, while the expected pixels
    // are written alpha, red, green, blue.
    const RGBQUAD black{0, 0, 0, 0}, white{255, 255, 255, 0}, red{0, 0, 255, 0}, green{0, 255, 0, 0};
    std::vector<RGBQUAD> sixteen(16, black);
    sixteen[1] = red;
    sixteen[15] = green;
    std::vector<RGBQUAD> all(256, black);
    all[200] = green;
    struct Case {
        const char* name;
        int width, height;
        WORD bits;
        std::vector<RGBQUAD> palette;
        std::vector<BYTE> rows; // bottom row first, each padded to 4 bytes
        std::vector<std::pair<QPoint, uint32_t>> expected; // top row is y 0
    };
    // In the 4-bit case the high half of a byte is the left pixel: 0x1F gives entries 1 and 15,
    // red and green, and 0x10 gives entry 1 again for the third pixel.
    const Case cases[] = {
        // 1 bit, most significant bit first: bottom row 10100000, top row 01000000.
        {"1 bit", 3, 2, 1, {black, white}, {0xA0, 0, 0, 0, 0x40, 0, 0, 0},
            {{{0, 1}, 0xFFFFFFFF}, {{1, 1}, 0xFF000000}, {{2, 1}, 0xFFFFFFFF}, {{0, 0}, 0xFF000000},
                {{1, 0}, 0xFFFFFFFF}}},
        {"4 bits", 3, 1, 4, sixteen, {0x1F, 0x10, 0, 0},
            {{{0, 0}, 0xFFFF0000}, {{1, 0}, 0xFF00FF00}, {{2, 0}, 0xFFFF0000}}},
        {"8 bits", 2, 1, 8, all, {200, 0, 0, 0}, {{{0, 0}, 0xFF00FF00}, {{1, 0}, 0xFF000000}}},
        // 24 bits, 5 wide: rows of 15 bytes padded to 16; the top row is the second in memory.
        {"24 bits", 5, 2, 24, {},
            [] {
                std::vector<BYTE> rows(32, 0);
                // Byte 2 of a blue-green-red triple is red, so the second row's red bytes run from
                // 16 + 2 = 18 to 16 + 12 + 2 = 30, and byte 31 is padding. Taking rows as 15 bytes
                // would shift them and fail the check.
                for (int x = 0; x < 5; ++x)
                    rows[size_t(16 + 3 * x + 2)] = 255; // top row red
                rows[12] = 255; // bottom row's last pixel blue
                return rows;
            }(),
            {{{0, 0}, 0xFFFF0000}, {{4, 0}, 0xFFFF0000}, {{4, 1}, 0xFF0000FF}, {{0, 1}, 0xFF000000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.InsertTwainImage(PackedDib(c.width, c.height, c.bits, c.palette, c.rows), c.bits);
        ImageGraphic* g = Last(0);
        ASSERT_NE(g, nullptr);
        // The frame is the same for each case, whatever the scan's size; the picture inside keeps
        // its own pixels, such as 3 by 2.
        EXPECT_EQ(g->frame, paint::RectF(100, 100, 200, 200));
        ASSERT_NE(g->picture, nullptr);
        const QImage picture = g->picture->ToQImage();
        EXPECT_EQ(picture.size(), QSize(c.width, c.height));
        for (const auto& [at, colour] : c.expected)
            EXPECT_EQ(picture.pixel(at), colour) << at.x() << "," << at.y();
        EXPECT_EQ(History().GetUndoTip(), "Get Twain Image");
    }
}

TEST_F(CaptureTest, AScannedBlockShorterThanItsHeaderSaysInsertsNothing)
{
    std::vector<BYTE> dib = PackedDib(5, 2, 24, {}, std::vector<BYTE>(32, 0));
    // A row is 5 * 3 = 15 bytes plus one of padding, so the byte removed is mere padding of the
    // last row, and the block is still refused.
    dib.resize(dib.size() - 1);
    view.InsertTwainImage(dib, 24);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(History().UndoCount(), 0u);
}

TEST_F(CaptureTest, AScreenCopyBecomesThePageBackgroundAtNaturalSizeWithoutUndo)
{
    // The copy becomes the page's background image rather than a child graphic, so neither the
    // children nor the undo history change.
    view.CaptureBackground(0, 0, 64, 48, 0, 0, 64, 48);
    ASSERT_NE(Page(0)->backgroundImage, nullptr);
    EXPECT_EQ(Page(0)->backgroundMode, 2);
    EXPECT_EQ(Page(0)->backgroundLayout, 4);
    EXPECT_EQ(Page(0)->backgroundImage->GetWidth(), 64u);
    EXPECT_EQ(History().UndoCount(), 0u);
    EXPECT_TRUE(Children().empty());
}

// Under a real X server: this program again, as the capturing peer on that display.
const bool kCapturePeer = std::getenv("SUITE_CAPTURE_PEER") != nullptr;

class RegionCapturePeer : public EditFixture { };

TEST_F(RegionCapturePeer, CapturesAPaintedWindow)
{
    if (!kCapturePeer)
        GTEST_SKIP() << "the peer of the test on a virtual screen";
    // A window left red, right blue at a known place of the screen.
    QWidget target;
    // Without a frame the painted area starts exactly at screen point 300,200, and staying on top
    // keeps other windows from covering it.
    target.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    target.setGeometry(300, 200, 120, 80);
    target.setAutoFillBackground(false);
    target.setAttribute(Qt::WA_NoSystemBackground);
    struct Painter : QObject {
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            auto* widget = static_cast<QWidget*>(object);
            QPainter p(widget);
            p.fillRect(0, 0, 60, 80, QColor(255, 0, 0));
            p.fillRect(60, 0, 60, 80, QColor(0, 0, 255));
            // True ends the event here, so the widget's own painting does not follow.
            return true;
        }
    } painter;
    target.installEventFilter(&painter);
    target.show();
    QCursor::setPos(5, 5);
    // isVisible() is asked first because windowHandle() can be null before the window is created.
    suitetest::PumpUntil([&] { return target.isVisible() && target.windowHandle()->isExposed(); }, 5000);
    // The condition never holds, so events are handled for the full 500, giving the window time to
    // reach the screen before it is copied.
    suitetest::PumpUntil([] { return false; }, 500);

    // The region begins 10 pixels inside the window and measures 100 by 60. The colours meet at
    // screen x 360, which is picture x 50, so the probes at 10 and 90 fall on either side.
    view.InsertRegionImage(0, 310, 210, 410, 270);
    std::string line = "children " + std::to_string(Children().size());
    // Guards back() against an empty page. Without a picture the line carries the child count
    // alone, and the parent still has an answer to compare.
    if (auto* g = dynamic_cast<ImageGraphic*>(Children().empty() ? nullptr : Children().back());
        g && g->picture) {
        const QImage picture = g->picture->ToQImage();
        char text[160];
        std::snprintf(text, sizeof text, " at %d,%d size %dx%d left %08X right %08X", int(g->frame.X),
            int(g->frame.Y), picture.width(), picture.height(), picture.pixel(10, 30), picture.pixel(90, 30));
        line += text;
    }
    PeerProcess::Say(line);
}

TEST(RegionCaptureOnAVirtualScreen, PutsTheCapturedPixelsOnThePage)
{
    if (kCapturePeer)
        GTEST_SKIP() << "the peer itself";
    if (!VirtualScreen::Available())
        GTEST_SKIP() << "needs " << VirtualScreen::kXvfb;
    VirtualScreen screen(1024, 768);
    ASSERT_FALSE(screen.Display().empty()) << "the virtual X server did not start";
    char self[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    const char* sources = std::getenv("SUITE_SOURCE_DIR");
    // The peer inherits the environment as it stands at its start, so these must be set before it
    // is created.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", screen.Display().c_str(), 1);
    setenv("SUITE_CAPTURE_PEER", "1", 1);
    if (sources)
        setenv("LSAN_OPTIONS",
            (std::string("suppressions=") + sources + "/whiteboard/shell/app/tests/fixtures/lsan-xcb.supp")
                .c_str(),
            1);
    std::string captured;
    {
        // The inner scope destroys the peer object before the environment is changed back and
        // before the X server goes.
        PeerProcess peer(self, {"--gtest_filter=RegionCapturePeer.*"});
        captured = peer.ReadSaid();
    }
    unsetenv("SUITE_CAPTURE_PEER");
    unsetenv("LSAN_OPTIONS");
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    EXPECT_EQ(captured, "children 1 at 5,5 size 100x60 left FFFF0000 right FF0000FF");
}

} // namespace
} // namespace edittest
