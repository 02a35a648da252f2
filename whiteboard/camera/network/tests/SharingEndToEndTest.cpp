// Camera and page sharing between two computers: the server's side and the client's side each in a
// network namespace of its own, joined by a veth pair, with a DNS-SD daemon of the test's own
// on the server's side. The server's camera is the simulated one, through the frame path.
#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/PenGraphic.h"
#include "canvas/graphics/testing/FinishedStroke.h"
#include "canvas/undo/CUndoList.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/paint/Image.h"
#include "platform/testing/PumpEvents.h"
#include "platform/ui/UiThread.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/network/CNetWorkPageServer.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recorder/testing/SimulatedCameraFeed.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/tests/DnsSdDaemons.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"
#include "whiteboard/view/document/RemotePageCommands.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

namespace {

// The calling thread in a namespace until the scope ends; sockets made meanwhile stay there.
class InNamespace {
public:
    explicit InNamespace(const std::string& name)
        : own_(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
    {
        UniqueFd target(::open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC));
        entered_ = own_.valid() && target.valid() && ::setns(target.get(), CLONE_NEWNET) == 0;
    }
    ~InNamespace()
    {
        if (entered_)
            ::setns(own_.get(), CLONE_NEWNET);
    }
    bool Entered() const { return entered_; }

private:
    UniqueFd own_;
    bool entered_ = false;
};

// The server's camera: the simulated one, whose frames the frame path hands to the panel.
class SharingFeed : public SimulatedCameraFeed {
public:
    using SimulatedCameraFeed::SimulatedCameraFeed;
    LiveImageSender* PictureSender() override
    {
        CNetWorkPanel* serving = panel.load();
        return serving && serving->IsSharing() ? serving : nullptr;
    }
    std::atomic<CNetWorkPanel*> panel{nullptr};
};

int ListIndex(CNetWorkPanel& panel, const QString& name)
{
    for (int i = 0; i < panel.m_sourceList.GetCount(); ++i)
        if (panel.m_sourceList.GetText(i) == name)
            return i;
    return -1;
}

// A sharing panel made on side A's sockets and sharing under name; null when it does not.
template <typename Panel, typename Host>
std::unique_ptr<Panel> SharingOnSideA(const NetnsPair& pair, Host& host, const QString& name,
    const std::function<void(Panel&)>& prepare = nullptr)
{
    InNamespace side(pair.Name(NetnsPair::Side::A));
    if (!side.Entered())
        return nullptr;
    auto panel = std::make_unique<Panel>(BOARDAPP_IMAGE_DIR, host, dnssd::System());
    if (prepare)
        prepare(*panel);
    if (!panel->CreatePanel(nullptr))
        return nullptr;
    panel->m_serverName.SetWindowText(name);
    panel->OnStartStopSharing();
    return panel->IsSharing() ? std::move(panel) : nullptr;
}

// The client finds the server by its name, chooses it and connects.
bool Watch(CNetWorkPanel& client, const QString& name)
{
    if (!suitetest::PumpUntil([&] { return ListIndex(client, name) >= 0; }, 15000))
        return false;
    client.m_sourceList.SetCurSel(ListIndex(client, name));
    client.OnSelchangeSourceList();
    return suitetest::PumpUntil([&] { return client.IsConnected(); }, 15000);
}

TEST(CameraSharing, ClientWatchesTheCameraAndItsCommandsObeyTheRemoteControlSwitch)
{
    NetnsPair pair(false);
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no network namespaces with a DNS-SD daemon of our own: " << daemons.Why();
    LxTelmir::BinaryDecoder::RegisterClasses();

    RecorderShared recorder;
    SharingFeed feed(recorder, 640, 480, 10);
    RecordingPanelHost serverHost(&feed.CameraFrameLock()), clientHost;
    std::unique_ptr<CNetWorkPanel> server = SharingOnSideA<CNetWorkPanel>(pair, serverHost, "Room 12");
    ASSERT_TRUE(server);
    feed.panel = server.get();
    ASSERT_TRUE(feed.Start());

    InNamespace side(pair.Name(NetnsPair::Side::B));
    ASSERT_TRUE(side.Entered());
    auto client = std::make_unique<CNetWorkPanel>(BOARDAPP_IMAGE_DIR, clientHost, dnssd::System());
    ASSERT_TRUE(client->CreatePanel(nullptr));
    ASSERT_TRUE(Watch(*client, "Room 12"))
        << "found, resolved and connected: " << client->m_status.GetWindowText().toStdString();
    ASSERT_TRUE(client->Client()->Connected());

    ASSERT_TRUE(clientHost.WaitFor([&] { return clientHost.PicturesLocked() >= 2; }, 20000))
        << "camera pictures arrive";
    clientHost.WaitFor([&] {
        EXPECT_EQ(clientHost.LastPictureSizeLocked(), QSize(1024, 768));
        EXPECT_EQ(clientHost.LastRecordLocked().remoteControlAllowed, 0);
        EXPECT_EQ(clientHost.LastRecordLocked().flags & 0x01, 0x01) << "the server shares";
        return true;
    });

    // Off: a command is refused; the query after it shows it was handled.
    LxTelmir::DocCamCmd command;
    command.code = '+';
    client->Client()->SendCmd(command);
    LxTelmir::QueryCapabilityCmd query;
    client->Client()->SendCmd(query);
    ASSERT_TRUE(query.success);
    EXPECT_TRUE(serverHost.Operations().empty());

    server->OnRemoteControl(true);
    command.code = 'E';
    command.argument1 = 1;
    client->Client()->SendCmd(command);
    ASSERT_TRUE(serverHost.WaitFor([&] { return serverHost.OperationCountLocked() == 1; }));
    EXPECT_EQ(serverHost.Operations().front(), std::make_pair(CameraOperation::BlackWhite, BYTE(1)));
    EXPECT_TRUE(
        clientHost.WaitFor([&] { return clientHost.LastRecordLocked().remoteControlAllowed == 1; }, 20000))
        << "the pictures tell the client that remote control is on";

    client->StopClient();
    feed.Stop();
    server->OnStartStopSharing();
    client->DestroyWindow();
    server->DestroyWindow();
}

} // namespace

namespace {

// The server's program: its page, whose changes from clients are applied on the UI thread.
class PageServerHost : public RecordingPanelHost {
public:
    PageServerHost()
    {
        CodingObject::RegisterRunTimeClasses();
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        document.addCanvas(CCanvasData{page, nullptr});
        ++document.count;
    }
    void RemoteAddGraphic(Canvas& shared, const std::string& archive) override
    {
        UiThread::Call([&] { ::RemoteAddGraphic(shared, undo, archive, DocumentLock(), graphicList); });
        if (pageChanged)
            pageChanged();
    }
    void RemoteEraserPath(Canvas& shared, const std::string& path) override
    {
        UiThread::Call([&] { ::RemoteEraserPath(shared, path, DocumentLock()); });
        if (pageChanged)
            pageChanged();
    }
    std::vector<Graphic*>& Children() { return page->GetRootGraphic()->subgraphics; }

    LxDocument document;
    Canvas* page = nullptr;
    UndoContext undo;
    CriticalSection graphicList;
    // The page-sharing change subject's notice: the servers share the page again.
    std::function<void()> pageChanged;
};

TEST(PageSharing, StrokesAndErasersFromTheClientChangeTheServersPageWithUndo)
{
    NetnsPair pair(false);
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no network namespaces with a DNS-SD daemon of our own: " << daemons.Why();
    LxTelmir::BinaryDecoder::RegisterClasses();

    PageServerHost serverHost;
    RecordingPanelHost clientHost;
    std::unique_ptr<CNetWorkPageServer> server = SharingOnSideA<CNetWorkPageServer>(
        pair, serverHost, "Page of Room 12", [&](CNetWorkPageServer& panel) {
            panel.SetPage(serverHost.page);
            serverHost.pageChanged = [&panel] { panel.OnPageChanged(); };
        });
    ASSERT_TRUE(server);
    server->OnRemoteControl(true);
    InNamespace side(pair.Name(NetnsPair::Side::B));
    ASSERT_TRUE(side.Entered());
    Canvas mirror(nullptr, nullptr, nullptr);
    auto client = std::make_unique<CNetWorkPageClient>(BOARDAPP_IMAGE_DIR, clientHost, dnssd::System());
    client->SetPage(&mirror);
    client->PreparePage();
    ASSERT_EQ(mirror.GetRootGraphic()->subgraphics.size(), 1u) << "the locked shared picture";
    ASSERT_TRUE(client->CreatePanel(nullptr));
    ASSERT_TRUE(Watch(*client, "Page of Room 12"));
    ASSERT_TRUE(suitetest::PumpUntil([&] { return client->PicturesReceived() > 0; }, 15000));
    EXPECT_EQ(client->PagePicture().size(), QSize(1024, 768));
    auto* shown = dynamic_cast<ImageGraphic*>(mirror.GetRootGraphic()->subgraphics.front());
    ASSERT_TRUE(shown && shown->picture);
    EXPECT_EQ(shown->picture->MemoryImage().size(), QSize(1024, 768));
    EXPECT_TRUE(shown->lockItem.locked && shown->lockItem.eraseLocked && !shown->lockItem.keepAspect);
    EXPECT_TRUE(client->AnnotationAllowed()) << "the content reply's meta block says so";
    const int before = client->PicturesReceived();

    // A stroke drawn on the mirror lands on the server's page, with its undo step.
    std::unique_ptr<PenGraphic> drawn(FinishedStroke({{-100, 50}, {-60, 50}, {-20, 50}}));
    ASSERT_TRUE(client->SendGraphic(*drawn));
    ASSERT_TRUE(suitetest::PumpUntil([&] { return serverHost.Children().size() == 1; }, 15000));
    EXPECT_EQ(serverHost.Children()[0]->type, GRAPHIC_PEN);
    EXPECT_EQ(serverHost.document.undoList.GetUndoTip(), "Create Graphic");
    EXPECT_TRUE(suitetest::PumpUntil([&] { return client->PicturesReceived() > before; }, 15000))
        << "the changed page is shared again";

    // Erasing across it at x = -50 cuts it there; a lost sign would erase at +50, on nothing.
    client->SendEraser("M -50.000000 40.000000 L -50.000000 60.000000 W 8.000000");
    ASSERT_TRUE(suitetest::PumpUntil(
        [&] { return serverHost.Children().size() == 1 && serverHost.Children()[0]->type == GRAPHIC_GROUP; },
        15000));
    EXPECT_EQ(serverHost.Children()[0]->subgraphics.size(), 2u);
    EXPECT_EQ(serverHost.document.undoList.GetUndoTip(), "Eraser");

    // Without remote annotation the server's page stays as it is.
    server->OnRemoteControl(false);
    const size_t steps = serverHost.document.undoList.UndoCount();
    ASSERT_TRUE(client->SendGraphic(*drawn));
    LxTelmir::QueryCapabilityCmd query;
    client->Client()->SendCmd(query);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(serverHost.Children().size(), 1u);
    EXPECT_EQ(serverHost.document.undoList.UndoCount(), steps);

    // The server stops: its last picture stays as the mirror's background.
    server->OnStartStopSharing();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return mirror.backgroundImage != nullptr; }, 15000));
    EXPECT_TRUE(mirror.GetRootGraphic()->subgraphics.empty());
    EXPECT_FALSE(client->IsLive());
    client->DestroyWindow();
    server->DestroyWindow();
}

} // namespace
