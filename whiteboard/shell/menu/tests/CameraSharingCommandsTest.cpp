// Camera sharing in a started whiteboard, with a recording DNS-SD daemon: the camera menu's
// "Live Video Sharing..." and what the running program does with the panel's sharing and
// watching.
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "platform/net/Tcp.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/CmdServer.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/tests/BoardCommandsFixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <thread>

namespace {

// Runs the started whiteboard against a daemon that records its DNS-SD calls, so a test can read
// what was announced from the log.
class CameraSharingCommandsTest : public BoardCommandsFixture {
protected:
    void SetUp() override
    {
        // Installed before the program starts, so that whatever it announces from then on reaches
        // the recorder.
        dnssd::Install(&daemon_);
        BoardCommandsFixture::SetUp();
    }
    void TearDown() override
    {
        // The program exits first, while the recorder is still installed, because a test may end
        // with sharing still on.
        BoardCommandsFixture::TearDown();
        dnssd::Install(nullptr);
    }
    CameraSharing& Sharing() const { return *app_->Camera().Sharing(); }
    CNetWorkPanel& SharingPanel() const { return *Sharing().Panel(); }

    dnssd::RecordingDnsSd daemon_;
};

TEST_F(CameraSharingCommandsTest, LiveVideoSharingShowsTheOnePanelCentredAndItsSharingFeedsTheFramePath)
{
    ASSERT_NE(app_->Camera().Sharing(), nullptr);
    CNetWorkPanel* panel = Sharing().Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsWindowVisible()) << "made at start, shown on demand";
    Command(MenuId::LiveVideoSharing);
    ASSERT_TRUE(panel->IsWindowVisible());
    const RECT place = panel->GetWindowRect();
    const SIZE screen = GetScreenSize();
    // The panel is centred on the screen with whole-number halves, so the same integer division is
    // used here as the expected value.
    EXPECT_EQ(place.left, (screen.cx - (place.right - place.left)) / 2);
    EXPECT_EQ(place.top, (screen.cy - (place.bottom - place.top)) / 2);
    // A second command must find the same panel still visible, neither making another nor hiding
    // it.
    Command(MenuId::LiveVideoSharing);
    EXPECT_EQ(Sharing().Panel(), panel) << "one panel for the run";
    EXPECT_TRUE(panel->IsWindowVisible());

    EXPECT_EQ(Sharing().PictureSender(), nullptr);
    panel->m_serverName.SetWindowText(QStringLiteral("Room 7"));
    // One call toggles: this one starts sharing, the next stops it and the last starts it again.
    panel->OnStartStopSharing();
    ASSERT_TRUE(panel->IsSharing());
    EXPECT_TRUE(Sharing().SharesCamera());
    EXPECT_EQ(Sharing().PictureSender(), panel) << "the frame path's pictures go to the panel's sender";
    bool registered = false;
    // The name and the service type must stand in the same log line; finding them in two separate
    // lines would not prove one registration.
    for (const std::string& line : daemon_.log)
        registered = registered
            || (line.find("Room 7") != std::string::npos
                && line.find("_camviewer._tcp") != std::string::npos);
    EXPECT_TRUE(registered);

    // Stopping has to take the sender away again, otherwise the frame path would go on handing
    // pictures to a panel that no longer shares.
    panel->OnStartStopSharing();
    EXPECT_FALSE(Sharing().SharesCamera());
    EXPECT_EQ(Sharing().PictureSender(), nullptr);
    // Sharing again, then the exit: the panel's server ends before the camera goes.
    panel->OnStartStopSharing();
    // Sharing is left on deliberately, so that TearDown exits the program with the server running.
    ASSERT_TRUE(panel->IsSharing());
}

TEST_F(CameraSharingCommandsTest, APictureOfTheWatchedCameraBecomesTheLiveImageUnlessTheLocalCameraIsChosen)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(QColor(0x20, 0x40, 0xC0));
    struct Case {
        const char* what;
        BYTE localChosen;
        int width;
        uint32_t firstPixel;
    };
    // The order matters, as both cases use one live image. With the local camera chosen the
    // picture is ignored and the image is still 1024 wide and black; then the same picture is
    // taken, giving width 320 and the fill colour 20 40 C0 behind an opaque alpha.
    const Case cases[] = {
        {"the local camera is chosen", 1, 1024, 0xFF000000u},
        {"a server is watched", 0, 320, 0xFF2040C0u},
    };
    for (const Case& c : cases) {
        SharingPanel().m_bLocalCameraChosen = c.localChosen;
        Sharing().ShowRemotePicture(picture, LxTelmir::DocCamStatusRecord{});
        LiveImageSubject& live = app_->Camera().LiveImage().Subject();
        EXPECT_EQ(live.Width(), c.width) << c.what;
        EXPECT_EQ(live.Pixels()[0], c.firstPixel) << c.what;
    }
    // Two pictures were offered, but the one ignored for the local camera is not counted.
    EXPECT_EQ(Sharing().RemotePictures(), 1);

    // A newly chosen server's picture starts black; the size stays until its first picture.
    Sharing().RemoteCameraChosen();
    EXPECT_EQ(app_->Camera().LiveImage().Subject().Width(), 320);
    EXPECT_EQ(app_->Camera().LiveImage().Subject().Pixels()[0], 0xFF000000u);
}

// The far end of the watched camera's command connection: the codes of the DocCamCmds it hears.
class WatchedCamera : public LxTelmir::CmdServerCallBack {
public:
    // The callback is set and the socket is listening before the thread starts, and the client
    // connects last. The port is read back from the listening socket, so the client reaches this
    // very server over loopback.
    WatchedCamera()
    {
        LxTelmir::BinaryDecoder::RegisterClasses();
        server_.SetCallBack(this);
        server_.Listen();
        thread_ = std::thread([this] { server_.Run(); });
        net::Ipv4Endpoint local;
        net::LocalEndpoint(server_.ListenSocket(), local);
        client = std::make_unique<LxTelmir::CmdClient>(net::Ipv4Endpoint{htonl(INADDR_LOOPBACK), local.port});
    }
    // Run has to return before the join can finish, so Stop comes first. Without the join,
    // destroying a running std::thread would end the whole test program.
    ~WatchedCamera() override
    {
        server_.Stop();
        thread_.join();
    }
    void OnCommandReceived(LxTelmir::CmdServer&, int, const BYTE* bytes, size_t length) override
    {
        auto object = LxTelmir::DecodeMessage(bytes, length);
        std::lock_guard lock(mutex_);
        // Messages that decode to nothing or to another class give a null cast and are left out.
        if (auto* command = dynamic_cast<LxTelmir::DocCamCmd*>(object.get()))
            codes_ += char(command->code);
    }
    // What came within about half a second.
    std::string Codes()
    {
        // The full wait is taken even when codes are already there, so an expected empty string
        // means that nothing came in that time.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::lock_guard lock(mutex_);
        // Taking the codes also empties the store, so each call reports just what came since the
        // one before.
        return std::exchange(codes_, {});
    }

    // Owned here; the sharing gets a bare pointer, which has to be taken back before this object
    // goes.
    std::unique_ptr<LxTelmir::CmdClient> client;

private:
    LxTelmir::CmdServer server_;
    std::thread thread_;
    std::mutex mutex_;
    std::string codes_;
};

// Walks through the conditions for sending a command away: a client must be set, the local camera
// must not be chosen, and no client's command may be in progress.
TEST_F(CameraSharingCommandsTest, CameraCommandsGoToTheWatchedCameraButAClientsCommandActsHere)
{
    WatchedCamera watched;
    ASSERT_TRUE(watched.client->Connected());
    Command(MenuId::CameraZoomIn);
    EXPECT_EQ(watched.Codes(), "") << "nothing watched yet";

    // The panel connected to the server and chose it.
    Sharing().SetCameraClient(watched.client.get());
    SharingPanel().m_bLocalCameraChosen = 0;
    Command(MenuId::CameraZoomIn);
    Command(MenuId::Rotate);
    // Zoom in arrives as "+" and rotate as "t", in the order they were given.
    EXPECT_EQ(watched.Codes(), "+t");

    // While the panel carries out a command of its own client, the commands stay here.
    SharingPanel().m_bRemoteCommandInProgress = 1;
    // Zooms once with the in-progress flag set and, below, once with the local camera chosen; the
    // single check after both shows that neither was sent.
    Command(MenuId::CameraZoomIn);
    SharingPanel().m_bRemoteCommandInProgress = 0;
    SharingPanel().m_bLocalCameraChosen = 1;
    Command(MenuId::CameraZoomIn);
    EXPECT_EQ(watched.Codes(), "");
    // The watched camera is a local of this test and goes before TearDown, so the program must not
    // keep its client.
    Sharing().SetCameraClient(nullptr);
}

TEST_F(CameraSharingCommandsTest, TheIndicatorShowsTheSharingAndItsLampStopsIt)
{
    CNetWorkPanel& panel = SharingPanel();
    CIndicatorPanel& indicator = *app_->GetIndicatorPanel();
    panel.m_serverName.SetWindowText(QStringLiteral("Room 7"));
    panel.OnStartStopSharing();
    ASSERT_TRUE(panel.IsSharing());
    // The lamps show the state as of the last update, so the test asks for one after each change
    // before reading them.
    app_->UpdateIndicatorPanel();
    EXPECT_EQ(indicator.m_bActive[CIndicatorPanel::CameraSharing], 1);
    EXPECT_EQ(indicator.m_bActive[CIndicatorPanel::RemoteCamera], 0);

    // The lamp's own command is sent to the indicator, and the panel is then asked directly
    // whether sharing has ended.
    indicator.SendMessage(WM_COMMAND, MAKEWPARAM(WORD(CIndicatorPanel::IDC_NETWORK_SHARING_IN), 0), 0);
    EXPECT_FALSE(panel.IsSharing());
    app_->UpdateIndicatorPanel();
    EXPECT_EQ(indicator.m_bActive[CIndicatorPanel::CameraSharing], 0);
}

} // namespace
