// Page sharing in a started whiteboard, with a recording DNS-SD daemon: the Edit menu's
// "Share This Page..." and the Insert menu's "Shared Page...", what a page client takes, and
// the panels ending before the pages they read.
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/testing/FinishedStroke.h"
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "platform/testing/PumpEvents.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPageServer.h"
#include "whiteboard/shell/app/PageSharingPanels.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

class PageSharingCommandsTest : public BoardCommandsFixture {
protected:
    void SetUp() override
    {
        dnssd::Install(&daemon_);
        BoardCommandsFixture::SetUp();
    }
    void TearDown() override
    {
        BoardCommandsFixture::TearDown();
        dnssd::Install(nullptr);
    }
    PageSharingPanels& Sharing() const { return *app_->Services().Sharing(); }
    CNetWorkPanel* PanelOfShownPage() const { return Model().GetNetwork(View()->pageIndex); }

    dnssd::RecordingDnsSd daemon_;
};

TEST_F(PageSharingCommandsTest, APageIsSharedByOnePanelThatEndsWhenThePageGoes)
{
    ShowPage(1);
    Command(MenuId::SharePage);
    CNetWorkPanel* server = PanelOfShownPage();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->m_nMode, 1);
    EXPECT_EQ(dynamic_cast<CNetWorkPageServer*>(server)->Page(), &Page());
    EXPECT_TRUE(server->IsWindowVisible());
    Command(MenuId::SharePage);
    EXPECT_EQ(PanelOfShownPage(), server) << "the page's panel is shown again, not made again";
    EXPECT_EQ(Sharing().PanelCount(), 1u);

    server->OnStartStopSharing();
    ASSERT_TRUE(server->IsSharing());
    // The page leaves the document (kept for undo): its server stops before anything else.
    Command(MenuId::DeletePage);
    EXPECT_EQ(Model().count, 3);
    EXPECT_EQ(Sharing().PanelCount(), 0u);
    for (int i = 0; i < Model().count; ++i)
        EXPECT_EQ(Model().GetNetwork(i), nullptr);
}

TEST_F(PageSharingCommandsTest, ANewDocumentEndsTheSharingOfTheOldPages)
{
    Command(MenuId::SharePage);
    ASSERT_EQ(Sharing().PanelCount(), 1u);
    PanelOfShownPage()->OnStartStopSharing();
    Document().OnNewDocument();
    EXPECT_EQ(Sharing().PanelCount(), 0u);
}

TEST_F(PageSharingCommandsTest, AClientsPageIsItsOwnAndGoesWhenNothingIsWatched)
{
    const int pages = Model().count;
    Command(MenuId::SharedPage);
    auto* client = dynamic_cast<CNetWorkPageClient*>(Sharing().CurrentClient());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->m_nMode, 2);
    EXPECT_TRUE(client->IsWindowVisible());
    ASSERT_NE(client->Page(), nullptr);
    EXPECT_EQ(client->Page()->GetRootGraphic()->subgraphics.size(), 1u) << "the locked shared picture";
    EXPECT_EQ(Model().count, pages) << "the mirror is not a page of the document yet";

    // A second client is the current one; the first stays open.
    Command(MenuId::SharedPage);
    EXPECT_NE(Sharing().CurrentClient(), client);
    EXPECT_EQ(Sharing().PanelCount(), 2u);

    // Taken while no server is watched: nothing enters the document and the panel goes.
    client->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CNetWorkPanel::IDC_TAKE_PAGE), 0), 0);
    EXPECT_TRUE(suitetest::PumpUntil([&] { return Sharing().PanelCount() == 1; }));
    EXPECT_EQ(Model().count, pages);
}

TEST_F(PageSharingCommandsTest, AClientsStrokeLandsOnTheServersPageWithItsUndoStep)
{
    ShowPage(2);
    Command(MenuId::SharePage);
    ASSERT_NE(PanelOfShownPage(), nullptr);
    Canvas& shared = Page();
    const size_t before = shared.GetRootGraphic()->subgraphics.size();
    std::unique_ptr<PenGraphic> stroke(FinishedStroke({{100, 100}, {140, 120}, {180, 100}}));
    const std::string archive = GraphicArchive::SingleGraphicText(stroke.get());

    // As the panel's server thread hands it over: the UI thread applies it while it waits.
    const auto fromServerThread = [&](Canvas& page) {
        std::atomic<bool> returned{false};
        std::thread serverThread([&] {
            Sharing().RemoteAddGraphic(page, archive);
            returned = true;
        });
        const bool done = suitetest::PumpUntil([&] { return returned.load(); });
        serverThread.join();
        return done;
    };
    ASSERT_TRUE(fromServerThread(shared));
    EXPECT_EQ(shared.GetRootGraphic()->subgraphics.size(), before + 1);
    EXPECT_EQ(Model().undoList.GetUndoTip(), "Create Graphic");

    // A page this program does not share takes nothing from the network.
    ShowPage(3);
    const size_t others = Page().GetRootGraphic()->subgraphics.size();
    const size_t steps = Model().undoList.UndoCount();
    ASSERT_TRUE(fromServerThread(Page()));
    EXPECT_EQ(Page().GetRootGraphic()->subgraphics.size(), others);
    EXPECT_EQ(Model().undoList.UndoCount(), steps);
}

} // namespace
