/*
 * Checks the messaging layer at three depths: pure functions on names and frames, endpoints opened
 * and addressed inside this process, and a real second process started from IPC_PEER_PATH. The
 * fixture gives a test its own runtime folder under root_, where endpoints and mutexes meet by
 * file name, so windows of other programs do not interfere. A send to an endpoint of this process
 * can be forced over the socket by giving its address pid 0. Peer tests first read the peer's
 * ready line, since a lookup made earlier could miss its window. Expected replies are arithmetic
 * on the data field, which shows that the right handler ran with the right message.
 */
#include "platform/ipc/EndpointName.h"
#include "platform/ipc/NamedMutex.h"
#include "platform/ipc/ProcessList.h"
#include "platform/ipc/RuntimeFolder.h"
#include "platform/ipc/UnixSocket.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ipc/WireFrame.h"
#include "platform/testing/PeerProcess.h"
#include "platform/testing/RuntimeDirFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using RuntimeFolderTest = RuntimeDirFixture;

TEST_F(RuntimeFolderTest, IsMadePrivateUnderTheRuntimeDir)
{
    const auto folder = ipcRuntimeFolder();
    ASSERT_EQ(folder, root_ / "boardapp-suite");
    struct stat info { };
    // lstat looks at the entry itself, so a link put in the folder's place would not pass on its
    // target's mode.
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Two bad folders are tried under the expected name: first a link, then a real folder with mode
// 0755. Refusal is an empty path, not a repair of the folder.
TEST_F(RuntimeFolderTest, RefusesAFolderOthersMayEnterOrALink)
{
    ASSERT_EQ(mkdir((root_ / "open").c_str(), 0755), 0);
    // mkdir's mode is trimmed by the umask; under 077 the folder would come out as 0700 and no
    // longer be open to others. chmod is not trimmed.
    ASSERT_EQ(chmod((root_ / "open").c_str(), 0755), 0);
    ASSERT_EQ(symlink((root_ / "open").c_str(), (root_ / "boardapp-suite").c_str()), 0);
    EXPECT_TRUE(ipcRuntimeFolder().empty());
    ASSERT_EQ(unlink((root_ / "boardapp-suite").c_str()), 0);
    ASSERT_EQ(rename((root_ / "open").c_str(), (root_ / "boardapp-suite").c_str()), 0);
    EXPECT_TRUE(ipcRuntimeFolder().empty());
}

TEST_F(RuntimeFolderTest, FallsBackToAPrivateTmpFolder)
{
    // Without the variable root_ plays no part: the path is in the real /tmp and carries the user
    // id, so that two users do not claim the same folder.
    unsetenv("XDG_RUNTIME_DIR");
    const auto folder = ipcRuntimeFolder();
    EXPECT_EQ(folder, std::filesystem::path("/tmp/boardapp-suite-" + std::to_string(getuid())));
    struct stat info { };
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    // The mask keeps only the bits of group and others; the owner's bits are left open here.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST(EndpointName, RoundTripsAndRejectsOtherFiles)
{
    const auto name = endpointFileName(u"CMenuDialog", u"boardapp", 4321, 9);
    const auto parsed = parseEndpointFileName(name);
    ASSERT_TRUE(parsed);
    // The name holds hashes, not text. They are taken without regard to case, so the lower-case
    // class and upper-case title give the values stored for the mixed-case originals.
    EXPECT_EQ(parsed->classHash, windowNameHash(u"cmenudialog"));
    EXPECT_EQ(parsed->titleHash, windowNameHash(u"BOARDAPP"));
    EXPECT_EQ(parsed->pid, 4321);
    EXPECT_NE(windowNameHash(u"boardapp"), windowNameHash(u"boardapp2"));
    // The last four arguments are the child's pid and serial, then the parent's pid and serial:
    // 77, 3, 76 and 2 come back in those fields.
    const auto child = parseEndpointFileName(
        childEndpointFileName(u"CClassManagement2", u"ClassManagement", 77, 3, 76, 2));
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->IsChild());
    EXPECT_EQ(child->pid, 77);
    EXPECT_EQ(child->serial, 3u);
    EXPECT_EQ(child->parentPid, 76);
    EXPECT_EQ(child->parentSerial, 2u);
    EXPECT_FALSE(parsed->IsChild());
    EXPECT_EQ(parsed->serial, 9u);
    // One flaw each, in order: parent pid 0, a parent without a serial, a mutex's lock file,
    // hashes of four digits instead of sixteen, pid 0, a wrong suffix, and a "g" among the hex
    // digits.
    for (const char* other :
        {"0123456789abcdef-0123456789abcdef-12-1@0-1.sock", "0123456789abcdef-0123456789abcdef-12-1@5.sock",
            "mutex-Quor%2BProcess.lock", "0123-4567-1-1.sock", "0123456789abcdef-0123456789abcdef-0-1.sock",
            "0123456789abcdef-0123456789abcdef-12-1.socket", "0123456789abcdef-0123456789abcdeg-12-1.sock"})
        EXPECT_FALSE(parseEndpointFileName(other)) << other;
}

TEST(WireFrame, HeaderRoundTripsAndForeignBytesAreRefused)
{
    // The negative lParam shows that the sign survives the trip through an unsigned 64-bit field.
    IpcMessage message{WM_COPYDATA, 5, -3, {'a', 'b'}};
    auto bytes = encodeFrame(FrameKind::Post, message);
    ASSERT_EQ(bytes.size(), kFrameHeaderSize + 2);
    const auto header = decodeFrameHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind, FrameKind::Post);
    EXPECT_EQ(header->message, WM_COPYDATA);
    EXPECT_EQ(header->wParam, 5u);
    EXPECT_EQ(header->lParam, -3);
    EXPECT_EQ(header->payloadLength, 2u);

    struct Damage {
        size_t offset;
        BYTE value;
    };
    // Offset 0 breaks the magic and offset 4 turns the kind into 9. Offset 15 is the top byte of
    // the little-endian payload length at 12, so 2 becomes 0x7F000002, which is over the limit.
    for (const Damage damage : {Damage{0, 'X'}, Damage{4, 9}, Damage{15, 0x7F}}) {
        auto bad = bytes;
        bad[damage.offset] = damage.value;
        EXPECT_FALSE(decodeFrameHeader(bad)) << damage.offset;
    }
    // With 31 of the 32 bytes the header must be refused before its fields are read.
    EXPECT_FALSE(decodeFrameHeader(std::span(bytes).first(kFrameHeaderSize - 1)));
}

using WindowEndpointTest = RuntimeDirFixture;

TEST_F(WindowEndpointTest, FoundByClassTitleOrBothAndRenamedWithItsTitle)
{
    WindowEndpoint window(u"CVotePanel", u"VotePanelDlg", 256, nullptr, nullptr);
    ASSERT_TRUE(window.Listening());
    EXPECT_TRUE(FindWindowEndpoint(u"CVotePanel", std::nullopt));
    EXPECT_TRUE(FindWindowEndpoint(std::nullopt, u"votepaneldlg"));
    EXPECT_TRUE(FindWindowEndpoint(u"CVotePanel", u"VotePanelDlg"));
    EXPECT_FALSE(FindWindowEndpoint(u"CVotePanel", u"Other"));
    EXPECT_FALSE(FindWindowEndpoint(u"CMenuDialog", std::nullopt));

    // The title's hash is part of the file name, so a new title means a new endpoint path. The
    // lookup must therefore agree with Path() as read after the change, not before.
    ASSERT_TRUE(window.SetTitle(u"Other"));
    EXPECT_FALSE(FindWindowEndpoint(std::nullopt, u"VotePanelDlg"));
    const auto found = FindWindowEndpoint(u"CVotePanel", u"Other");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->endpoint, window.Path());
}

TEST_F(WindowEndpointTest, ClosedWindowLeavesNoEndpointAndAStaleOneIsCleaned)
{
    std::filesystem::path path;
    {
        // The path is copied out because the window is gone after this block, and its file has to
        // be gone with it.
        WindowEndpoint window(u"CMenuDialog", u"boardapp", 256, nullptr, nullptr);
        path = window.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    // A process that died leaves its socket file but nobody listens on it.
    const auto stale = ipcRuntimeFolder() / endpointFileName(u"CMenuDialog", u"boardapp", 999999, 1);
    {
        // Closing a bare UnixSocket leaves its file in place, unlike closing a WindowEndpoint.
        // That gives the same remains as a process that died without cleaning up.
        UnixSocket left = UnixSocket::Listen(stale);
    }
    ASSERT_TRUE(std::filesystem::exists(stale));
    EXPECT_FALSE(FindWindowEndpoint(u"CMenuDialog", u"boardapp"));
    // The failed lookup itself removed the file; nothing else here deletes it.
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A look for a window cleans up files nobody listens on: it must never take a window that is
// just starting (its socket made but not yet listening) for one of them.
TEST_F(WindowEndpointTest, AWindowStartingWhileAnotherLooksForItKeepsItsEndpoint)
{
    std::atomic<bool> stop{false};
    // Looks without pause while the main thread opens 3000 windows, so that some lookups fall into
    // the short gap between making a socket and listening on it.
    std::thread looking([&] {
        while (!stop)
            FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    });
    int lost = 0;
    for (int i = 0; i < 3000; ++i) {
        WindowEndpoint window(u"CMenuDialog", u"boardapp", 256, nullptr, nullptr);
        // Only counted here, with the check after the join: leaving the test early would destroy a
        // thread that is still joinable, which ends the program.
        lost += std::filesystem::exists(window.Path()) ? 0 : 1;
    }
    stop = true;
    looking.join();
    EXPECT_EQ(lost, 0) << "windows whose endpoint was taken for a leftover";
}

TEST_F(WindowEndpointTest, LocalSendAndPostReachTheHandlersCutAtTheBound)
{
    std::atomic<int> posted{0};
    size_t seenLength = 0;
    WindowEndpoint window(
        u"DongleReceiver", u"DongleReceiver", 4,
        [&](const IpcMessage& message) {
            seenLength = message.payload.size();
            return LRESULT(message.lParam + 1);
        },
        [&](IpcMessage message) { posted = int(message.message); });
    const auto found = FindWindowEndpoint(std::nullopt, u"DongleReceiver");
    ASSERT_TRUE(found);
    const BYTE payload[] = {1, 2, 3, 4, 5, 6};
    // Six bytes are sent to a window whose bound is 4, so the handler sees 4. The data field is
    // not affected: 41 + 1 = 42.
    EXPECT_EQ(SendCopyData(*found, 41, payload), 42);
    EXPECT_EQ(seenLength, 4u);
    EXPECT_TRUE(PostWindowMessage(*found, 0x0400 + 9023, 1, 2));
    // Read straight after the post with no waiting, so the post handler must already have run when
    // PostWindowMessage returns for this window.
    EXPECT_EQ(posted, 0x0400 + 9023);
}

// A parent with three children, each found by its title under that parent only; a renamed
// child under its new title, and children still under a renamed parent.
TEST_F(WindowEndpointTest, ChildrenAreFoundByTitleUnderTheirParentOnly)
{
    WindowEndpoint parent(u"CClassmanagerDlg", u"Management System", 256, nullptr, nullptr);
    // Same class as the first parent, so only the parent's identity can keep the two sets of
    // children apart.
    WindowEndpoint other(u"CClassmanagerDlg", u"Other System", 256, nullptr, nullptr);
    WindowEndpoint management(parent, u"CClassManagement2", u"ClassManagement", 256, nullptr, nullptr);
    WindowEndpoint classReport(parent, u"CClassReport", u"ClassReportDlg", 256, nullptr, nullptr);
    WindowEndpoint studentReport(parent, u"CStudentReport", u"StudentReportDlg", 256, nullptr, nullptr);
    WindowEndpoint otherChild(other, u"CStudentReport", u"Pointer", 256, nullptr, nullptr);
    const auto parentAddress = FindWindowEndpoint(std::nullopt, u"Management System");
    const auto otherAddress = FindWindowEndpoint(std::nullopt, u"Other System");
    ASSERT_TRUE(parentAddress && otherAddress);

    struct Case {
        const WindowEndpoint* child;
        const char16_t* title;
    };
    // The second title is given in lower case on purpose: child titles are matched without regard
    // to case, like top-level ones.
    for (const Case c : {Case{&management, u"ClassManagement"}, Case{&classReport, u"classreportdlg"},
             Case{&studentReport, u"StudentReportDlg"}}) {
        const auto found = FindChildWindowEndpoint(*parentAddress, c.title);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->endpoint, c.child->Path());
        EXPECT_EQ(found->pid, getpid());
        EXPECT_FALSE(FindChildWindowEndpoint(*otherAddress, c.title));
        // A child is not a top-level window.
        EXPECT_FALSE(FindWindowEndpoint(std::nullopt, c.title));
    }
    // "Pointer" exists, but under the other parent. The next check shows that a parent is not
    // found among its own children.
    EXPECT_FALSE(FindChildWindowEndpoint(*parentAddress, u"Pointer"));
    EXPECT_FALSE(FindChildWindowEndpoint(*parentAddress, u"Management System"));

    ASSERT_TRUE(classReport.SetTitle(u"devicemanagerPointerSpeedReceiver"));
    EXPECT_FALSE(FindChildWindowEndpoint(*parentAddress, u"ClassReportDlg"));
    const auto renamed = FindChildWindowEndpoint(*parentAddress, u"devicemanagerPointerSpeedReceiver");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->endpoint, classReport.Path());

    // A child's file name carries its parent's pid and serial but not the parent's title, so the
    // children are not touched here. They must still be found, though only through the parent's
    // new address.
    ASSERT_TRUE(parent.SetTitle(u"Management System 2"));
    const auto renamedParent = FindWindowEndpoint(std::nullopt, u"Management System 2");
    ASSERT_TRUE(renamedParent);
    EXPECT_FALSE(FindChildWindowEndpoint(*parentAddress, u"ClassManagement")) << "the old address is gone";
    EXPECT_TRUE(FindChildWindowEndpoint(*renamedParent, u"ClassManagement"));
}

// The one-byte flag messages arrive with length 1 or 0 and the sending window as wParam.
TEST_F(WindowEndpointTest, FlagMessagesCarryTheirFlagInTheLength)
{
    // Each entry pairs the length that arrived with the flag CopyDataFlag reads from it, so both
    // ends of the convention are checked together.
    std::vector<std::pair<size_t, bool>> seen;
    WPARAM sender = 0;
    WindowEndpoint window(
        u"CClassManagement2", u"ClassManagement", 1024,
        [&](const IpcMessage& message) {
            seen.emplace_back(message.payload.size(), CopyDataFlag(message));
            sender = message.wParam;
            return LRESULT(message.lParam);
        },
        nullptr);
    const auto found = FindWindowEndpoint(std::nullopt, u"ClassManagement");
    ASSERT_TRUE(found);
    EXPECT_EQ(SendCopyDataFlag(*found, 777, true, 0x1234), 777);
    EXPECT_EQ(sender, 0x1234u);
    // No sender is given, so wParam is the default 0; the flag false is an empty payload and not a
    // zero byte.
    EXPECT_EQ(SendCopyDataFlag(*found, 444, false), 444);
    EXPECT_EQ(seen, (std::vector<std::pair<size_t, bool>>{{1, true}, {0, false}}));
}

TEST_F(WindowEndpointTest, SendToAWindowThatIsGoneFails)
{
    // The address outlives its window here. It is a plain copy of path and pid and keeps nothing
    // open, so sends and posts to it have to report the loss.
    std::optional<WindowAddress> found;
    {
        WindowEndpoint window(u"CMenuDialog", u"boardapp", 256, nullptr, nullptr);
        found = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    }
    ASSERT_TRUE(found);
    EXPECT_FALSE(SendCopyData(*found, 0, {}, 1000));
    EXPECT_FALSE(PostWindowMessage(*found, 1, 0, 0));
}

// Peers that connect and then fall silent, and a sender that goes over the socket although
// the window is ours (an address with another pid), as a second process would.
class StalledPeerTest : public RuntimeDirFixture {
protected:
    using Clock = std::chrono::steady_clock;
    // The bounds below are multiples of the endpoint's own timeout, so they move with it when it
    // is changed.
    static constexpr std::chrono::milliseconds kFrameTimeout{kEndpointFrameTimeoutMs};

    // The base class goes first because the endpoint is created in the runtime folder that it
    // prepares.
    void SetUp() override
    {
        RuntimeDirFixture::SetUp();
        window_ = std::make_unique<WindowEndpoint>(
            u"CMenuDialog", u"boardapp", 64, [](const IpcMessage& m) { return LRESULT(m.lParam + 1); },
            nullptr);
        ASSERT_TRUE(window_->Listening());
    }

    // Connects and sends the first bytes of a frame, then nothing more. The connect itself may
    // wait only briefly: an endpoint that stopped accepting is the fault being shown.
    UnixSocket ConnectStalled(std::span<const BYTE> firstBytes) const
    {
        // The socket is made by hand so that the send timeout can be set before connecting. On
        // Linux that timeout also limits a connect that waits on a full queue, here to 500000
        // microseconds, or half a second.
        UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const timeval wait{0, 500000};
        setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and the last byte is never written, so the path stays
        // terminated even when it is cut.
        std::strncpy(address.sun_path, window_->Path().c_str(), sizeof address.sun_path - 1);
        if (connect(socket.fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return {};
        if (!socket.WriteAll(firstBytes, deadlineIn(500)))
            return {};
        return socket;
    }

    // The time until a real sender's reply arrives, or nothing without one. A payload larger
    // than the socket's buffer is still arriving when the endpoint takes the connection.
    std::optional<Clock::duration> TimeOneSend(LPARAM data, size_t payloadLength = 2) const
    {
        const auto start = Clock::now();
        const WindowAddress overTheWire{window_->Path(), 0};
        // The wait is three frame timeouts, so a sender held up behind one stalled peer shows as a
        // slow time and not as a missing reply.
        const auto reply = SendWindowMessage(overTheWire,
            IpcMessage{WM_COPYDATA, 0, data, std::vector<BYTE>(payloadLength, 'x')},
            DWORD(kFrameTimeout.count() * 3));
        // An empty optional differs from every value, so no reply and a wrong reply both end here.
        if (reply != data + 1)
            return std::nullopt;
        return Clock::now() - start;
    }

    // Held by pointer because the endpoint can only be opened in SetUp, after the object itself is
    // built.
    std::unique_ptr<WindowEndpoint> window_;
};

TEST_F(StalledPeerTest, ASilentOrHalfSentFrameDoesNotHoldAnotherSenderAndIsDroppedAtItsDeadline)
{
    const auto frame
        = encodeFrame(FrameKind::Send, IpcMessage{WM_COPYDATA, 0, 5, std::vector<BYTE>(40, 'x')});
    struct Case {
        const char* name;
        size_t bytesSent;
    };
    // The frame is 32 + 40 = 72 bytes. The peers send 0, 16 and 52 of them, stopping before the
    // header, inside it and inside the payload.
    const Case cases[] = {{"nothing", 0}, {"half a header", kFrameHeaderSize / 2},
        {"header and half the payload", kFrameHeaderSize + 20}};

    // Taken before the first connect, so it is no later than the moment the endpoint starts timing
    // a peer. The lower bound below relies on that.
    const auto connected = Clock::now();
    std::vector<UnixSocket> stalled;
    for (const Case& c : cases) {
        stalled.push_back(ConnectStalled(std::span(frame).first(c.bytesSent)));
        ASSERT_TRUE(stalled.back().valid()) << c.name;
    }

    const auto took = TimeOneSend(41);
    ASSERT_TRUE(took);
    // An endpoint that read its peers one after another would need at least one full timeout to
    // get past the first silent one. Half a timeout tells the two apart.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*took), kFrameTimeout / 2);

    for (size_t i = 0; i < stalled.size(); ++i) {
        // The endpoint never answers a stalled frame: the read ends when it hangs up.
        BYTE byte;
        // ReadExact also fails when its own deadline passes, so this line alone does not prove a
        // hang-up. The upper bound below does: a connection still open would reach three timeouts.
        EXPECT_FALSE(stalled[i].ReadExact({&byte, 1}, connected + kFrameTimeout * 3)) << cases[i].name;
        const auto droppedAfter
            = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - connected);
        // A slow peer has to be given its full time, so being dropped early is a failure too.
        EXPECT_GE(droppedAfter, kFrameTimeout) << cases[i].name;
        EXPECT_LT(droppedAfter, kFrameTimeout * 3) << cases[i].name << ": still open";
    }
}

TEST_F(StalledPeerTest, MoreStalledPeersThanTheEndpointKeepDoNotStarveASender)
{
    const auto frame = encodeFrame(FrameKind::Send, IpcMessage{WM_COPYDATA, 0, 5, {}});
    const auto start = Clock::now();
    std::vector<UnixSocket> stalled;
    // Three times the number of connections the endpoint keeps waiting, so it has to give some up
    // to make room. The remainder keeps each peer at 0 to 31 bytes, always short of a full header.
    for (size_t i = 0; i < kEndpointWaitingConnections * 3; ++i) {
        stalled.push_back(ConnectStalled(std::span(frame).first(i % kFrameHeaderSize)));
        ASSERT_TRUE(stalled.back().valid()) << "peer " << i << " could not connect";
    }
    // The largest payload matters most: while it is still arriving, its connection looks
    // unfinished like the stalled ones and must not be given up in their place.
    for (const size_t length : {size_t(2), kMaxWirePayload})
        EXPECT_TRUE(TimeOneSend(7, length)) << length;
    // Measured from before the first connect, so time lost while the peers were queueing counts as
    // well.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start), kFrameTimeout / 2);
}

using BusyEndpointTest = RuntimeDirFixture;

// A handler that takes long (a document being opened) holds its own endpoint's senders only:
// another endpoint of the same process answers meanwhile, and the busy one answers after.
TEST_F(BusyEndpointTest, AnotherEndpointAnswersWhileOnesHandlerIsBusy)
{
    std::mutex lock;
    std::condition_variable changed;
    bool busy = false, release = false;
    WindowEndpoint slow(
        u"CMenuDialog", u"boardapp", 64,
        [&](const IpcMessage& m) {
            std::unique_lock held(lock);
            busy = true;
            changed.notify_all();
            // Waiting releases the lock, which lets the test set release. The ten-second limit
            // frees the handler even if the test fails before it does so.
            changed.wait_for(held, std::chrono::seconds(10), [&] { return release; });
            return LRESULT(m.lParam + 1);
        },
        nullptr);
    WindowEndpoint quick(
        u"CVotePanel", u"VotePanelDlg", 64, [](const IpcMessage& m) { return LRESULT(m.lParam + 2); },
        nullptr);
    ASSERT_TRUE(slow.Listening() && quick.Listening());
    // Addresses with another pid go over the socket, as from a second process.
    const WindowAddress slowAddress{slow.Path(), 0}, quickAddress{quick.Path(), 0};

    std::optional<LRESULT> slowReply;
    std::thread sender([&] {
        // Longer than the handler's ten seconds at most, so this send does not give up before the
        // handler has answered.
        slowReply = SendWindowMessage(slowAddress, IpcMessage{WM_COPYDATA, 0, 10, {}}, 15000);
    });
    {
        std::unique_lock held(lock);
        // Without this wait the quick endpoint could be tested before the slow handler has even
        // begun, and the test would prove nothing.
        ASSERT_TRUE(changed.wait_for(held, std::chrono::seconds(5), [&] { return busy; }));
    }
    // Two rounds, answered 22 and 32 while the other handler is still waiting; the post goes the
    // same way.
    for (LPARAM data : {20, 30}) {
        EXPECT_EQ(SendWindowMessage(quickAddress, IpcMessage{WM_COPYDATA, 0, data, {}}, 3000), data + 2);
        EXPECT_TRUE(PostWindowMessage(quickAddress, 0x0400, 0, 0));
    }
    {
        std::lock_guard held(lock);
        EXPECT_FALSE(slowReply) << "the slow handler is still at work";
        // Set under the lock the handler's condition is tested with, so the notification below
        // cannot slip in between its test and its wait.
        release = true;
    }
    changed.notify_all();
    sender.join();
    EXPECT_EQ(slowReply, 11);
}

using NamedMutexTest = RuntimeDirFixture;

TEST_F(NamedMutexTest, SecondCreationSeesItUntilTheFirstCloses)
{
    auto first = std::make_unique<NamedMutex>(u"Quor+Process");
    ASSERT_TRUE(first->IsValid());
    EXPECT_FALSE(first->AlreadyExists());
    // The temporary closes at the end of this line. The first object still owns the name, and it
    // must stay taken until the reset below.
    EXPECT_TRUE(NamedMutex(u"Quor+Process").AlreadyExists());
    EXPECT_FALSE(NamedMutex(u"Camviewer3").AlreadyExists());
    first.reset();
    // True here would mean that the first object, or one of the temporaries, had left the name
    // held.
    EXPECT_FALSE(NamedMutex(u"Quor+Process").AlreadyExists());
}

TEST(ProcessList, ListsThisProcessByItsProgramName)
{
    const auto processes = ListProcesses();
    ASSERT_TRUE(processes);
    bool found = false;
    // && binds tighter than |=, so one entry has to match in both pid and name. The name relies on
    // the test program being called ipc_tests.
    for (const auto& process : *processes)
        found |= process.pid == getpid() && IsProgramNamed(process.programName, "ipc_tests.exe");
    EXPECT_TRUE(found);
}

TEST(ProcessList, ProgramNamesCompareWithoutCaseOrExe)
{
    struct Case {
        const char* program;
        const char* wanted;
        bool same;
    };
    // A trailing ".exe" is dropped from either side and case is ignored; what remains must be
    // equal in full. So "boardapp.ex" keeps its ending and differs, while "" and ".exe" both come
    // down to nothing and match.
    for (const Case c : {Case{"boardapp", "boardapp.exe", true}, Case{"boardapp", "BOARDAPP.EXE", true},
             Case{"BoardApp.exe", "boardapp", true}, Case{"boardapp", "boardapp", true},
             Case{"boardapp2", "boardapp.exe", false}, Case{"board", "boardapp", false},
             Case{"boardapp.ex", "boardapp", false}, Case{"", ".exe", true}})
        EXPECT_EQ(IsProgramNamed(c.program, c.wanted), c.same) << c.program << " " << c.wanted;
}

// Two processes: the peer's window is found by class and title, payloads at and over its
// bound arrive cut, and a named mutex it holds is refused to this process.
using TwoProcessTest = RuntimeDirFixture;

TEST_F(TwoProcessTest, FindsThePeerWindowAndGetsItsReplies)
{
    PeerProcess peer(IPC_PEER_PATH, {"window", "256"});
    ASSERT_EQ(peer.ReadLine(), "ready");
    const auto window = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pid, peer.pid());

    struct Case {
        size_t length;
        LRESULT reply;
    };
    // The reply is the length after the cut times 1000, plus the data field 3. So 255 gives
    // 255003, while 256, 257 and 100000 all give 256003.
    for (const Case c :
        {Case{0, 3}, Case{255, 255003}, Case{256, 256003}, Case{257, 256003}, Case{100000, 256003}}) {
        std::vector<BYTE> payload(c.length, 'x');
        EXPECT_EQ(SendCopyData(*window, 3, payload, 5000), c.reply) << c.length;
    }

    EXPECT_TRUE(PostWindowMessage(*window, 0x0111, 8184, 0));
    // The peer prints message, wParam and lParam in decimal: 0x0111 is 273.
    EXPECT_EQ(peer.ReadLine(), "posted 273 8184 0");
}

// Another program's children are found under its window, a window of this process that
// names itself their sibling is not, and once the program ends its children are gone.
TEST_F(TwoProcessTest, ChildrenOfAnotherProgramAreItsOwnAndEndWithIt)
{
    // Kept outside the block so that the old address can still be tried after the peer has ended.
    std::optional<WindowAddress> parent;
    {
        PeerProcess peer(IPC_PEER_PATH, {"family"});
        ASSERT_EQ(peer.ReadLine(), "ready");
        parent = FindWindowEndpoint(std::nullopt, u"Management System");
        ASSERT_TRUE(parent);
        for (const char16_t* title : {u"ClassManagement", u"ClassReportDlg", u"StudentReportDlg"}) {
            const auto child = FindChildWindowEndpoint(*parent, title);
            ASSERT_TRUE(child);
            EXPECT_EQ(child->pid, peer.pid());
        }
        const auto management = FindChildWindowEndpoint(*parent, u"ClassManagement");
        // The peer answers payload length * 1000 + the code.
        EXPECT_EQ(SendCopyDataFlag(*management, 777, true, 0, 5000), 1777);
        EXPECT_EQ(SendCopyDataFlag(*management, 777, false, 0, 5000), 777);

        // A socket of ours named as the peer's child, in the peer's name: the kernel says
        // who listens, and it is not the peer.
        const auto parentName = parseEndpointFileName(parent->endpoint.filename().native());
        ASSERT_TRUE(parentName);
        // Everything in this name fits: the peer's pid, an unused serial, and the parent's real
        // pid and serial. A lookup that trusted file names alone would accept it.
        const auto forged = ipcRuntimeFolder()
            / childEndpointFileName(u"Stray", u"devicemanagerPointerSpeedReceiver", peer.pid(), 99,
                parentName->pid, parentName->serial);
        UnixSocket stray = UnixSocket::Listen(forged);
        ASSERT_TRUE(stray.valid());
        EXPECT_FALSE(FindChildWindowEndpoint(*parent, u"devicemanagerPointerSpeedReceiver"));
        // The socket leaves its file behind when it closes, so the test removes it.
        unlink(forged.c_str());
    }
    EXPECT_FALSE(FindWindowEndpoint(std::nullopt, u"Management System"));
    for (const char16_t* title : {u"ClassManagement", u"ClassReportDlg", u"StudentReportDlg"})
        EXPECT_FALSE(FindChildWindowEndpoint(*parent, title));
}

TEST(ProcessList, TellsTheProcessTree)
{
    // A process belongs to its own tree, and membership runs downwards only: the child is in its
    // parent's tree, not the parent in the child's.
    EXPECT_TRUE(IsInProcessTreeOf(getpid(), getpid()));
    EXPECT_TRUE(IsInProcessTreeOf(getpid(), getppid()));
    EXPECT_FALSE(IsInProcessTreeOf(getppid(), getpid()));
    // On Linux the chain of parents ends in pid 0, which must not count as an ancestor that
    // everything shares.
    EXPECT_FALSE(IsInProcessTreeOf(getpid(), 0));
}

TEST_F(TwoProcessTest, PeerCallsBackWhileThisSideWaits)
{
    // Must be open before the send, since the peer looks it up by class and answers -1 when it
    // finds none. The peer sends it the data field 7, and 7 * 6 = 42 travels back through both
    // replies.
    WindowEndpoint callBack(
        u"CallBack", u"", 256, [](const IpcMessage& m) { return LRESULT(m.lParam * 6); }, nullptr);
    PeerProcess peer(IPC_PEER_PATH, {"window", "256"});
    ASSERT_EQ(peer.ReadLine(), "ready");
    const auto window = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(window);
    const std::string text = "call back";
    // This thread is blocked here while the peer calls back, so the inner message has to be
    // handled without waiting for this send to finish.
    EXPECT_EQ(SendCopyData(*window, 0, {reinterpret_cast<const BYTE*>(text.data()), text.size()}, 5000), 42);
}

TEST_F(TwoProcessTest, AnotherUserIsNotAnsweredEvenWhenTheFolderLetsItIn)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to run the peer as another user";
    std::atomic<int> handled{0};
    WindowEndpoint window(
        u"CMenuDialog", u"boardapp", 256, [&](const IpcMessage&) { return LRESULT(++handled); }, nullptr);
    ASSERT_TRUE(window.Listening());
    // Open the way on purpose, so that only the credential check stands between.
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
    ASSERT_EQ(chmod(window.Path().parent_path().c_str(), 0755), 0);
    // Connecting to a Unix socket needs write permission on its file and search permission on the
    // folders above it.
    ASSERT_EQ(chmod(window.Path().c_str(), 0777), 0);
    PeerProcess intruder(IPC_PEER_PATH, {"intrude", window.Path().string()});
    EXPECT_EQ(intruder.ReadLine(), "refused");
    // A missing reply does not show that the message was dropped, as the handler could have run
    // before the connection was closed. The count rules that out.
    EXPECT_EQ(handled, 0);
}

TEST_F(TwoProcessTest, NamedMutexHeldByThePeerIsRefusedHere)
{
    {
        PeerProcess peer(IPC_PEER_PATH, {"mutex", "Quor+Process"});
        ASSERT_EQ(peer.ReadLine(), "held");
        // This temporary opens and closes the name while the peer holds it. The second peer then
        // checks that doing so did not free it.
        EXPECT_TRUE(NamedMutex(u"Quor+Process").AlreadyExists());
        PeerProcess second(IPC_PEER_PATH, {"mutex", "Quor+Process"});
        EXPECT_EQ(second.ReadLine(), "exists");
    }
    EXPECT_FALSE(NamedMutex(u"Quor+Process").AlreadyExists());
}

// A single-instance check counts only the copies that meet in our runtime folder: a peer
// started with another one (another session, or a test of its own) is not in ours.
TEST_F(TwoProcessTest, PeerIsInThisSessionOnlyWithTheSameRuntimeFolder)
{
    EXPECT_TRUE(IsInThisSession(getpid()));
    PeerProcess peer(IPC_PEER_PATH, {"mutex", "Session"});
    ASSERT_EQ(peer.ReadLine(), "held");
    EXPECT_TRUE(IsInThisSession(peer.pid()));
    // Copied into a string because the pointer getenv returns may stop being valid once setenv
    // changes the variable.
    const std::string ours = std::getenv("XDG_RUNTIME_DIR");
    setenv("XDG_RUNTIME_DIR", (ours + "/elsewhere").c_str(), 1);
    // The peer keeps the environment it was started with; only this side has moved, so the two no
    // longer share a folder.
    EXPECT_FALSE(IsInThisSession(peer.pid()));
    unsetenv("XDG_RUNTIME_DIR");
    // With the variable unset this side falls back to its folder in /tmp, which again is not the
    // peer's.
    EXPECT_FALSE(IsInThisSession(peer.pid()));
    // Put back before the last check, so that the answer there depends on the missing process and
    // not on a differing folder.
    setenv("XDG_RUNTIME_DIR", ours.c_str(), 1);
    EXPECT_FALSE(IsInThisSession(0x7FFFFFF0)); // no such process
}

} // namespace
