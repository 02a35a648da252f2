// The tool sub-panels in a started whiteboard: the one each tool shows, the eraser panel's
// clearings of the current page with their undo, and a page client's clearing carried out by
// the page server of the same program over loopback.
#include "whiteboard/shell/app/ToolSubPanels.h"

#include "canvas/graphics/testing/FinishedStroke.h"
#include "canvas/shapes/ChangingShapeGraphic.h"
#include "canvas/shapes/LineGraphic.h"
#include "canvas/text/TextGraphic.h"
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "platform/net/Socket.h"
#include "platform/paint/Bitmap.h"
#include "platform/testing/PumpEvents.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPageServer.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/shell/app/PageSharingPanels.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/view/toolpanels/CEraserPanel.h"
#include "whiteboard/view/toolpanels/CGraphicTemplateListDialog.h"
#include "whiteboard/view/toolpanels/CSelectPanel.h"
#include "whiteboard/view/tools/CEraserTool.h"
#include "whiteboard/view/tools/ToolGlobals.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

namespace {

// Runs the board commands fixture with a recording DNS-SD daemon in place, and gives the tests
// short ways to reach the panels, press their buttons and fill a page with known graphics.
class ToolSubPanelsTest : public BoardCommandsFixture {
protected:
    void SetUp() override
    {
        // Installed before the base fixture starts, so that whatever it starts already finds the
        // recording daemon.
        dnssd::Install(&daemon_);
        BoardCommandsFixture::SetUp();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the base fixture is taken down while the daemon is still
        // installed, and the daemon is withdrawn afterwards.
        BoardCommandsFixture::TearDown();
        dnssd::Install(nullptr);
    }
    ToolSubPanels& Panels() const { return *app_->Services().ToolPanels(); }
    CEraserPanel& Eraser() const { return *Panels().Eraser(); }
    void Press(CWnd& panel, UINT id)
    {
        // Sends the panel the command message that a click on its child button would send, with
        // the button's id in the low word and the notification in the high word.
        panel.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)), 0);
    }

    // A stroke, a line, a shape, a text, a locked stroke and a background picture.
    void FillPage()
    {
        // The members are overwritten on each call, so they point at the graphics of the page
        // filled last. The order of adding is also the order in which the tests expect to find the
        // children.
        Graphic* root = Page().rootGraphic;
        stroke = FinishedStroke({{10, 10}, {40, 30}});
        line = new LineGraphic(50, 50, 80, 10);
        shape = new ChangingShapeGraphic(100, 100, 60, 40);
        text = new TextGraphic(200, 20, 100, 30);
        locked = FinishedStroke({{300, 300}, {340, 330}});
        // Locked strokes stay when freehand strokes are cleared, but go when the whole page is
        // cleared; this one tells the two apart.
        locked->lockItem.locked = 1;
        for (Graphic* g : {stroke, line, shape, text, locked})
            root->AddSubgraphic(g);
        Page().SetBackgroundImage(new paint::Bitmap(40, 30), 2, 0);
    }

    dnssd::RecordingDnsSd daemon_;

public:
    // Returns a copy, so a list taken before a clearing can be compared with the page afterwards.
    // It is public, as are the pointers below, because the case lambdas reach them through a
    // ToolSubPanelsTest reference, which protected access would not allow from a test's derived
    // class.
    std::vector<Graphic*> Children() const { return Page().rootGraphic->subgraphics; }
    Graphic *stroke = nullptr, *line = nullptr, *shape = nullptr, *text = nullptr, *locked = nullptr;
};

TEST_F(ToolSubPanelsTest, EachToolShowsItsOwnSubPanelAlone)
{
    CDYNTOOLVIEW* bar = app_->GetToolBar();
    ASSERT_NE(bar, nullptr);
    CWnd* select = Panels().Select();
    CWnd* templates = Panels().TemplateList();
    CWnd* eraser = &Eraser();
    // The cases run in order on one toolbar, so each also checks that the panel of the case before
    // is hidden. The eraser comes twice, to return once from the template list, which freehand,
    // line and text share.
    const struct {
        const char* name;
        void (CDYNTOOLVIEW::*choose)();
        int tool;
        CWnd* shown;
    } cases[] = {
        {"eraser", &CDYNTOOLVIEW::SelectEraser, 200, eraser},
        {"select", &CDYNTOOLVIEW::SelectMoveTool, 0, select},
        {"freehand", &CDYNTOOLVIEW::SelectFreehand, 2, templates},
        {"line", &CDYNTOOLVIEW::SelectLine, 1, templates},
        {"eraser after the templates", &CDYNTOOLVIEW::SelectEraser, 200, eraser},
        {"text", &CDYNTOOLVIEW::SelectText, 3, templates},
        {"capture, whose panel is not here", &CDYNTOOLVIEW::SelectCapture, 102, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (bar->*c.choose)();
        EXPECT_EQ(::ToolId, c.tool);
        // All three panels are compared with the expected one. For the capture tool that is
        // nullptr, which equals none of them, so all must be hidden.
        for (CWnd* panel : {select, templates, eraser})
            EXPECT_EQ(panel->IsWindowVisible(), panel == c.shown);
    }
    // Each keeps the size of its own picture wherever the last one stood.
    bar->SelectMoveTool();
    const RECT before = select->GetWindowRect();
    bar->SelectEraser();
    const RECT after = eraser->GetWindowRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.bottom - after.top, 345);
}

TEST_F(ToolSubPanelsTest, TheTemplateListShowsTheChosenToolsCurrentTemplate)
{
    CGraphicTemplateListDialog& list = *Panels().TemplateList();
    app_->GetToolBar()->SelectLine();
    // Presses the third template button while the line tool is chosen. The detour over the eraser
    // then hides the list, and index 2 must still be current when the line tool brings it back.
    Press(list, CGraphicTemplateListDialog::IDC_TEMPLATE0 + 2);
    app_->GetToolBar()->SelectEraser();
    app_->GetToolBar()->SelectLine();
    EXPECT_EQ(list.Commands().TemplateListIndex, 2);
    EXPECT_EQ(list.m_btnTemplates[2].m_nToolId, 1);
    EXPECT_TRUE(list.m_btnTemplates[2].m_bChecked);
}

TEST_F(ToolSubPanelsTest, TheEraserWidthReachesTheDocumentsEraser)
{
    Press(Eraser(), CEraserPanel::IDC_THICK);
    auto* tool = dynamic_cast<CEraserTool*>(Document().eraserTool.get());
    ASSERT_NE(tool, nullptr);
    // The width has to arrive in two places: in the eraser tool object and in the document's own
    // eraserWidth.
    EXPECT_EQ(tool->width, 125);
    EXPECT_EQ(Document().eraserWidth, 125);
}

TEST_F(ToolSubPanelsTest, EachClearingOfTheCurrentPageIsOneStepThatUndoGivesBack)
{
    const struct {
        const char* name;
        UINT button;
        // A function and not a ready list, because the graphics it names do not exist until
        // FillPage has run for that case.
        std::function<std::vector<Graphic*>(ToolSubPanelsTest&)> left;
        bool background;
    } cases[] = {
        {"freehand strokes", CEraserPanel::IDC_CLEAR_FREEHANDS,
            [](ToolSubPanelsTest& t) {
                return std::vector<Graphic*>{t.line, t.shape, t.text, t.locked};
            },
            true},
        {"shapes and lines", CEraserPanel::IDC_CLEAR_SHAPES,
            [](ToolSubPanelsTest& t) {
                return std::vector<Graphic*>{t.stroke, t.text, t.locked};
            },
            true},
        {"background", CEraserPanel::IDC_CLEAR_BACKGROUND, [](ToolSubPanelsTest& t) { return t.Children(); },
            false},
        {"page", CEraserPanel::IDC_CLEAR_PAGE, [](ToolSubPanelsTest&) { return std::vector<Graphic*>{}; },
            true},
    };
    int page = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh page, 0 to 3, so nothing left by one clearing or its undo is
        // counted in the next.
        ShowPage(page++);
        FillPage();
        const std::vector<Graphic*> before = Children();
        // Worked out before the button is pressed. For the background case this is the full list
        // of children, so that clearing must leave all graphics in place.
        const std::vector<Graphic*> expected = c.left(*this);
        const int steps = UndoSteps();
        Press(Eraser(), c.button);
        EXPECT_EQ(Children(), expected);
        EXPECT_EQ(Page().backgroundImage != nullptr, c.background);
        // One step however many graphics go: one for the freehand strokes, two for the shapes and
        // lines, five for the page.
        EXPECT_EQ(UndoSteps(), steps + 1);
        Command(MenuId::Undo);
        EXPECT_EQ(Children(), before);
        EXPECT_NE(Page().backgroundImage, nullptr);
    }
    // Again on the cleared pages: nothing there, nothing recorded.
    ShowPage(3);
    // The page clearing on page 3 was the last thing undone, so Redo carries it out again and
    // leaves that page without graphics.
    Command(MenuId::Redo);
    ASSERT_TRUE(Children().empty());
    const int steps = UndoSteps();
    for (UINT button : {CEraserPanel::IDC_CLEAR_FREEHANDS, CEraserPanel::IDC_CLEAR_SHAPES,
             CEraserPanel::IDC_CLEAR_BACKGROUND, CEraserPanel::IDC_CLEAR_PAGE}) {
        // Clearing the page keeps its background picture, so the picture is replaced by a plain
        // colour to leave the background button nothing to clear either. The steps were counted
        // before the loop, so setting the colour must not add one.
        Page().SetBackgroundColor(0xFFFFFFFF);
        Press(Eraser(), button);
    }
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(ToolSubPanelsTest, TheBackgroundStaysWhileAVoteRuns)
{
    FillPage();
    // The running vote is set up in both the frame's callback and the application's vote mode, and
    // both are reset before the same button is pressed again and takes effect.
    Frame().IsVoteRunning = [] { return true; };
    app_->m_nVoteMode = 1;
    Press(Eraser(), CEraserPanel::IDC_CLEAR_BACKGROUND);
    EXPECT_NE(Page().backgroundImage, nullptr);
    app_->m_nVoteMode = 0;
    Frame().IsVoteRunning = [] { return false; };
    Press(Eraser(), CEraserPanel::IDC_CLEAR_BACKGROUND);
    EXPECT_EQ(Page().backgroundImage, nullptr);
}

TEST_F(ToolSubPanelsTest, SelectTurnsThePagesSpotlightAndShadeOff)
{
    CSelectPanel& select = *Panels().Select();
    Press(select, CSelectPanel::IDC_SPOTLIGHT);
    EXPECT_TRUE(Page().IsSpotlightVisible()) << "the menu panel's spotlight";
    EXPECT_EQ(select.SelectPanelMode(), 1);
    Press(select, CSelectPanel::IDC_SCREEN_VISOR);
    EXPECT_TRUE(Page().IsVisorVisible());
    EXPECT_EQ(select.SelectPanelMode(), 2);
    // Switched on directly, so that spotlight and shade are both on when Select is pressed and one
    // press has to turn off the two. The tool is set to 2 as well, so that the 0 expected below
    // can only come from that press.
    Page().SetSpotlightVisible(1);
    ::ToolId = 2;
    Press(select, CSelectPanel::IDC_SELECT);
    EXPECT_FALSE(Page().IsSpotlightVisible());
    EXPECT_FALSE(Page().IsVisorVisible());
    EXPECT_EQ(select.SelectPanelMode(), 0);
    EXPECT_EQ(::ToolId, 0);
}

// Page 2 is shared by this program's page server; a page client of the same program watches
// it over loopback, and its mirror, taken into the document, is the current page.
TEST_F(ToolSubPanelsTest, AClientsClearingsAreCarriedOutOnTheServersPage)
{
    ShowPage(1);
    FillPage();
    // Kept as a reference, because Page() means the current page and will be the client's mirror
    // later on.
    Canvas& served = Page();
    Command(MenuId::SharePage);
    auto* server = dynamic_cast<CNetWorkPageServer*>(Model().GetNetwork(1));
    ASSERT_NE(server, nullptr);
    server->m_serverName.SetWindowText(QStringLiteral("Room 12"));
    server->OnStartStopSharing();
    ASSERT_TRUE(server->IsSharing());
    net::Ipv4Endpoint listening;
    // The port is read from the listening socket and handed to the client in the resolve answer
    // below, so the client reaches this very server.
    ASSERT_TRUE(net::LocalEndpoint(server->CommandServerSocket(), listening));

    Command(MenuId::SharedPage);
    PageSharingPanels& sharing = *app_->Services().Sharing();
    auto* client = dynamic_cast<CNetWorkPageClient*>(sharing.CurrentClient());
    ASSERT_NE(client, nullptr);
    dnssd::RecordingDnsSd::Call* browse = daemon_.Live(dnssd::RecordingDnsSd::Kind::Browse);
    ASSERT_NE(browse, nullptr);
    // The recorded browse call gets its answer from the test, which then calls the client's socket
    // handler itself with the descriptor of that call. The resolve call below is handled the same
    // way.
    daemon_.AnswerBrowse(
        *browse, {dnssd::kFlagAdd, 3, dnssd::kNoError, "Room 12", "_quorplus._tcp.", "local."});
    client->OnDnsSdSocket(browse->SockFd());
    for (int i = 0; i < client->m_sourceList.GetCount(); ++i)
        if (client->m_sourceList.GetText(i) == "Room 12")
            client->m_sourceList.SetCurSel(i);
    // The handler is called directly after the selection is set in code; the resolve call looked
    // up next comes from it.
    client->OnSelchangeSourceList();
    dnssd::RecordingDnsSd::Call* resolve = daemon_.Live(dnssd::RecordingDnsSd::Kind::Resolve);
    ASSERT_NE(resolve, nullptr);
    daemon_.AnswerResolve(
        *resolve, {0, 3, dnssd::kNoError, "Room 12._quorplus._tcp.local.", "127.0.0.1", listening.port, {}});
    client->OnDnsSdSocket(resolve->SockFd());
    ASSERT_TRUE(client->IsLive());
    client->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CNetWorkPanel::IDC_TAKE_PAGE), 0), 0);
    // From here the mirror is the current page, so the eraser panel's buttons act on it while the
    // checks look at the served page.
    ShowPage(Model().GetCanvasIndex(client->Page()));
    ASSERT_EQ(&Page(), client->Page());
    const size_t mirrored = Children().size();
    // Reads the served page anew at each call, so it can serve as a condition while events are
    // pumped.
    const auto servedChildren = [&] { return served.rootGraphic->subgraphics; };

    // Refused while the server's remote control is off.
    const int steps = UndoSteps();
    Press(Eraser(), CEraserPanel::IDC_CLEAR_FREEHANDS);
    // A clearing that must not happen gives nothing to wait for, so another command is sent
    // through the same client before the count is read. All five graphics of FillPage must still
    // be there.
    LxTelmir::GetContentCmd settle;
    client->Client()->SendCmd(settle);
    EXPECT_EQ(servedChildren().size(), 5u);

    server->OnRemoteControl(true);
    Press(Eraser(), CEraserPanel::IDC_CLEAR_FREEHANDS);
    // Client and server share this thread's events, so the result is awaited by pumping them. The
    // counts go from 5 to 4 without the stroke, then to 2 without the line and the shape.
    ASSERT_TRUE(suitetest::PumpUntil([&] { return servedChildren().size() == 4; }));
    EXPECT_EQ(servedChildren(), (std::vector<Graphic*>{line, shape, text, locked}));
    // The step is recorded in this document's undo list, since the server's page belongs to the
    // same model.
    EXPECT_EQ(Model().undoList.GetUndoTip(), "Eraser");
    Press(Eraser(), CEraserPanel::IDC_CLEAR_SHAPES);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return servedChildren().size() == 2; }));
    Press(Eraser(), CEraserPanel::IDC_CLEAR_BACKGROUND);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return served.backgroundImage == nullptr; }));
    // One step each for the strokes, the shapes and the background. The count was taken before the
    // refused press, so that one must have added none.
    EXPECT_EQ(UndoSteps(), steps + 3);
    EXPECT_EQ(Children().size(), mirrored) << "the mirror itself is not changed";

    Press(Eraser(), CEraserPanel::IDC_CLEAR_PAGE);
    ASSERT_TRUE(suitetest::PumpUntil([&] { return servedChildren().empty(); }));
    EXPECT_EQ(Children().size(), mirrored) << "the mirror keeps its shared picture";
    // Undo is given with the served page as the current one. It brings back text and locked, the
    // two graphics that were left when the page was cleared; the earlier clearings stay done.
    ShowPage(1);
    Command(MenuId::Undo);
    EXPECT_EQ(servedChildren(), (std::vector<Graphic*>{text, locked}))
        << "the whole page came back in one step";
}

} // namespace
