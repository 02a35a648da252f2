// The screen grabs against a real X server: a virtual one of the test's own, which picks its
// own free display. Skipped where Xvfb is not installed.
#include "whiteboard/shell/dialogs/ScreenGrab.h"

#include "platform/testing/VirtualScreen.h"
#include "platform/ui/UiThread.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// The whole screen covered by a window whose left half is red and right half blue, so that a
// grab shows where its picture came from.
class ScreenGrabTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        screen_ = std::make_unique<VirtualScreen>(kScreenWidth, kScreenHeight);
        if (screen_->Display().empty())
            return;
        setenv("DISPLAY", screen_->Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The private server has no desktop session; the session bus Qt would look for only
        // leaves a connection behind.
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        static int argc = 1;
        static char name[] = "screengrab_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        UiThread::Attach();
        QImage halves(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
        halves.fill(Qt::red);
        QPainter(&halves).fillRect(kScreenWidth / 2, 0, kScreenWidth / 2, kScreenHeight, Qt::blue);
        cover_ = std::make_unique<Cover>(halves);
        cover_->setGeometry(0, 0, kScreenWidth, kScreenHeight);
        cover_->show();
        for (int i = 0; i < 50; ++i) {
            app_->processEvents();
            usleep(20000);
        }
    }
    static void TearDownTestSuite()
    {
        cover_.reset();
        app_.reset();
        screen_.reset();
    }
    void SetUp() override
    {
        if (!app_)
            GTEST_SKIP() << "no virtual X server (" << VirtualScreen::kXvfb << ") to grab from";
        SetCursorPositionSource([] { return cursor_; });
    }
    void TearDown() override { SetCursorPositionSource({}); }

    // A 640 x 480 destination filled with green first, to see what the grab covered.
    static QImage Destination()
    {
        QImage d(640, 480, QImage::Format_RGB32);
        d.fill(Qt::green);
        return d;
    }

    class Cover : public QWidget {
    public:
        explicit Cover(QImage picture)
            : picture_(std::move(picture))
        {
            setWindowFlags(Qt::FramelessWindowHint);
        }

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture_); }

    private:
        QImage picture_;
    };

    static inline std::unique_ptr<VirtualScreen> screen_;
    static inline std::unique_ptr<QApplication> app_;
    static inline std::unique_ptr<Cover> cover_;
    static inline QPoint cursor_{kScreenWidth - 1, kScreenHeight - 1};
};

bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

TEST_F(ScreenGrabTest, TheWholeScreenFillsTheWidthWithBlackBandsAboveAndBelow)
{
    QImage d = Destination();
    {
        QPainter dc(&d);
        GrabScreenWithCursor(dc, 640, 480, 0, 0, 0, kScreenWidth, kScreenHeight);
    }
    // s = 1/3: the picture is 640 x 360 at y 60.
    for (const int y : {0, 30, 59, 420, 450, 479})
        EXPECT_EQ(d.pixelColor(320, y), QColor(Qt::black)) << "row " << y;
    for (const int y : {62, 240, 417}) {
        EXPECT_TRUE(near(d.pixelColor(100, y), Qt::red)) << "row " << y;
        EXPECT_TRUE(near(d.pixelColor(540, y), Qt::blue)) << "row " << y;
    }
}

TEST_F(ScreenGrabTest, TheCursorAtTheSourcesCornerHasItsHotSpotAtTheTopOfThePicture)
{
    cursor_ = QPoint(0, 0);
    for (const int drawCursor : {1, 0}) {
        QImage d = Destination();
        {
            QPainter dc(&d);
            GrabScreenWithCursor(dc, 640, 480, drawCursor, 0, 0, kScreenWidth, kScreenHeight);
        }
        // The arrow's body just below its hot spot at (0, oy = 60).
        if (drawCursor)
            EXPECT_EQ(d.pixelColor(2, 66), QColor(Qt::black));
        else
            EXPECT_TRUE(near(d.pixelColor(2, 66), Qt::red)) << "no cursor without the flag";
        EXPECT_EQ(d.pixelColor(2, 58), QColor(Qt::black)) << "the band above stays black";
        EXPECT_TRUE(near(d.pixelColor(40, 100), Qt::red));
    }
}

TEST_F(ScreenGrabTest, ARegionIsCopiedFromFivePixelsRightAndBelowItsCorner)
{
    QImage d(20, 20, QImage::Format_RGB32);
    d.fill(Qt::green);
    std::vector<bool> layers;
    SetLayerDialogsSwitch([&](bool shown) { layers.push_back(shown); });
    {
        QPainter dc(&d);
        // 955 + 5 = 960: the boundary between the halves lands on the destination's left edge.
        GrabScreenRegion(dc, 20, 20, kScreenWidth / 2 - 5, 100, kScreenWidth / 2 + 15, 120);
    }
    SetLayerDialogsSwitch({});
    EXPECT_TRUE(near(d.pixelColor(0, 10), Qt::blue));
    EXPECT_TRUE(near(d.pixelColor(19, 10), Qt::blue));
    EXPECT_EQ(layers, (std::vector<bool>{false, true})) << "the layers hidden around the copy";
}

// An empty source rectangle would divide by a width of 0: the grab leaves the destination as it was.
TEST_F(ScreenGrabTest, AnEmptySourceRectangleDrawsNothing)
{
    for (const QRect& empty : {QRect(QPoint(100, 100), QPoint(99, 300)),
             QRect(QPoint(100, 100), QPoint(300, 99)), QRect(QPoint(500, 500), QPoint(400, 400))}) {
        QImage d = Destination();
        {
            QPainter dc(&d);
            GrabScreenWithCursor(dc, 640, 480, 1, empty.left(), empty.top(), empty.left() + empty.width(),
                empty.top() + empty.height());
            GrabScreenRegion(dc, 640, 480, empty.left(), empty.top(), empty.left() + empty.width(),
                empty.top() + empty.height());
        }
        EXPECT_EQ(d, Destination());
    }
}
