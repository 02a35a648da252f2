// Camera sharing between two computers: the server's side and the client's side each in a
// network namespace of its own, joined by a veth pair, with a DNS-SD daemon of the test's own
// on the server's side. The server's camera is the simulated one, through the frame path.
#include "platform/dnssd/DnsSd.h"
#include "platform/testing/PumpEvents.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/recorder/RecorderShared.h"
#include "whiteboard/camera/recorder/testing/SimulatedCameraFeed.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/tests/DnsSdDaemons.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"

#include <fcntl.h>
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
    std::unique_ptr<CNetWorkPanel> server, client;
    {
        InNamespace side(pair.Name(NetnsPair::Side::A));
        ASSERT_TRUE(side.Entered());
        server = std::make_unique<CNetWorkPanel>(BOARDAPP_IMAGE_DIR, serverHost, dnssd::System());
        ASSERT_TRUE(server->CreatePanel(nullptr));
        server->m_serverName.SetWindowText(QStringLiteral("Room 12"));
        server->OnStartStopSharing();
        ASSERT_TRUE(server->IsSharing());
    }
    feed.panel = server.get();
    ASSERT_TRUE(feed.Start());

    InNamespace side(pair.Name(NetnsPair::Side::B));
    ASSERT_TRUE(side.Entered());
    client = std::make_unique<CNetWorkPanel>(BOARDAPP_IMAGE_DIR, clientHost, dnssd::System());
    ASSERT_TRUE(client->CreatePanel(nullptr));
    ASSERT_TRUE(suitetest::PumpUntil([&] { return ListIndex(*client, "Room 12") >= 0; }, 15000))
        << "the client finds the server";
    client->m_sourceList.SetCurSel(ListIndex(*client, "Room 12"));
    client->OnSelchangeSourceList();
    ASSERT_TRUE(suitetest::PumpUntil([&] { return client->Client() != nullptr; }, 15000))
        << "resolved and connected: " << client->m_status.GetWindowText().toStdString();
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
