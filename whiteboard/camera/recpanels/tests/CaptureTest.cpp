// Region capture, the capture folder and the monitor list on the offscreen platform.
#include "platform/base/CriticalSection.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Monitors.h"
#include "whiteboard/camera/recordcore/CMonitors.h"
#include "whiteboard/camera/recordcore/CaptureGeometry.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recpanels/CCapturePanel.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace capturegeometry;

// The band starts one pixel inside the smaller corner and ends at the larger one, whichever way
// the drag went: (100,50) to (300,150) gives 101,51 to 300,150 in all four directions. A side that
// would vanish is kept at one pixel, so the flat drag at y 10 has top 11 and bottom 12.
TEST(CaptureGeometry, TheBandSitsInsideTheDraggedCorners)
{
    struct Case {
        const char* name;
        POINT start, current;
        RECT window;
    } cases[] = {
        {"down and right", {100, 50}, {300, 150}, {101, 51, 300, 150}},
        {"up and left", {300, 150}, {100, 50}, {101, 51, 300, 150}},
        {"down and left", {300, 50}, {100, 150}, {101, 51, 300, 150}},
        {"up and right", {100, 150}, {300, 50}, {101, 51, 300, 150}},
        {"one pixel across is at least 1 x 1", {10, 10}, {11, 11}, {11, 11, 12, 12}},
        {"a flat drag", {10, 10}, {60, 10}, {11, 11, 60, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectionWindow(c.start, c.current), c.window);
    }
}

TEST(CaptureGeometry, TheSettingsPanelOpensBesideAndSnapsWithinTwentyPixels)
{
    // The capture panel spans x 500 to 560 and y 100 to 400, and each settings rectangle is 200
    // wide. Docked right therefore means x 560, and docked left means 500 - 200 = 300. The cases
    // put the snapping limit between 14 and 15 pixels. In the last one the settings begin at y
    // 400, exactly where the capture panel ends, so they do not dock although x already fits.
    const RECT capture{500, 100, 560, 400};
    struct Case {
        const char* name;
        RECT settings;
        DockSide side;
        int x;
    } cases[] = {
        {"14 pixels right of it snaps", {574, 150, 774, 310}, DockedRight, 560},
        {"15 pixels is too far", {575, 150, 775, 310}, NotDocked, 575},
        {"overlapping the right edge by 14 snaps", {546, 150, 746, 310}, DockedRight, 560},
        {"its right edge near the left edge", {290, 150, 490, 310}, DockedLeft, 300},
        {"no vertical overlap", {560, 400, 760, 560}, NotDocked, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Docking dock = Snap(capture, c.settings);
        EXPECT_EQ(dock.side, c.side);
        EXPECT_EQ(dock.x, c.x);
    }
    EXPECT_EQ(OpenBeside(capture, 200).side, DockedLeft);
    EXPECT_EQ(OpenBeside(capture, 200).x, 300);
    // On the left the panel would begin at 100 - 200 = -100, so the right edge at 160 is used
    // instead.
    EXPECT_EQ(OpenBeside(RECT{100, 0, 160, 300}, 200).side, DockedRight) << "no room on the left";
    EXPECT_EQ(OpenBeside(RECT{100, 0, 160, 300}, 200).x, 160);
}

// Stands in for the application and writes its capture calls down as strings in order, so a test
// can compare a whole sequence at once.
class CaptureHost : public RecPanelHost {
public:
    recordrules::State Now() override
    {
        recordrules::State s;
        // With these flags set the capture handlers go ahead; the other fields keep their
        // defaults.
        s.mainWindow = s.currentView = s.currentPage = true;
        return s;
    }
    void InsertNewPage() override { }
    void InsertVideoFile(const QString&) override { }
    QString ChooseFolder(CWnd*, const QString&) override { return {}; }
    void InsertScreenImage(bool newPage) override
    {
        calls.push_back(newPage ? "screen, new page" : "screen");
    }
    // The flag is dropped here, so "page" in an expected list says nothing about the new-page box.
    void InsertPageImage(bool) override { calls.push_back("page"); }
    void InsertRegionImage(bool, const RECT& r) override
    {
        // Writes the left top corner and then the size: 101,51 to 300,150 becomes "region 101,51
        // 199x99".
        calls.push_back("region " + std::to_string(r.left) + "," + std::to_string(r.top) + " "
            + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    }
    void EndCaptureStart() override { calls.push_back("end of the capture start"); }
    bool AdaptMotionOn() override { return false; }
    void RepaintCurrentView() override { }
    std::vector<std::string> calls;
};

class CapturePanelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes are answered with OK at once and their texts collected, so no test waits
        // for a user.
        SetMessageBoxPresenter([this](CWnd*, const QString& text, const QString&, UINT) {
            boxes.push_back(text.toStdString());
            return IDOK;
        });
        ASSERT_TRUE(panel.CreatePanel(nullptr));
    }
    void TearDown() override
    {
        panel.m_capture.DestroyWindow();
        panel.m_selection.DestroyWindow();
        panel.m_settings.DestroyWindow();
        panel.DestroyWindow();
        // The presenter captures this fixture and is set outside it, so it has to be cleared
        // before the fixture goes.
        SetMessageBoxPresenter({});
        fs::remove_all(folder);
    }
    // Takes screen points and turns them into the client points that the handlers expect. The
    // button is still down at the end; the caller decides whether OnLButtonUp or Escape comes
    // next.
    void Drag(POINT from, std::vector<POINT> moves)
    {
        CCaptureDialog& window = panel.m_capture;
        window.ShowForCapture();
        const RECT origin = window.GetWindowRect();
        const auto client = [&](POINT p) { return POINT{p.x - origin.left, p.y - origin.top}; };
        window.OnLButtonDown(MK_LBUTTON, client(from));
        for (POINT p : moves)
            window.OnMouseMove(MK_LBUTTON, client(p));
    }

    // The process id keeps test runs at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("capture-" + std::to_string(::getpid()));
    CaptureHost host;
    CriticalSection documentLock;
    // Declared after folder, host and documentLock because its constructor uses all three. It
    // keeps references to the last two, and being destroyed before them it never outlives what it
    // refers to.
    CCapturePanel panel{BOARDAPP_IMAGE_DIR, folder / "settings", folder / "documents", host, documentLock};
    std::vector<std::string> boxes;
};

TEST_F(CapturePanelTest, ARegionDragEndsOnThePageAndTheBandWaitsAtTheCorner)
{
    Drag({100, 50}, {{180, 90}, {300, 150}});
    EXPECT_TRUE(panel.m_selection.IsWindowVisible());
    EXPECT_EQ(panel.m_selection.GetWindowRect(), RECT({101, 51, 300, 150}));
    // The release point is 0,0, yet the region expected below is the dragged one: it comes from
    // the band and not from where the button went up.
    panel.m_capture.OnLButtonUp(0, POINT{0, 0});
    // No moves follow the press, so the band is still parked and yields the region 0,0 1x1.
    Drag({40, 40}, {});
    panel.m_capture.OnLButtonUp(0, POINT{0, 0});
    EXPECT_EQ(host.calls,
        (std::vector<std::string>{"region 101,51 199x99", "end of the capture start", "region 0,0 1x1",
            "end of the capture start"}))
        << "a click without movement takes the 1 x 1 region where the band waits";
    EXPECT_FALSE(panel.m_capture.IsWindowVisible());
    EXPECT_FALSE(panel.m_selection.IsWindowVisible());
    EXPECT_EQ(panel.m_selection.GetWindowRect(), kParked);
}

TEST_F(CapturePanelTest, EscapeDuringADragInsertsNothing)
{
    // Escape has to work from either window. The second round also shows that a new drag can begin
    // after a cancelled one.
    for (CWnd* target : {static_cast<CWnd*>(&panel.m_capture), static_cast<CWnd*>(&panel.m_selection)}) {
        SCOPED_TRACE(target == &panel.m_capture ? "in the capture window" : "in the selection window");
        Drag({100, 50}, {{300, 150}});
        target->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        // The button still goes up after Escape. The empty call list proves that neither an
        // insertion nor the end of a capture start is reported for it.
        panel.m_capture.OnLButtonUp(0, POINT{0, 0});
        EXPECT_TRUE(host.calls.empty());
        EXPECT_FALSE(panel.m_selection.IsWindowVisible());
        EXPECT_EQ(panel.m_selection.m_bSelectionShown, 0);
        EXPECT_EQ(panel.m_selection.GetWindowRect(), kParked);
    }
}

TEST_F(CapturePanelTest, PicturesGoToTheFolderUnderADatedNameAndAColonIsRefused)
{
    panel.m_settings.m_editFolder.SetWindowText(QString::fromStdString((folder / "shots").string()));
    panel.m_settings.m_editPrefix.SetWindowText(QStringLiteral("class"));
    // An assertion that stops the test, since the prefix check and the file name below rely on
    // "class" having been accepted.
    ASSERT_TRUE(panel.m_settings.Validate());
    panel.m_settings.m_editPrefix.SetWindowText(QStringLiteral("a:b"));
    EXPECT_FALSE(panel.m_settings.Validate());
    // One box in all: the accepted prefix raised none and the refused one raised one. Stopping
    // here on a mismatch also protects the reads of boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("a:b"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("cannot be used"), std::string::npos) << boxes[0];
    EXPECT_EQ(panel.m_settings.m_strPrefix, QStringLiteral("class")) << "the old prefix stays";

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const auto saved = panel.SaveCapturedImage(picture);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->parent_path(), folder / "shots") << "the missing folder is made";
    const QString name = QString::fromStdString(saved->filename().string());
    // The parts are the prefix, a four-digit year, an English month, the day, a three-letter
    // weekday and the time. The time is joined by hyphens, as a colon is not allowed in a file
    // name.
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral(
            R"(^class\d{4}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d\d_[A-Z][a-z]{2}_\d\d-\d\d-\d\d\.jpg$)"))
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    // Reading the file back shows that it holds a real picture. Only the size is compared, as JPEG
    // does not keep the pixels exactly.
    EXPECT_EQ(QImage(QString::fromStdString(saved->string())).size(), QSize(40, 30));
    bool free = false;
    // Another thread has to try, because a critical section lets its owner enter again and would
    // look free from this one. The join comes before free is read, so a plain bool is enough.
    std::thread([&] {
        free = documentLock.TryEnter();
        if (free)
            documentLock.Leave();
    }).join();
    EXPECT_TRUE(free) << "the document lock is free again";
}

TEST_F(CapturePanelTest, ScreenAndPageCapturesFollowTheNewPageBox)
{
    // Sends what a button click sends: the control id in the low word, BN_CLICKED in the high
    // word.
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CCapturePanel::IDC_SCREEN), WORD(BN_CLICKED)), 1);
    // Ticked between two clicks on the same button, which shows that the box is read at each
    // click.
    panel.m_chkNewPage.SetCheck(BST_CHECKED);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CCapturePanel::IDC_SCREEN), WORD(BN_CLICKED)), 1);
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CCapturePanel::IDC_PAGE), WORD(BN_CLICKED)), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"screen", "screen, new page", "page"}));
}

TEST(CMonitors, PointsWorkAreasAndIndexes)
{
    // Two monitors side by side, the second without a task bar. The override holds beyond this
    // test until it is cleared at the end.
    SetMonitorsOverride(std::vector<MonitorArea>{
        {RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, true},
        {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}, false},
    });
    const CMonitors monitors;
    ASSERT_EQ(monitors.GetCount(), 2);
    // Right and bottom edges do not belong to a monitor: x 1919 is on the first and 1920 on the
    // second, while x 3200 and y 1080 are on neither.
    struct Case {
        POINT point;
        bool first, second;
    } cases[] = {{{1919, 500}, true, false}, {{1920, 500}, false, true}, {{3199, 1023}, false, true},
        {{3200, 10}, false, false}, {{10, 1080}, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(monitors.GetMonitor(0).ContainsPoint(c.point.x, c.point.y), c.first);
        EXPECT_EQ(monitors.GetMonitor(1).ContainsPoint(c.point.x, c.point.y), c.second);
    }
    RECT work{};
    monitors.GetMonitor(0).GetWorkAreaRect(&work);
    EXPECT_EQ(work.bottom, 1040) << "the task bar is left out";
    // y 1060 lies between the work area's bottom at 1040 and the monitor's at 1080, so the test
    // for a point uses the whole monitor.
    EXPECT_TRUE(monitors.GetMonitor(0).ContainsPoint(10, 1060)) << "on the task bar, outside the work area";
    // With two monitors the valid indexes are 0 and 1; the first value past either end throws.
    EXPECT_THROW(monitors.GetMonitor(-1), std::invalid_argument);
    EXPECT_THROW(monitors.GetMonitor(2), std::invalid_argument);
    EXPECT_TRUE(CMonitor().ContainsPoint(5, 5)) << "the default is the primary";
    SetMonitorsOverride(std::nullopt);
}

} // namespace
