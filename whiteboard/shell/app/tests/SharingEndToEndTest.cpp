// Two whiteboards from the install image, each on a virtual screen of its own and in a network
// namespace of its own, finding each other through a DNS-SD daemon of the test's own: one
// shares a page and its camera, the other takes the page, draws on it and watches the camera.
// The programs are driven as a user drives them, with the mouse and keys on their screens.
#include "platform/base/AtomicFile.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/testing/ScreenInput.h"
#include "platform/testing/VirtualScreen.h"
#include "whiteboard/camera/sharing/CmdClient.h"
#include "whiteboard/camera/sharing/LxCommands.h"
#include "whiteboard/camera/sharing/tests/DnsSdDaemons.h"
#include "whiteboard/camera/sharing/tests/NetnsPair.h"
#include "whiteboard/shell/app/tests/AppFixture.h"
#include "whiteboard/shell/app/tests/BoardAppProcess.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// Start-up under the sanitizers takes a few seconds on a busy machine.
constexpr int kTimeoutMs = 60000;

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One whiteboard: its session (settings, runtime folder, home), its screen and its side.
class Board {
public:
    Board(std::string name, const VirtualScreen& screen, NetnsPair::Side side)
        : name_(std::move(name))
        , display_(screen.Display())
        , side_(side)
    {
    }

    // xdotool on this board's screen.
    std::string Xdo(const std::string& arguments) const { return xdotoolOn(display_, arguments, 20); }
    void Click(int x, int y) const
    {
        Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        pause(300);
    }
    // The top-left corner of the visible window of that title; (-1, -1) when none shows in time.
    std::pair<int, int> WindowAt(const std::string& title) const
    {
        std::string geometry;
        waitUntil(
            [&] {
                geometry = Xdo("search --onlyvisible --name '^" + title + "$' getwindowgeometry --shell");
                return shellValue(geometry, "X") >= 0;
            },
            kTimeoutMs);
        return {shellValue(geometry, "X"), shellValue(geometry, "Y")};
    }
    // A drop-down of the menu panel (its button's left edge), then the keys that choose the item.
    void Menu(int buttonLeft, const std::string& keys) const
    {
        const auto [x, y] = WindowAt("boardapp");
        Click(x + buttonLeft + 26, y + 15);
        pause(500);
        Xdo("key --delay 150 " + keys);
        pause(500);
    }
    // A stroke with the mouse from (x0, y0) to (x1, y1).
    void Drag(int x0, int y0, int x1, int y1) const
    {
        Xdo("mousemove " + std::to_string(x0) + " " + std::to_string(y0) + " mousedown 1");
        for (int i = 1; i <= 20; ++i)
            Xdo("mousemove " + std::to_string(x0 + (x1 - x0) * i / 20) + " "
                + std::to_string(y0 + (y1 - y0) * i / 20));
        Xdo("mouseup 1");
    }

    const std::string& Name() const { return name_; }
    NetnsPair::Side Side() const { return side_; }
    std::unique_ptr<BoardAppProcess> process;

private:
    std::string name_;
    std::string display_;
    NetnsPair::Side side_;
};

class SharingEndToEndTest : public AppFixture {
protected:
    // The session's folders and variables, for the program started next.
    void PrepareSession(const Board& board, const std::string& display, bool camera)
    {
        const auto home = root_ / board.Name();
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(home / "home" / "Documents" / "boardapp");
        Set("SUITE_SETTINGS_ROOT", home / "settings");
        Set("XDG_RUNTIME_DIR", home / "run");
        Set("HOME", home / "home");
        Set("XDG_CONFIG_HOME", home / "home" / ".config");
        Set("SUITE_MESSAGE_BOX_LOG", home / "boxes");
        Set("SUITE_SIMULATED_CAMERA", camera ? "1" : "0");
        Set("DISPLAY", display);
        Set("QT_QPA_PLATFORM", "xcb");
        Set("LSAN_OPTIONS", std::filesystem::path("suppressions=" BOARDAPP_FIXTURES "/lsan-xcb.supp"));
        // A start that has shown its welcome page before: nothing covers the page.
        UseInstallImage(BOARDAPP_IMAGE_DIR);
        // As the installer leaves it when the DNS-SD service is installed.
        const DWORD dnsSdInstalled = 1;
        SetGeneralValue(u"bIsBonjourIst", REG_DWORD, &dnsSdInstalled, sizeof dnsSdInstalled);
        std::string ask;
        ASSERT_EQ(readWholeFile(std::filesystem::path(BOARDAPP_FIXTURES) / "AskConfig-empty.ini", ask),
            FileRead::Read);
        ASSERT_TRUE(writeFileAtomically(home / "home" / "Documents" / "boardapp" / "AskConfig.ini", ask));
    }
    void StartIn(const NetnsPair& pair, Board& board, const std::string& display, bool camera)
    {
        PrepareSession(board, display, camera);
        if (HasFatalFailure())
            return;
        const auto log = root_ / board.Name() / "stderr";
        pair.RunIn(board.Side(),
            [&] { board.process = std::make_unique<BoardAppProcess>(std::vector<std::string>{}, log); });
        ASSERT_TRUE(board.process);
        const auto [x, y] = board.WindowAt("boardapp");
        ASSERT_GE(x, 0) << board.Name() << " shows no menu panel: " << board.process->ErrorOutput();
        // The first page settles before the mouse goes to work.
        pause(1500);
    }
    // The unsaved board as the session's end wrote it to its backup copy.
    std::string Saved(const Board& board) const
    {
        return fileText(
            root_ / board.Name() / "home" / "Documents" / "boardapp" / "BackUpFile" / "Project 1.kbx");
    }
};

// A TCP connection from the client's side to the server's is open.
bool connectedFrom(const NetnsPair& pair, NetnsPair::Side server, int timeoutMs)
{
    return waitUntil(
        [&] {
            return commandOutput("ip netns exec " + pair.Name(server) + " ss -Htn state established")
                       .find("10.77.0.2")
                != std::string::npos;
        },
        timeoutMs);
}

// The datagrams the side's sockets have taken in so far.
long datagramsIn(const NetnsPair& pair, NetnsPair::Side side)
{
    const std::string snmp = commandOutput("ip netns exec " + pair.Name(side) + " cat /proc/net/snmp");
    // The first "Udp:" line names the fields, the second holds the values; InDatagrams is the first.
    const auto names = snmp.find("Udp: InDatagrams");
    const auto values = names == std::string::npos ? names : snmp.find("Udp: ", names + 1);
    return values == std::string::npos ? -1 : std::atol(snmp.c_str() + values + 5);
}

// The frames (x, y, width, height) of the free-hand strokes of a saved document.
std::vector<std::array<float, 4>> strokeFrames(const std::string& document)
{
    const std::regex stroke(
        R"(class_id="pen_graphic".*?<kov_frame[^>]*>\{\{([-\d.]+), ([-\d.]+)\}, \{([-\d.]+), ([-\d.]+)\}\})");
    std::vector<std::array<float, 4>> frames;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), stroke);
         it != std::sregex_iterator(); ++it)
        frames.push_back(
            {std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])});
    return frames;
}

// The port the board on side A takes page-sharing commands on, or 0.
int commandPort(const NetnsPair& pair)
{
    const std::string listening
        = commandOutput("ip netns exec " + pair.Name(NetnsPair::Side::A) + " ss -Hltnp");
    const std::regex boardapp(R"(:(\d+)\s+\S+\s+users:\(\("boardapp")");
    std::smatch port;
    return std::regex_search(listening, port, boardapp) ? std::stoi(port[1]) : 0;
}

// A free-hand stroke of that many points as a client could send it, in a frame at (x, y): the
// path in short whole numbers keeps half a million points within what the server reads.
std::string strokeText(size_t points, int x, int y)
{
    std::string path;
    path.reserve(points * 6);
    for (size_t i = 0; i < points; ++i) {
        path += i == 0 ? "M " : " L ";
        path += char('0' + i % 10);
        path += ' ';
        path += char('0' + i / 10 % 10);
    }
    return "<kov_graphic_doc><kov_graphic class_id=\"pen_graphic\"><kov_frame>{{" + std::to_string(x) + ", "
        + std::to_string(y) + "}, {10, 10}}</kov_frame><kov_path>" + path
        + "</kov_path></kov_graphic></kov_graphic_doc>";
}

// Sent from side B by a client of the test's own, straight to the server's command port.
bool sendStroke(const NetnsPair& pair, int port, const std::string& text)
{
    bool sent = false;
    pair.RunIn(NetnsPair::Side::B, [&] {
        LxTelmir::CmdClient client(net::MakeEndpoint("10.77.0.1", uint16_t(port)));
        LxTelmir::SendGraphicCmd command;
        command.archive.assign(text.begin(), text.end());
        sent = client.Connected() && client.SendCmd(command);
    });
    return sent;
}

// A checksum of the pixels of a part of the board's screen.
std::string screenPart(const std::string& display, int x, int y, int w, int h)
{
    return commandOutput("DISPLAY=" + display + " import -window root -crop " + std::to_string(w) + "x"
        + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) + " -depth 8 rgb:- | cksum");
}

// The menu panel's buttons (left edges) and the sharing panels' controls (panel coordinates).
constexpr int kEditButton = 71, kInsertButton = 195, kCameraButton = 377;
constexpr int kRemoteOnX = 160, kRemoteOnY = 74, kStartStopX = 150, kStartStopY = 120;
constexpr int kFirstSourceX = 60, kFirstSourceY = 32, kTakePageX = 107, kTakePageY = 143;
// The camera-sharing panel, 130 x 235, centred on the 1280 x 800 screens.
constexpr int kCameraPanelX = (1280 - 130) / 2, kCameraPanelY = (800 - 235) / 2;
constexpr int kStartSharingX = 65, kStartSharingY = 204;

// The server: Edit > Share This Page..., remote annotation on, Start Sharing. The client:
// Insert > Shared Page..., the server chosen, the page taken.
void shareAndTakePage(const NetnsPair& pair, Board& server, Board& client)
{
    server.Menu(kEditButton, "Up Return");
    const auto [sx, sy] = server.WindowAt("Server Page");
    ASSERT_GE(sx, 0) << "no page server panel: " << server.process->ErrorOutput();
    server.Click(sx + kRemoteOnX, sy + kRemoteOnY);
    server.Click(sx + kStartStopX, sy + kStartStopY);
    ASSERT_TRUE(ServiceAnnounced("_quorplus._tcp", 20000))
        << "the page is not announced: " << server.process->ErrorOutput();

    client.Menu(kInsertButton, "Down Down Down Return");
    const auto [cx, cy] = client.WindowAt("Client Page");
    ASSERT_GE(cx, 0) << "no page client panel: " << client.process->ErrorOutput();
    // The client's own browse sees the server as the test's did.
    pause(1500);
    client.Click(cx + kFirstSourceX, cy + kFirstSourceY);
    ASSERT_TRUE(connectedFrom(pair, NetnsPair::Side::A, 20000))
        << "the client did not connect: " << client.process->ErrorOutput();
    pause(1500);
    client.Click(cx + kTakePageX, cy + kTakePageY);
    pause(1500);
}

TEST_F(SharingEndToEndTest, AClientTakesASharedPageAndItsStrokeLandsOnTheServersPage)
{
    NetnsPair pair(false);
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no network namespaces with a DNS-SD daemon of our own: " << daemons.Why();
    if (std::system("command -v xdotool >/dev/null && command -v ss >/dev/null") != 0
        || !VirtualScreen::Available())
        GTEST_SKIP() << "needs Xvfb, xdotool and ss";
    VirtualScreen serverScreen(1280, 800, kTimeoutMs), clientScreen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(serverScreen.Display().empty());
    ASSERT_FALSE(clientScreen.Display().empty());
    Board server("server", serverScreen, NetnsPair::Side::A),
        client("client", clientScreen, NetnsPair::Side::B);
    StartIn(pair, server, serverScreen.Display(), false);
    if (HasFatalFailure())
        return;
    StartIn(pair, client, clientScreen.Display(), false);
    if (HasFatalFailure())
        return;

    shareAndTakePage(pair, server, client);
    if (HasFatalFailure())
        return;

    // A client sends a stroke of half a million points: the server refuses it, takes the small
    // one sent after it, and its screen keeps painting.
    const int port = commandPort(pair);
    ASSERT_GT(port, 0) << commandOutput("ip netns exec " + pair.Name(NetnsPair::Side::A) + " ss -Hltnp");
    ASSERT_TRUE(sendStroke(pair, port, strokeText(500000, 200, 200)));
    ASSERT_TRUE(sendStroke(pair, port, strokeText(2, 200, 200)));
    const std::string before = screenPart(serverScreen.Display(), 480, 330, 340, 140);

    // A stroke across the client's page reaches the server's page and shows on its screen.
    client.Drag(500, 350, 800, 450);
    EXPECT_TRUE(
        waitUntil([&] { return screenPart(serverScreen.Display(), 480, 330, 340, 140) != before; }, 10000))
        << "the server's screen was not painted again";
    pause(1000);
    EXPECT_EQ(client.process->Terminate(kTimeoutMs), 0) << client.process->ErrorOutput();
    EXPECT_EQ(server.process->Terminate(kTimeoutMs), 0) << server.process->ErrorOutput();
    auto frames = strokeFrames(Saved(server));
    ASSERT_EQ(frames.size(), 2u) << "the server's saved document:\n" << Saved(server).substr(0, 2000);
    EXPECT_EQ(frames[0][0], 200) << "the small stroke the test's client sent";
    frames.erase(frames.begin());
    // Both pages are 1024 x 768 and lie centred on like screens: the page's (0, 0) is the
    // screen's (128, 16) on both.
    EXPECT_NEAR(frames[0][0], 500 - 128, 5);
    EXPECT_NEAR(frames[0][1], 350 - 16, 5);
    EXPECT_NEAR(frames[0][2], 300, 5);
    EXPECT_NEAR(frames[0][3], 100, 5);
}

// Student pens on the client's board draw on the page it watches, both at once: their strokes
// land on the server's page.
TEST_F(SharingEndToEndTest, StudentPensOnAWatchingBoardDrawOnTheSharedPage)
{
    NetnsPair pair(false);
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no network namespaces with a DNS-SD daemon of our own: " << daemons.Why();
    if (std::system("command -v xdotool >/dev/null && command -v ss >/dev/null") != 0
        || !VirtualScreen::Available())
        GTEST_SKIP() << "needs Xvfb, xdotool and ss";
    VirtualScreen serverScreen(1280, 800, kTimeoutMs), clientScreen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(serverScreen.Display().empty());
    ASSERT_FALSE(clientScreen.Display().empty());
    Board server("server", serverScreen, NetnsPair::Side::A),
        client("client", clientScreen, NetnsPair::Side::B);
    StartIn(pair, server, serverScreen.Display(), false);
    if (HasFatalFailure())
        return;
    // The client holds the pen receiver, with Multiple Inputs at the end of its tool bar.
    const auto fifo = root_ / "client-devices.fifo";
    Set("SUITE_SIMULATED_RECEIVER", "1");
    Set("SUITE_SIMULATED_RECEIVER_MODEL", "1");
    Set("SUITE_SIMULATED_RECEIVER_LOG", root_ / "client-receiver.log");
    Set("SUITE_SIMULATED_DEVICE_FIFO", fifo);
    std::filesystem::create_directories(root_ / "client" / "home" / "Documents" / "boardapp");
    ASSERT_TRUE(writeFileAtomically(root_ / "client" / "home" / "Documents" / "boardapp" / "CurConfig.ini",
        defaultToolBarWith("MultipleInputs", 11)));
    StartIn(pair, client, clientScreen.Display(), false);
    if (HasFatalFailure())
        return;

    shareAndTakePage(pair, server, client);
    if (HasFatalFailure())
        return;

    // Two pens bound at the client's receiver, given panels from its selector, switched on.
    const int plugs = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(plugs, 0);
    const auto play = [&](const std::string& line) {
        const std::string text = "receiver " + line + "\n";
        return ::write(plugs, text.data(), text.size()) == ssize_t(text.size());
    };
    const auto commands = [&] { return fileText(root_ / "client-receiver.log"); };
    ASSERT_TRUE(play("bind 3 5"));
    std::pair<int, int> bar{-1, -1};
    std::istringstream ids(client.Xdo("search --onlyvisible --name ''"));
    for (std::string id; std::getline(ids, id);) {
        const std::string shell = client.Xdo("getwindowgeometry --shell " + id);
        const int height = shellValue(shell, "HEIGHT"), width = shellValue(shell, "WIDTH");
        if (height >= 60 && height < 100 && width >= 500)
            bar = {shellValue(shell, "X"), shellValue(shell, "Y")};
    }
    ASSERT_GE(bar.first, 0) << "no tool bar on the client";
    client.Click(bar.first + 32 + 44 * 10 + 20, bar.second + 36);
    // The first time in a run the class chooser asks first.
    const auto [cx, cy] = client.WindowAt("Choose Class Dialog");
    ASSERT_GE(cx, 0) << client.process->ErrorOutput();
    client.Click(cx + 102, cy + 95);
    const auto [px, py] = client.WindowAt("MultiInputSelectorDlg");
    ASSERT_GE(px, 0) << client.process->ErrorOutput();
    ASSERT_TRUE(play("event 0x35 3 3 1"));
    ASSERT_TRUE(play("event 0x35 5 3 1"));
    pause(500);
    client.Click(px + 14 + 17, py + 40 + 17);
    client.Xdo("mousemove " + std::to_string(px + 14 + 35 + 17) + " " + std::to_string(py + 40 + 17)
        + " keydown ctrl click 1 keyup ctrl");
    pause(300);
    client.Xdo("mousemove " + std::to_string(px + 14 + 105 + 17) + " " + std::to_string(py + 40 + 70)
        + " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(waitUntil([&] { return commands().find("04 10 03 01 00 01") != std::string::npos; }, 20000))
        << commands() << client.process->ErrorOutput();
    ASSERT_TRUE(play("deliver"));
    ASSERT_TRUE(waitUntil([&] { return commands().find("04 10 05 01 00 02") != std::string::npos; }, 20000))
        << commands();
    ASSERT_TRUE(play("deliver"));
    pause(1000);

    // Both draw at once: pen 3 across from (354, 354), pen 5 down from (354, 414).
    for (const char* line : {"motion 3 127 127", "motion 5 127 127", "motion 3 127 127", "motion 5 127 127",
             "motion 5 0 60", "motion 3 0 0 1", "motion 5 0 0 1"})
        ASSERT_TRUE(play(line));
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(play("motion 3 10 0 1"));
        ASSERT_TRUE(play("motion 5 0 10 1"));
    }
    ASSERT_TRUE(play("motion 3 0 0 0"));
    ASSERT_TRUE(play("motion 5 0 0 0"));
    pause(3000);
    ::close(plugs);
    EXPECT_EQ(client.process->Terminate(kTimeoutMs), 0) << client.process->ErrorOutput();
    EXPECT_EQ(server.process->Terminate(kTimeoutMs), 0) << server.process->ErrorOutput();
    auto frames = strokeFrames(Saved(server));
    ASSERT_EQ(frames.size(), 2u) << "the server's saved document:\n" << Saved(server).substr(0, 2000);
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a[3] < b[3]; });
    // The page's (0, 0) is the screen's (128, 16) on both.
    EXPECT_NEAR(frames[0][0], 354 - 128, 5);
    EXPECT_NEAR(frames[0][1], 354 - 16, 5);
    EXPECT_NEAR(frames[0][2], 100, 5);
    EXPECT_NEAR(frames[1][0], 354 - 128, 5);
    EXPECT_NEAR(frames[1][1], 414 - 16, 5);
    EXPECT_NEAR(frames[1][3], 100, 5);
}

// With the simulated camera on the server: Live Video Sharing shares it, and the client that
// chooses the server receives its pictures.
TEST_F(SharingEndToEndTest, AClientWatchingTheSharedCameraReceivesItsPictures)
{
    NetnsPair pair(false);
    DnsSdDaemons daemons(pair, NetnsPair::Side::A);
    if (!daemons.Ready())
        GTEST_SKIP() << "no network namespaces with a DNS-SD daemon of our own: " << daemons.Why();
    if (std::system("command -v xdotool >/dev/null && command -v ss >/dev/null") != 0
        || !VirtualScreen::Available())
        GTEST_SKIP() << "needs Xvfb, xdotool and ss";
    VirtualScreen serverScreen(1280, 800, kTimeoutMs), clientScreen(1280, 800, kTimeoutMs);
    ASSERT_FALSE(serverScreen.Display().empty());
    ASSERT_FALSE(clientScreen.Display().empty());
    Board server("server", serverScreen, NetnsPair::Side::A),
        client("client", clientScreen, NetnsPair::Side::B);
    StartIn(pair, server, serverScreen.Display(), true);
    if (HasFatalFailure())
        return;
    StartIn(pair, client, clientScreen.Display(), false);
    if (HasFatalFailure())
        return;

    // The server: Camviewer > Live Video Sharing..., Start Sharing.
    server.Menu(kCameraButton, "Up Up Return");
    server.Click(kCameraPanelX + kStartSharingX, kCameraPanelY + kStartSharingY);
    ASSERT_TRUE(ServiceAnnounced("_camviewer._tcp", 20000))
        << "the camera is not announced: " << server.process->ErrorOutput();

    // The client: the same panel, the server chosen.
    const long before = datagramsIn(pair, NetnsPair::Side::B);
    ASSERT_GE(before, 0) << "no datagram count on the client's side";
    client.Menu(kCameraButton, "Up Up Return");
    pause(1500);
    client.Click(kCameraPanelX + kFirstSourceX, kCameraPanelY + kFirstSourceY);
    ASSERT_TRUE(connectedFrom(pair, NetnsPair::Side::A, 20000))
        << "the client did not connect: " << client.process->ErrorOutput();
    // A picture is many datagrams; the simulated camera sends several pictures a second.
    EXPECT_TRUE(waitUntil([&] { return datagramsIn(pair, NetnsPair::Side::B) - before > 100; }, 20000))
        << "the client took in " << datagramsIn(pair, NetnsPair::Side::B) - before << " datagrams";
    EXPECT_EQ(client.process->Terminate(kTimeoutMs), 0) << client.process->ErrorOutput();
    EXPECT_EQ(server.process->Terminate(kTimeoutMs), 0) << server.process->ErrorOutput();
}

} // namespace
