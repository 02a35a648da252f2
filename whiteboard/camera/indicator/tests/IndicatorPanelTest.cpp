/*
 * Checks the strip in two layers: the layout arithmetic from a table of masks, and a real panel
 * window driven through flags and click messages. RecordingHost stands behind the panel and notes
 * the calls it gets, so a click can be compared with the one call it should cause. The fixture
 * creates the window before each panel test and destroys it afterwards, and its helpers set the
 * flags and read widths back.
 */
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/indicator/IndicatorLayout.h"
#include "whiteboard/camera/indicator/IndicatorPanelHost.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kOff = IndicatorLayout::kOffPanel;

// The widths follow from the running x: an empty strip is 5 + 10 = 15, while five icons end at x =
// 155, which puts the label at 165 and the right edge at 155 + 55 + 10 = 220. Page sharing alone
// makes the strip visible but adds no width.
TEST(IndicatorLayout, IconsLineUpFromTheLeftAndTheStripFitsThem)
{
    struct Case {
        const char* name;
        unsigned mask;
        std::array<int, 5> iconX; // camera recording, camera sharing, capture, screen, remote camera
        int labelX;
        int width;
        bool visible;
    } cases[] = {
        {"nothing runs", 0, {kOff, kOff, kOff, kOff, kOff}, kOff, 15, false},
        {"screen recording", kIndicateScreenRecording, {kOff, kOff, kOff, 5, kOff}, kOff, 45, true},
        {"camera recording and continuous capture", kIndicateCameraRecording | kIndicateContinuousCapture,
            {5, kOff, 35, kOff, kOff}, 75, 130, true},
        {"every icon", 0x7F, {5, 35, 65, 95, 125}, 165, 220, true},
        {"remote camera after sharing", kIndicateCameraSharing | kIndicateRemoteCamera,
            {kOff, 5, kOff, kOff, 35}, kOff, 75, true},
        {"page sharing has no place of its own", kIndicatePageSharingIn | kIndicatePageSharingOut,
            {kOff, kOff, kOff, kOff, kOff}, kOff, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IndicatorLayout layout = IndicatorLayout::For(c.mask);
        EXPECT_EQ(layout.iconX, c.iconX);
        // No separate column is needed: the label counts as shown exactly when its expected x is
        // on the strip.
        EXPECT_EQ(layout.labelShown, c.labelX != kOff);
        EXPECT_EQ(layout.labelX, c.labelX);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.visible, c.visible);
    }
}

// Appends one text per call, so a test sees both which call came and that no second one followed.
class RecordingHost : public IndicatorPanelHost {
public:
    void StopCameraRecording() override { calls.push_back("stop camera recording"); }
    void StartStopCameraSharing() override { calls.push_back("camera sharing"); }
    void ToggleContinuousCapture() override { calls.push_back("continuous capture"); }
    void StopScreenRecording() override { calls.push_back("stop screen recording"); }
    void StartStopPageSharing() override { calls.push_back("page sharing"); }
    void LeaveWatchedPage() override { calls.push_back("leave page"); }
    void LeaveRemoteCamera() override { calls.push_back("leave remote camera"); }
    std::vector<std::string> calls;
};

class IndicatorPanelTest : public testing::Test {
protected:
    // ASSERT in SetUp keeps the test body from running against a window that was not created.
    void SetUp() override { ASSERT_TRUE(panel.CreatePanel(nullptr)); }
    void TearDown() override { panel.DestroyWindow(); }
    // SendMessage returns after the handler has run, so host.calls can be read at once. The
    // nonzero last argument matters because a WM_COMMAND with 0 there denotes a menu choice, not a
    // control.
    void Click(UINT id) { panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 1); }
    void Run(std::initializer_list<CIndicatorPanel::Activity> running)
    {
        // Flags stay set between calls, so they are cleared first; the list is then the complete
        // set of running activities.
        panel.m_bActive.fill(0);
        for (CIndicatorPanel::Activity activity : running)
            panel.SetActive(activity, true);
        panel.UpdateIndicators();
    }
    static int Width(const CWnd& window)
    {
        const RECT r = window.GetWindowRect();
        return r.right - r.left;
    }

    // Declared before the panel, which holds a reference to it: members are destroyed in reverse
    // order, so the host goes last.
    RecordingHost host;
    CIndicatorPanel panel{BOARDAPP_IMAGE_DIR, host};
};

TEST_F(IndicatorPanelTest, StartsHiddenWithEveryIconOffTheStrip)
{
    EXPECT_FALSE(panel.IsWindowVisible());
    // The ids are written as numbers, so a changed enum value fails here.
    for (UINT id : {5001u, 5087u, 5085u, 5086u, 6647u, 6646u, 6648u, 5089u}) {
        CWnd* icon = panel.GetDlgItem(id);
        ASSERT_NE(icon, nullptr) << id;
        EXPECT_EQ(icon->GetWindowRect().left, kOff) << id;
    }
    EXPECT_EQ(Width(panel.m_btnDocCamRecord), 25) << "the icon takes its picture's size";
}

TEST_F(IndicatorPanelTest, ShowsTheRunningActivitiesAndHidesWhenNoneRuns)
{
    // Mask 0x05, the same case as in the layout table: icons at 5 and 35, label at 75, width 130.
    Run({CIndicatorPanel::CameraRecording, CIndicatorPanel::ContinuousCapture});
    EXPECT_TRUE(panel.IsWindowVisible());
    EXPECT_EQ(Width(panel), 130);
    EXPECT_EQ(panel.m_btnDocCamRecord.GetWindowRect().left, 5);
    EXPECT_EQ(panel.m_btnContinueCapture.GetWindowRect().left, 35);
    EXPECT_EQ(panel.m_label.GetWindowRect().left, 75);
    EXPECT_EQ(panel.m_btnScreenRecord.GetWindowRect().left, kOff);
    const RECT before = panel.GetWindowRect();

    // A smaller set must shrink the strip, move the remaining icon to the first place and send the
    // others and the label away.
    Run({CIndicatorPanel::ScreenRecording});
    EXPECT_EQ(Width(panel), 45);
    EXPECT_EQ(panel.GetWindowRect().left, before.left) << "the strip keeps its place";
    EXPECT_EQ(panel.GetWindowRect().bottom - panel.GetWindowRect().top, before.bottom - before.top);
    EXPECT_EQ(panel.m_btnScreenRecord.GetWindowRect().left, 5);
    EXPECT_EQ(panel.m_btnDocCamRecord.GetWindowRect().left, kOff);
    EXPECT_EQ(panel.m_label.GetWindowRect().left, kOff);

    Run({});
    EXPECT_FALSE(panel.IsWindowVisible());
    EXPECT_EQ(panel.m_nLastMask, 0u);
    // Shown behind the panel's back while the last mask is already 0, so this passes only because
    // the hiding does not depend on a changed mask.
    panel.ShowWindow(SW_SHOWNA);
    Run({});
    EXPECT_FALSE(panel.IsWindowVisible()) << "no activity always hides the strip";
}

// Comparing the whole vector also catches a click that reaches two handlers.
TEST_F(IndicatorPanelTest, EachIconStopsItsOwnActivity)
{
    const std::pair<UINT, const char*> cases[] = {
        {5001, "stop camera recording"},
        {5087, "camera sharing"},
        {5085, "continuous capture"},
        {5086, "stop screen recording"},
        {6647, "page sharing"},
        {6646, "leave page"},
        {6648, "leave remote camera"},
    };
    for (const auto& [id, call] : cases) {
        host.calls.clear();
        Click(id);
        EXPECT_EQ(host.calls, std::vector<std::string>{call}) << id;
    }
    // The close button has no command handler, so its click must leave the host untouched.
    host.calls.clear();
    Click(5089);
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
