// The View menu's page, overlay, layout and zoom commands on a started whiteboard with a
// document of four pages.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Bitmap.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <gtest/gtest.h>

namespace {

using namespace MenuId;

// Sends the View menu's commands to a running board and reads what they leave behind in the view,
// the frame and the pages. ShowPage picks the starting page by zero-based index, Command sends a
// menu id, and Page() is then the page shown. A question the board asks is answered from the
// answers list and its text is kept in messages, so a test fills answers before the command that
// asks. The capture size test needs no board and calls its function directly.
class PageCommandsTest : public BoardCommandsFixture { };

TEST_F(PageCommandsTest, PageTurnsStopAtTheEndsOfTheDocument)
{
    struct Case {
        int shown;
        UINT command;
        int expected;
    } const cases[] = {
        {0, NextPage, 1},
        {2, NextPage, 3},
        {3, NextPage, 3},
        {3, PreviousPage, 2},
        {1, PreviousPage, 0},
        {0, PreviousPage, 0},
        {1, NextPageButton, 2},
        {2, PreviousPageButton, 1},
    };
    // Every case sets its own starting page, so none depends on the one before. With four pages
    // the last index is 3, and NextPage from 3 stays at 3.
    for (const Case& c : cases) {
        ShowPage(c.shown);
        Command(c.command);
        EXPECT_EQ(View()->pageIndex, c.expected) << c.command << " from page " << c.shown;
        // The index and the page pointer must move together; a turn that changed only one would
        // leave the view showing one page and counting another.
        EXPECT_EQ(View()->page, Model().GetCanvas(c.expected)) << c.command << " from page " << c.shown;
    }
    // The last case above ended on page 1, so one turn forward gives 2.
    Panel().OnNextPage();
    EXPECT_EQ(View()->pageIndex, 2) << "the keyboard's and pen's page turn";
}

TEST_F(PageCommandsTest, NoPageTurnWhileAVoteRunsOrThePageIsPinged)
{
    ShowPage(1);
    Frame().IsVoteRunning = [] { return true; };
    Command(NextPage);
    Command(PreviousPage);
    EXPECT_EQ(View()->pageIndex, 1);
    // The vote is switched off again so that the ping mode alone can hold the page in the next
    // check.
    Frame().IsVoteRunning = [] { return false; };
    View()->pingMode = 1;
    Command(NextPage);
    EXPECT_EQ(View()->pageIndex, 1);
}

TEST_F(PageCommandsTest, DesktopModeAsksBeforeAPageWithABackgroundPicture)
{
    // The picture is on page 1 while page 0 is shown: the question depends on the page turned to,
    // not on the one being left.
    Model().GetCanvas(1)->backgroundImage = new paint::Bitmap(8, 8);
    Panel().OnDesktopMode();
    ASSERT_TRUE(Frame().IsDesktopMode());

    // Cancel must leave both the page and the mode as they were.
    answers = {IDCANCEL};
    Command(NextPage);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The page you selected has background"));
    EXPECT_EQ(View()->pageIndex, 0);
    EXPECT_TRUE(Frame().IsDesktopMode());

    answers = {IDOK};
    Command(NextPage);
    EXPECT_FALSE(Frame().IsDesktopMode()) << "back to the normal board";
    EXPECT_EQ(View()->pageIndex, 1);
}

TEST_F(PageCommandsTest, DesktopModeTurnsToAPlainPageWithoutAsking)
{
    // No answer is prepared, because page 1 has no background picture here and no question may
    // come.
    Panel().OnDesktopMode();
    ASSERT_TRUE(Frame().IsDesktopMode());
    Command(NextPage);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(Frame().IsDesktopMode());
    EXPECT_EQ(View()->pageIndex, 1);
}

TEST_F(PageCommandsTest, VisorAndSpotlightTakeTurnsOnThePage)
{
    Command(ScreenVisor);
    Command(ScreenVisor);
    EXPECT_TRUE(Page().IsVisorVisible()) << "a second press leaves it on";
    EXPECT_FALSE(Page().IsSpotlightVisible());
    EXPECT_EQ(Page().GetVisorGraphic()->frame.Width, Page().size.Width) << "fitted to the page";

    // Showing either one hides the other, so the two are never visible together on this page.
    Command(Spotlight);
    EXPECT_TRUE(Page().IsSpotlightVisible());
    EXPECT_FALSE(Page().IsVisorVisible());
    Command(ScreenVisor);
    EXPECT_TRUE(Page().IsVisorVisible());
    EXPECT_FALSE(Page().IsSpotlightVisible());
    EXPECT_FALSE(Model().GetCanvas(1)->IsVisorVisible()) << "only the page shown";
}

TEST_F(PageCommandsTest, SinglePageLeavesASplitLayoutButNotDuringAVote)
{
    for (UINT command : {SinglePage, SinglePageButton}) {
        // Each round splits the layout anew, since the round before it ended in the single layout.
        Frame().SendMessage(WM_COMMAND, 580); // layout 0
        ASSERT_EQ(Frame().GetLayout(), 0);
        Frame().IsVoteRunning = [] { return true; };
        // The same command is sent twice, and only the vote differs between the two.
        Command(command);
        EXPECT_EQ(Frame().GetLayout(), 0) << command;
        Frame().IsVoteRunning = [] { return false; };
        Command(command);
        EXPECT_EQ(Frame().GetLayout(), kSingleLayout) << command;
    }
}

TEST_F(PageCommandsTest, FullScreenFromAWindowAndBack)
{
    // The test starts from a window, so the first FullScreen must fill the screen and the second
    // must bring the window back.
    Panel().OnRestore();
    ASSERT_EQ(Frame().m_bWindowed, 1);
    Command(FullScreen);
    EXPECT_EQ(Frame().m_bWindowed, 0);
    Command(FullScreen);
    EXPECT_EQ(Frame().m_bWindowed, 1);
}

TEST_F(PageCommandsTest, ZoomItemsAndFits)
{
    const std::pair<UINT, int> steps[]
        = {{ZoomFirst, 25}, {ZoomFirst + 1, 50}, {ZoomFirst + 2, 75}, {Zoom100, 100}, {ZoomFirst + 4, 125},
            {ZoomFirst + 5, 150}, {ZoomFirst + 6, 200}, {ZoomFirst + 7, 400}};
    for (const auto& [command, percent] : steps) {
        Command(command);
        EXPECT_EQ(View()->ZoomPercent(), percent) << command;
    }
    Command(PageWidth);
    // Page width times zoom is the width on screen; it may miss the client width by one pixel
    // through rounding.
    EXPECT_NEAR(View()->PageWidth() * View()->PageZoom(), View()->ClientSize().cx, 1.0);
    Command(PageHeight);
    EXPECT_NEAR(View()->PageHeight() * View()->PageZoom(), View()->ClientSize().cy, 1.0);
    Command(FitToScreen);
    // Size and zoom are read after the command, so that both describe the fitted view.
    const SIZE client = View()->ClientSize();
    const float zoom = View()->PageZoom();
    EXPECT_LE(View()->PageWidth() * zoom, client.cx + 1.0);
    EXPECT_LE(View()->PageHeight() * zoom, client.cy + 1.0);
    // The two checks above would also pass with a tiny zoom. This one demands that at least one
    // direction fills the view.
    EXPECT_TRUE(std::abs(View()->PageWidth() * zoom - client.cx) <= 1.0
        || std::abs(View()->PageHeight() * zoom - client.cy) <= 1.0)
        << "the whole page, touching two edges";
}

TEST(CaptureTargetSize, TheLargerOfScreenAndPageEachWay)
{
    // Width and height are chosen separately, so the result can match neither input: 1920 x 1080
    // with 1024 x 1600 gives 1920 x 1600.
    struct Case {
        SIZE screen, page, expected;
    } const cases[] = {
        {{1920, 1080}, {1024, 768}, {1920, 1080}},
        {{1920, 1080}, {2400, 1600}, {2400, 1600}},
        {{1280, 1024}, {1600, 1200}, {1600, 1200}},
        {{1920, 1080}, {1024, 1600}, {1920, 1600}},
    };
    for (const Case& c : cases) {
        const SIZE target = CaptureTargetSize(c.screen, c.page);
        EXPECT_EQ(target.cx, c.expected.cx) << c.page.cx << " x " << c.page.cy;
        EXPECT_EQ(target.cy, c.expected.cy) << c.page.cx << " x " << c.page.cy;
    }
}

TEST_F(PageCommandsTest, DesktopModeGrowsASmallPageToTheViewAndItKeepsThatSize)
{
    Page().SetFrame(300, 200);
    Command(DesktopModeButton);
    ASSERT_TRUE(Frame().IsDesktopMode());
    // The page grows to the view's whole window rectangle, not to its client size.
    const RECT view = View()->GetWindowRect();
    EXPECT_EQ(Page().size.Width, float(view.right - view.left));
    EXPECT_EQ(Page().size.Height, float(view.bottom - view.top));
    // Kept for the comparison after normal mode returns: leaving desktop mode must not shrink the
    // page back to 300 x 200.
    const float width = Page().size.Width;
    const float height = Page().size.Height;

    Command(NormalModeButton);
    ASSERT_FALSE(Frame().IsDesktopMode());
    EXPECT_EQ(Page().size.Width, width);
    EXPECT_EQ(Page().size.Height, height);

    // A page larger than the view keeps its size.
    Page().SetFrame(4000, 3000);
    Command(DesktopModeButton);
    EXPECT_EQ(Page().size.Width, 4000);
    EXPECT_EQ(Page().size.Height, 3000);
    Command(NormalModeButton);
}

} // namespace
