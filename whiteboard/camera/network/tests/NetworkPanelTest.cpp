/*
 * Runs a sharing panel against a recording DNS-SD daemon and a recording host, so a test can read
 * what the panel asked for and choose the answers. A daemon answer takes two steps: it is put on
 * the recorded call, then the panel is told that the call's socket has something to read. The
 * first fixture calls the panel's button handlers directly. The second also starts sharing and
 * connects a real command client over loopback, so its commands pass through the panel's real
 * server socket.
 */
#include "platform/dnssd/testing/RecordingDnsSd.h"
#include "platform/net/Socket.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/network/tests/RecordingPanelHost.h"
#include "whiteboard/camera/sharing/BinaryDecoder.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"

#include <QWidget>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using dnssd::RecordingDnsSd;

using RecordingHost = RecordingPanelHost;

class NetworkPanelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { LxTelmir::BinaryDecoder::RegisterClasses(); }
    void SetUp() override { ASSERT_TRUE(panel.CreatePanel(nullptr)); }
    void TearDown() override { panel.DestroyWindow(); }

    // The handler is a toggle: called while the panel shares, it stops sharing. Use this only when
    // the panel isn't sharing.
    void StartSharing(const QString& name)
    {
        panel.m_serverName.SetWindowText(name);
        panel.OnStartStopSharing();
    }
    // Null when no registration is live, which is how the tests see that a service was withdrawn.
    RecordingDnsSd::Call* Registration() const { return daemon.Live(RecordingDnsSd::Kind::Register); }
    // The port is read back from the server's own socket, where it is in network byte order. It
    // has a meaning only while the panel shares.
    uint16_t ServerPort()
    {
        net::Ipv4Endpoint local;
        EXPECT_TRUE(net::LocalEndpoint(panel.CommandServerSocket(), local));
        return ntohs(local.port);
    }
    // Reports a service as found with kFlagAdd, or as gone with flags 0. The browse must still be
    // live, because the answer is given on that call.
    void Browsed(uint32_t flags, const std::string& name)
    {
        RecordingDnsSd::Call* browse = daemon.Live(RecordingDnsSd::Kind::Browse);
        ASSERT_TRUE(browse);
        daemon.AnswerBrowse(*browse, {flags, 3, dnssd::kNoError, name, "_camviewer._tcp.", "local."});
        panel.OnDnsSdSocket(browse->SockFd());
    }
    std::vector<QString> Listed()
    {
        std::vector<QString> out;
        for (int i = 0; i < panel.m_sourceList.GetCount(); ++i)
            out.push_back(panel.m_sourceList.GetText(i));
        return out;
    }

    RecordingHost host;
    RecordingDnsSd daemon;
    // Declared last because it is built with the host and the daemon; members are destroyed in
    // reverse, so both outlive it.
    CNetWorkPanel panel{BOARDAPP_IMAGE_DIR, host, daemon};
};

// Takes the text between " name=" and " type=", so names with spaces or brackets come out whole.
// The 6 is the length of " name=".
std::string RegisteredName(const std::string& request)
{
    const size_t start = request.find(" name=") + 6;
    return request.substr(start, request.find(" type=") - start);
}

TEST_F(NetworkPanelTest, BrowsesItsServiceTypeFromTheStart)
{
    // SetUp has only created the panel, so the browse must start without any user action.
    ASSERT_FALSE(daemon.log.empty());
    EXPECT_EQ(daemon.log.front(), "Browse flags=0 interface=0 type=_camviewer._tcp domain=");
    EXPECT_EQ(Listed(), std::vector<QString>{"Local Document Camera"});
    // The camera panel switches with its pictures; the text and radio buttons are the page panels'.
    auto shown = [&](CWnd& control) { return control.GetWidget()->isVisibleTo(panel.GetWidget()); };
    EXPECT_TRUE(shown(panel.m_btnStartSharing));
    EXPECT_TRUE(shown(panel.m_btnEnable));
    EXPECT_FALSE(shown(panel.m_btnStartStop));
    EXPECT_FALSE(shown(panel.m_radioRemoteOn));
}

TEST_F(NetworkPanelTest, TheServiceNameIsCutKeptAndNeverTheLoginName)
{
    // The limit is 63 bytes of UTF-8, not 63 characters. In the last row 60 letters and one
    // two-byte character make 62 bytes; the second would make 64, so it is dropped whole and
    // nothing after it is kept. The local camera's own text gets a suffix, so it can't be mistaken
    // for the local entry in a list.
    struct Case {
        const char* name;
        QString typed;
        std::string registered;
        QString field;
    } cases[] = {
        {"70 characters", QString(70, 'x'), std::string(63, 'x'), QString(63, 'x')},
        {"the local camera's text", "Local Document Camera", "Local Document Camera (2)",
            "Local Document Camera"},
        {"empty: the computer's name", "", "board-pc", "board-pc"},
        {"cut at whole characters", QString(60, 'x') + QString(2, QChar(0x00E9)) + "y",
            std::string(60, 'x') + "\xC3\xA9", QString(60, 'x') + QChar(0x00E9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartSharing(c.typed);
        ASSERT_TRUE(Registration());
        EXPECT_EQ(RegisteredName(Registration()->request), c.registered);
        // The registered port must equal the one the server socket really has, so the socket has
        // to be bound before the service is registered.
        EXPECT_EQ(Registration()->request.substr(Registration()->request.find(" type=")),
            " type=_camviewer._tcp domain= host= port=" + std::to_string(ServerPort()) + " txt=0");
        if (c.field != "Local Document Camera")
            EXPECT_EQ(panel.m_serverName.GetWindowText(), c.field);
        // The second press stops sharing and must withdraw the registration. It also readies the
        // panel for the next row, whose StartSharing would otherwise act as a stop.
        panel.OnStartStopSharing();
        EXPECT_FALSE(Registration());
    }
}

TEST_F(NetworkPanelTest, ShowsSharingOnlyOnceTheServerStarted)
{
    // The failure covers one daemon call only: the retry below succeeds without resetting it. A
    // failed registration must leave no trace of sharing, and the name must stay editable.
    daemon.failNext = dnssd::kServiceNotRunning;
    StartSharing("Room 12");
    EXPECT_FALSE(panel.IsSharing());
    EXPECT_FALSE(host.sharingFlag);
    EXPECT_FALSE(panel.m_btnStopSharing.GetWidget()->isVisibleTo(panel.GetWidget()));
    EXPECT_TRUE(panel.m_serverName.GetWidget()->isEnabled());

    StartSharing("Room 12");
    EXPECT_TRUE(panel.IsSharing());
    EXPECT_TRUE(host.sharingFlag);
    EXPECT_TRUE(panel.m_btnStopSharing.GetWidget()->isVisibleTo(panel.GetWidget()));
    EXPECT_FALSE(panel.m_btnStartSharing.GetWidget()->isVisibleTo(panel.GetWidget()));
    EXPECT_FALSE(panel.m_serverName.GetWidget()->isEnabled());
    ASSERT_TRUE(panel.Sender());
    EXPECT_EQ(host.menuCommands.back(), CNetWorkPanel::ID_UPDATE_MENU_STATE);

    // The daemon's name wins, whatever it made of ours.
    daemon.AnswerRegister(*Registration(), {0, dnssd::kNoError, "Room 12 (3)", "_camviewer._tcp.", "local."});
    // The answer has no effect until the panel reads it from the socket; then both the stored name
    // and the window title change.
    panel.OnDnsSdSocket(Registration()->SockFd());
    EXPECT_EQ(panel.m_strServerName, "Room 12 (3)");
    EXPECT_EQ(panel.GetWindowText(), "Room 12 (3)");

    panel.OnStartStopSharing();
    EXPECT_FALSE(panel.IsSharing());
    EXPECT_FALSE(host.sharingFlag);
    EXPECT_FALSE(panel.Sender());
}

TEST_F(NetworkPanelTest, ListsFoundServersAndItsOwnNameOnlyWhileNotSharing)
{
    Browsed(dnssd::kFlagAdd, "Room 7");
    EXPECT_EQ(Listed(), (std::vector<QString>{"Local Document Camera", "Room 7"}));
    StartSharing("Room 12");
    // While the panel shares as "Room 12", a found service of that name is its own and must leave
    // the list unchanged.
    Browsed(dnssd::kFlagAdd, "Room 12");
    EXPECT_EQ(Listed(), (std::vector<QString>{"Local Document Camera", "Room 7"}));
    panel.OnStartStopSharing();
    // Once sharing has stopped, the same name is listed like any other server.
    Browsed(dnssd::kFlagAdd, "Room 12");
    EXPECT_EQ(Listed(), (std::vector<QString>{"Local Document Camera", "Room 7", "Room 12"}));
    // Flags without kFlagAdd mean that the service has gone, so its entry is removed and the
    // others keep their order.
    Browsed(0, "Room 7");
    EXPECT_EQ(Listed(), (std::vector<QString>{"Local Document Camera", "Room 12"}));
    EXPECT_NE(daemon.Live(RecordingDnsSd::Kind::Resolve), nullptr) << "each found service is resolved";
}

// A client of the panel's command server on this machine's loopback.
class ServerHandlersTest : public NetworkPanelTest {
protected:
    void SetUp() override
    {
        // The order matters: the base creates the panel, sharing opens the server socket, and only
        // then is there a port to connect to.
        NetworkPanelTest::SetUp();
        StartSharing("Room 12");
        ASSERT_TRUE(panel.IsSharing());
        client = std::make_unique<LxTelmir::CmdClient>(net::MakeEndpoint("127.0.0.1", ServerPort()));
        ASSERT_TRUE(client->Connected());
    }
    // A command without a reply is handled once a later query has been answered.
    void Settle()
    {
        uint32_t group = 0;
        uint16_t port = 0;
        ASSERT_TRUE(client->QueryMulticastAddress(group, port));
    }
    // Still connected when TearDown destroys the panel, because the fixture's members go only
    // after TearDown.
    std::unique_ptr<LxTelmir::CmdClient> client;
};

TEST_F(ServerHandlersTest, TellsTheGroupPortAndCapabilities)
{
    // Group and port arrive in network byte order, hence inet_addr and ntohs in the checks.
    uint32_t group = 0;
    uint16_t port = 0;
    ASSERT_TRUE(client->QueryMulticastAddress(group, port));
    EXPECT_EQ(group, inet_addr("239.254.1.8"));
    EXPECT_EQ(ntohs(port), panel.m_nMulticastPort);
    EXPECT_GE(panel.m_nMulticastPort, 7000);
    EXPECT_LE(panel.m_nMulticastPort, 26999);

    // Set after the client connected, so the reply must be built from the camera as it is when the
    // query comes. The ratio is 1000 / 100 / 3 = 3.
    host.camera.modelCode = 96;
    host.camera.zoomMax = 1000;
    LxTelmir::QueryCapabilityCmd capability;
    client->SendCmd(capability);
    ASSERT_TRUE(capability.success);
    EXPECT_EQ(capability.reply.zoomRatio, 3);
    EXPECT_EQ(capability.reply.zoomDivisor, 3);
    LxTelmir::QueryCapabilityCmdV2 capabilityV2;
    client->SendCmd(capabilityV2);
    EXPECT_TRUE(capabilityV2.success);
}

TEST_F(ServerHandlersTest, CameraCommandsAndSnapshotsOnlyWhileRemoteControlIsOn)
{
    LxTelmir::DocCamCmd command;
    command.code = 'E';
    command.argument1 = 1;
    client->SendCmd(command);
    LxTelmir::SnapshotCmd snapshot;
    snapshot.width = 640;
    snapshot.height = 480;
    client->SendCmd(snapshot);
    // A refusal is a successful reply with no bytes, so the client gets its answer at once.
    EXPECT_TRUE(snapshot.reply.success);
    EXPECT_TRUE(snapshot.reply.bytes.empty()) << "refused, without keeping the client waiting";
    // Camera commands have no reply. Without this wait the list could be empty just because the
    // server hadn't reached the command yet.
    Settle();
    EXPECT_TRUE(host.Operations().empty());

    panel.OnRemoteControl(true);
    client->SendCmd(command);
    // argument1 is still 1 here, outside the 4 to 6 that 'P' accepts, so this command must run
    // nothing and is missing from the expected operations.
    command.code = 'P';
    client->SendCmd(command);
    command.code = 'b';
    command.argument1 = 200;
    client->SendCmd(command);
    client->SendCmd(snapshot);
    ASSERT_TRUE(snapshot.reply.success);
    EXPECT_EQ(snapshot.reply.bytes, std::vector<BYTE>(100, 0xAB)) << "the current frame at quality 100";
    Settle();
    EXPECT_EQ(host.Operations(),
        (std::vector<std::pair<CameraOperation, BYTE>>{
            {CameraOperation::BlackWhite, 1}, {CameraOperation::SetBrightness, 200}}));
    // The mark is set only while a command runs, so it must be back at 0 once they are done.
    EXPECT_EQ(panel.m_bRemoteCommandInProgress, 0);

    panel.OnRemoteControl(false);
    command.code = '+';
    client->SendCmd(command);
    Settle();
    // The two operations from before remain; the zoom sent after switching off adds none.
    EXPECT_EQ(host.Operations().size(), 2u);
}

} // namespace
