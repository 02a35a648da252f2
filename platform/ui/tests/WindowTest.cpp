/*
 * Checks the window class with real widgets: lookup by class and title, messages from this and
 * other threads or processes, timers, mouse and keyboard input, shape and style. A probe window
 * records what reaches its filter and its handlers, and the tests compare those records with what
 * they sent. The test body runs on the UI thread, so work that comes from elsewhere proceeds while
 * the body pumps events. Hence the worker tests pump until a flag is set and join the thread
 * afterwards.
 */
#include "platform/ipc/WindowLookup.h"
#include "platform/testing/PeerProcess.h"
#include "platform/testing/PrivateRuntimeDir.h"
#include "platform/testing/PumpEvents.h"
#include "platform/testing/RuntimeDirFixture.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/KeyState.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WindowRegion.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Every window these tests create goes to a runtime folder of the binary's own.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new suitetest::PrivateRuntimeDir);

using suitetest::PumpUntil;

// A window that records what reaches its filter and its handlers.
class ProbeWindow : public CWnd {
public:
    std::vector<UINT> filtered;
    // Message numbers, except that OnKeyDown adds the key's code, so a pressed A appears as 'A'.
    std::vector<UINT> handled;
    // Messages for which the filter answers TRUE, which keeps them from the handlers.
    std::vector<UINT> swallow;
    // The hit test's answer for every point: HTCAPTION makes the whole body act as a title bar.
    LRESULT hitAnswer = HTCLIENT;
    std::vector<BYTE> copyData;
    ULONG_PTR copyDataCode = 0;
    QThread* copyDataThread = nullptr;
    std::vector<UINT_PTR> timers;
    std::vector<UINT> commands;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // Recorded before the swallow list is consulted, so a swallowed message still appears in
        // filtered.
        filtered.push_back(msg->message);
        for (UINT m : swallow) {
            if (m == msg->message)
                return TRUE;
        }
        return FALSE;
    }

protected:
    LRESULT OnNcHitTest(POINT) override { return hitAnswer; }
    void OnLButtonDown(UINT, POINT) override { handled.push_back(WM_LBUTTONDOWN); }
    void OnKeyDown(UINT key, UINT, UINT) override { handled.push_back(key); }
    void OnMouseHover(UINT, POINT) override { handled.push_back(WM_MOUSEHOVER); }
    void OnMouseLeave() override { handled.push_back(WM_MOUSELEAVE); }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam is the id of the control that sent the command.
        commands.push_back(LOWORD(DWORD(wParam)));
        return TRUE;
    }
    BOOL OnCopyData(CWnd*, const COPYDATASTRUCT* data) override
    {
        copyDataCode = data->dwData;
        const auto* bytes = static_cast<const BYTE*>(data->lpData);
        // Copies the bytes, so the test can look at them after the call without relying on the
        // sender's buffer.
        copyData.assign(bytes, bytes + data->cbData);
        copyDataThread = QThread::currentThread();
        // 42 differs from a plain TRUE, so a sender that gets it back has received this handler's
        // own answer.
        return TRUE + 41;
    }
};

class WindowTest : public RuntimeDirFixture {
protected:
    // Left, top, right, bottom: a window of 200 x 100 at (100, 100).
    static constexpr RECT kPanel{100, 100, 300, 200};
};

TEST_F(WindowTest, TopLevelWindowIsFoundByClassAndTitleHereAndFromOtherProcesses)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "CMenuDialog", "boardapp", WS_POPUP, kPanel, nullptr, 0));
    // Lower case on purpose: the class is created as "CMenuDialog" and must be found whatever the
    // case. A null class or title leaves that part out of the search.
    const QString cls = "cmenudialog";
    const QString title = "boardapp";
    const QString other = "other";
    EXPECT_EQ(CWnd::FindWindow(&cls, &title), &window);
    EXPECT_EQ(CWnd::FindWindow(nullptr, &title), &window);
    EXPECT_EQ(CWnd::FindWindow(&cls, &other), nullptr);
    EXPECT_TRUE(FindWindowEndpoint(u"CMenuDialog", u"boardapp"));

    window.SetWindowText("renamed");
    // A new title must replace the old one in what other processes find, not be added beside it.
    EXPECT_FALSE(FindWindowEndpoint(u"CMenuDialog", u"boardapp"));
    EXPECT_TRUE(FindWindowEndpoint(u"CMenuDialog", u"renamed"));
    window.DestroyWindow();
    EXPECT_FALSE(FindWindowEndpoint(u"CMenuDialog", u"renamed"));
    EXPECT_EQ(CWnd::FindWindow(&cls, nullptr), nullptr);
}

TEST_F(WindowTest, CopyDataFromAnotherThreadRunsOnTheUiThreadCutAtTheBound)
{
    ProbeWindow window;
    // Set ahead of CreateEx, so the bound holds from the moment the window can be found.
    window.SetCopyDataBound(8);
    ASSERT_TRUE(window.CreateEx(0, "CMenuDialog", "boardapp", WS_POPUP, kPanel, nullptr, 0));
    const auto address = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(address);
    std::atomic<bool> done{false};
    std::optional<LRESULT> reply;
    std::thread sender([&] {
        const std::string text = "0123456789";
        reply = SendCopyData(*address, 6, {reinterpret_cast<const BYTE*>(text.data()), text.size()}, 5000);
        done = true;
    });
    // The handler runs on this thread, so it must pump while the sender waits. Joining at once
    // would hold up the delivery the sender is waiting for.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    sender.join();
    // The reply is a plain variable written by the sender thread, and is read after the join.
    EXPECT_EQ(reply, 42);
    EXPECT_EQ(window.copyDataCode, 6u);
    // Ten bytes were sent and the bound is 8, so "89" is cut off while the message itself still
    // arrives.
    EXPECT_EQ(std::string(window.copyData.begin(), window.copyData.end()), "01234567");
    EXPECT_EQ(window.copyDataThread, qApp->thread());
}

TEST_F(WindowTest, OtherProcessesReachOnlyCopyDataAndTheMessagesAllowed)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "DongleReceiver", "DongleReceiver", WS_POPUP, kPanel, nullptr, 0));
    int calls = 0;
    // Returns the running count, so a reply also tells which call it was.
    window.AddMessageHandler(WM_USER + 5, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    const auto address = FindWindowEndpoint(std::nullopt, u"DongleReceiver");
    ASSERT_TRUE(address);
    // Sends or posts through the window's endpoint from a thread of this process, which takes the
    // same road as another process would. The reply stays empty for a post.
    const auto remote = [&](bool post) {
        std::atomic<bool> done{false};
        std::optional<LRESULT> reply;
        std::thread peer([&] {
            if (post)
                PostWindowMessage(*address, WM_USER + 5, 0, 0);
            else
                reply = SendWindowMessage(*address, IpcMessage{WM_USER + 5, 0, 0, {}}, 5000);
            done = true;
        });
        PumpUntil([&] { return done.load(); });
        peer.join();
        // Gives a posted message time to arrive, so that an unchanged count afterwards means it
        // was refused and not merely late.
        QTest::qWait(5);
        return reply;
    };
    // A message that is not allowed is answered with 0 and the handler does not run.
    EXPECT_EQ(remote(false), 0);
    remote(true);
    EXPECT_EQ(calls, 0);
    window.AcceptFromOtherProcesses(WM_USER + 5);
    // The first call that gets through returns 1, which also shows that the two refused attempts
    // were not counted or kept for later.
    EXPECT_EQ(remote(false), 1);
    remote(true);
    EXPECT_TRUE(PumpUntil([&] { return calls == 2; }));
}

TEST_F(WindowTest, UiThreadWaitingForAPeerStillAnswersThePeersCallBack)
{
    ProbeWindow callBack;
    // The window must exist before the exchange, since the peer's call back has to find it.
    ASSERT_TRUE(callBack.CreateEx(0, "CallBack", "", WS_POPUP, kPanel, nullptr, 0));
    PeerProcess peer(IPC_PEER_PATH, {"window", "256"});
    // Waiting for this line ensures that the peer's window can be found before the lookup below.
    ASSERT_EQ(peer.ReadLine(), "ready");
    const auto window = FindWindowEndpoint(u"CMenuDialog", u"boardapp");
    ASSERT_TRUE(window);
    const std::string text = "call back";
    // The peer sends code 7 to our window while we wait; the probe answers 42.
    EXPECT_EQ(SendCopyData(*window, 0, {reinterpret_cast<const BYTE*>(text.data()), text.size()}, 5000), 42);
    // The call back was handled while this thread was still inside SendCopyData. If waiting
    // blocked incoming messages, both sides would be stuck until the timeout.
    EXPECT_EQ(callBack.copyDataCode, 7u);
}

TEST_F(WindowTest, SentMessagesRunAtOncePostedOnesQueueThroughTheFilter)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP, kPanel, nullptr, 0));
    int privateCalls = 0;
    window.AddMessageHandler(WM_USER + 9023, [&](WPARAM w, LPARAM l) {
        ++privateCalls;
        return LRESULT(w + l);
    });
    // A sent message runs inside the call, so its result 2 + 3 = 5 is available at once and the
    // filter does not see it.
    EXPECT_EQ(window.SendMessage(WM_USER + 9023, 2, 3), 5);
    EXPECT_EQ(privateCalls, 1);
    EXPECT_TRUE(window.filtered.empty());

    window.PostMessage(WM_USER + 9023, 0, 0);
    // Still 1: a posted message waits in the queue until events are pumped.
    EXPECT_EQ(privateCalls, 1);
    ASSERT_TRUE(PumpUntil([&] { return privateCalls == 2; }));
    EXPECT_EQ(window.filtered, std::vector<UINT>{WM_USER + 9023});

    window.swallow = {WM_USER + 9023};
    window.PostMessage(WM_USER + 9023, 0, 0);
    // Waits on the filter's record, as the handler's count gives no sign when the message is
    // swallowed.
    ASSERT_TRUE(PumpUntil([&] { return window.filtered.size() == 2; }));
    EXPECT_EQ(privateCalls, 2);

    QThread* ranOn = nullptr;
    window.AddMessageHandler(WM_USER + 1, [&](WPARAM, LPARAM) {
        ranOn = QThread::currentThread();
        return LRESULT(7);
    });
    std::atomic<LRESULT> fromThread{0};
    // From another thread SendMessage waits for the UI thread to run the handler, so the loop
    // below has to pump before the join.
    std::thread other([&] { fromThread = window.SendMessage(WM_USER + 1); });
    EXPECT_TRUE(PumpUntil([&] { return fromThread.load() == 7; }));
    other.join();
    EXPECT_EQ(ranOn, qApp->thread());
}

// The worker creates, moves, shows and reads the window, and the widget must still belong to the
// UI thread.
TEST_F(WindowTest, CallsFromAnotherThreadRunOnTheUiThread)
{
    ProbeWindow window;
    std::atomic<bool> done{false};
    // Plain variables suffice: the worker writes them before it sets done, and the test reads them
    // after the join.
    RECT seen{};
    bool visible = false;
    std::thread worker([&] {
        window.CreateEx(0, "CCounterPanelDlg", "", WS_POPUP, kPanel, nullptr, 0);
        window.MoveWindow(10, 20, 30, 40);
        window.ShowWindow(SW_SHOW);
        window.Invalidate(false);
        window.SetTimer(1, 1);
        seen = window.GetWindowRect();
        visible = window.IsWindowVisible();
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_NE(window.GetWidget(), nullptr);
    EXPECT_EQ(window.GetWidget()->thread(), qApp->thread());
    // MoveWindow takes a width and height while the rectangle holds edges: 10 + 30 = 40 and 20 +
    // 40 = 60.
    EXPECT_EQ(seen, (RECT{10, 20, 40, 60}));
    EXPECT_TRUE(visible);
    // The timer was set from the worker, but its ticks are handled here and need this thread to
    // pump.
    EXPECT_TRUE(PumpUntil([&] { return !window.timers.empty(); }));

    done = false;
    std::thread closer([&] {
        window.DestroyWindow();
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    closer.join();
    EXPECT_EQ(window.GetWidget(), nullptr);
}

// Work a worker thread posts for an object runs on the UI thread while the object lives, and
// not at all once the object is gone before the UI thread gets to it.
TEST_F(WindowTest, WorkPostedForAnObjectRunsOnlyWhileTheObjectLives)
{
    auto kept = std::make_unique<QObject>();
    auto dropped = std::make_unique<QObject>();
    std::atomic<int> ran{0};
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        UiThread::Post(kept.get(), [&] {
            ranOn = QThread::currentThread();
            ran += 1;
        });
        // Adds 10 where the other job adds 1, so a wrongly run job would show in the sum.
        UiThread::Post(dropped.get(), [&] { ran += 10; });
    });
    // Joined without pumping, so both jobs are still queued when dropped is destroyed on the next
    // line.
    worker.join();
    dropped.reset();
    EXPECT_TRUE(PumpUntil([&] { return ran.load() != 0; }));
    // Empties the queue, so that a job for the dropped object would have had its chance to run
    // before the sum is checked.
    UiThread::RunQueued();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(ranOn, qApp->thread());
}

TEST_F(WindowTest, TimerIdSetAgainReplacesItAndKilledTimersStayQuiet)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP, kPanel, nullptr, 0));
    // At 100 seconds this setting cannot tick within the test, so a tick shows that the second
    // call replaced the interval.
    window.SetTimer(3, 100000);
    window.SetTimer(3, 1);
    ASSERT_TRUE(PumpUntil([&] { return !window.timers.empty(); }));
    EXPECT_EQ(window.timers.front(), 3u);
    // Timer ticks pass through the filter as posted messages do.
    EXPECT_EQ(window.filtered.front(), WM_TIMER);
    EXPECT_TRUE(window.KillTimer(3));
    // The second kill finds no such timer and says so.
    EXPECT_FALSE(window.KillTimer(3));
    const size_t seen = window.timers.size();
    // Twenty times the interval of 1 ms, long enough for a surviving timer to show itself.
    QTest::qWait(20);
    EXPECT_EQ(window.timers.size(), seen);
}

TEST_F(WindowTest, BodyAnsweringCaptionDragsTheWindowAndSkipsClientHandlers)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, kPanel, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.GetWidget()));
    window.hitAnswer = HTCAPTION;
    QTest::mousePress(window.GetWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(window.GetWidget(), QPoint(40, 30));
    QTest::mouseRelease(window.GetWidget(), Qt::LeftButton, {}, QPoint(40, 30));
    // The pointer went from (10, 10) to (40, 30), so the window moves by (30, 20) and keeps its
    // size: 100 + 30 = 130 and 100 + 20 = 120.
    EXPECT_EQ(window.GetWindowRect(), (RECT{130, 120, 330, 220}));
    EXPECT_TRUE(window.handled.empty());
    // A press on the caption reaches the filter as the non-client message, not as WM_LBUTTONDOWN.
    EXPECT_EQ(window.filtered.front(), WM_NCLBUTTONDOWN);

    window.hitAnswer = HTCLIENT;
    QTest::mousePress(window.GetWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(window.GetWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(window.handled, std::vector<UINT>{WM_LBUTTONDOWN});
    // With the client answer the same press goes to the handler and the window stays where the
    // drag left it.
    EXPECT_EQ(window.GetWindowRect(), (RECT{130, 120, 330, 220}));
}

TEST_F(WindowTest, ParentFilterSeesChildInputFirstAndMaySwallowIt)
{
    ProbeWindow panel;
    ASSERT_TRUE(panel.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, kPanel, nullptr, 0));
    ProbeWindow child;
    ASSERT_TRUE(child.CreateEx(0, "", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 60, 40}, &panel, 1001));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    EXPECT_EQ(panel.GetDlgItem(1001), &child);

    QTest::keyClick(child.GetWidget(), Qt::Key_A);
    EXPECT_EQ(child.filtered, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    // Input for the child passes the parent's filter as well as the child's own.
    EXPECT_EQ(panel.filtered, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(child.handled, std::vector<UINT>{'A'});

    // The presses are swallowed by the parent and the releases are not.
    panel.swallow = {WM_KEYDOWN, WM_LBUTTONDOWN};
    QTest::keyClick(child.GetWidget(), Qt::Key_Escape);
    QTest::mouseClick(child.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // Still just the earlier A: neither Escape nor the mouse press reached the child's handlers.
    EXPECT_EQ(child.handled, std::vector<UINT>{'A'});
    EXPECT_EQ(child.filtered.back(), WM_LBUTTONUP);
}

TEST_F(WindowTest, ControlKeyReadsDownWhileAControlChordIsFiltered)
{
    class ChordWindow : public ProbeWindow {
    public:
        std::vector<UINT> keys;
        std::vector<bool> controlDown;
        BOOL PreTranslateMessage(MSG* msg) override
        {
            // Keeps the messages of V alone, so those of the Control key itself do not disturb the
            // expected lists.
            if (msg->wParam == 'V') {
                keys.push_back(msg->message);
                // A negative state means the key is down.
                controlDown.push_back(KeyState::GetKeyState(VK_CONTROL) < 0);
            }
            return FALSE;
        }
    };
    ChordWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, kPanel, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.GetWidget()));
    QTest::keyClick(window.GetWidget(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(window.GetWidget(), Qt::Key_V);
    EXPECT_EQ(window.keys, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));
    // Control reads down for both the press and the release of V in the chord, and up again for
    // the plain V that follows.
    EXPECT_EQ(window.controlDown, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(KeyState::GetKeyState('V'), 0);
}

TEST_F(WindowTest, ButtonClickSendsItsCommandToTheParent)
{
    ProbeWindow panel;
    ASSERT_TRUE(panel.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, kPanel, nullptr, 0));
    CButton button;
    ASSERT_TRUE(button.Create("OK", WS_VISIBLE, RECT{10, 10, 60, 40}, &panel, 1002));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.GetWidget()));
    QTest::mouseClick(button.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The parent is told the id the button was created with.
    EXPECT_EQ(panel.commands, std::vector<UINT>{1002});
    // Released outside: no click.
    QTest::mousePress(button.GetWidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The button is 50 wide, so x 80 lies outside it when the mouse is released.
    QTest::mouseMove(button.GetWidget(), QPoint(80, 5));
    QTest::mouseRelease(button.GetWidget(), Qt::LeftButton, {}, QPoint(80, 5));
    EXPECT_EQ(panel.commands.size(), 1u);
}

TEST_F(WindowTest, HoverAndLeaveArriveOnlyWhenTracked)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, kPanel, nullptr, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.GetWidget()));
    QTest::mouseMove(window.GetWidget(), QPoint(20, 20));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.GetWidget(), &leave);
    // Leaves time for a stray notice to arrive before the record is checked.
    QTest::qWait(5);
    EXPECT_TRUE(window.handled.empty());

    QTest::mouseMove(window.GetWidget(), QPoint(25, 20));
    // Asks for both notices, with a hover time of 1 ms so the pointer counts as resting almost at
    // once.
    window.TrackMouseEvent(TME_HOVER | TME_LEAVE, 1);
    ASSERT_TRUE(PumpUntil([&] { return !window.handled.empty(); }));
    EXPECT_EQ(window.handled, std::vector<UINT>{WM_MOUSEHOVER});
    QApplication::sendEvent(window.GetWidget(), &leave);
    EXPECT_EQ(window.handled, (std::vector<UINT>{WM_MOUSEHOVER, WM_MOUSELEAVE}));
    // A request covers one leave. The second is not reported because tracking was not asked for
    // again.
    QApplication::sendEvent(window.GetWidget(), &leave);
    EXPECT_EQ(window.handled.size(), 2u);
}

TEST_F(WindowTest, ShapeTranslucencyAndTopMost)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP, kPanel, nullptr, 0));
    // Opacity is refused until the window has the layered style, as on Windows.
    EXPECT_FALSE(window.SetLayeredWindowAttributes(0, 192, LWA_ALPHA));
    window.ModifyStyleEx(0, WS_EX_LAYERED);
    EXPECT_TRUE(window.SetLayeredWindowAttributes(0, 192, LWA_ALPHA));
    EXPECT_NEAR(window.GetWindowOpacity(), 192 / 255.0, 0.01);
    window.ModifyStyleEx(WS_EX_LAYERED, 0);
    // Taking the layered style away also drops the opacity set under it.
    EXPECT_DOUBLE_EQ(window.GetWindowOpacity(), 1.0);

    window.SetWindowRgn(RoundRectRegion(0, 0, 200, 100, 15, 15), true);
    EXPECT_TRUE(window.HasWindowRgn());
    EXPECT_FALSE(window.GetWindowRgn().contains(QPoint(0, 0)));
    // An empty region removes the shape; it does not leave a window with nothing visible.
    window.SetWindowRgn(QRegion(), true);
    EXPECT_FALSE(window.HasWindowRgn());

    // The two flags make the call ignore the zeros, so the stacking changes and the rectangle does
    // not.
    window.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(window.IsTopMost());
    EXPECT_EQ(window.GetWindowRect(), kPanel);
    window.SetWindowPos(&CWnd::wndNoTopMost, 5, 6, 0, 0, SWP_NOSIZE);
    EXPECT_FALSE(window.IsTopMost());
    // The position is taken and the size is kept: 5 + 200 = 205 and 6 + 100 = 106.
    EXPECT_EQ(window.GetWindowRect(), (RECT{5, 6, 205, 106}));
}

TEST_F(WindowTest, ClickThroughAndTranslucentBackgroundOfATopLevelWindow)
{
    ProbeWindow window;
    ASSERT_TRUE(window.CreateEx(0, "", "", WS_POPUP, kPanel, nullptr, 0));
    window.SetTranslucentBackground(true);
    EXPECT_TRUE(window.HasTranslucentBackground());
    window.ShowWindow(SW_SHOW);
    // The pointer is used across the style changes below, so these must alter the flags of the
    // same widget and not replace it.
    QWidget* widget = window.GetWidget();

    window.ModifyStyleEx(0, WS_EX_TRANSPARENT);
    // Qt hides a widget whose window flags are set anew, so a visible window has to be shown again
    // after the change, in both directions.
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.IsWindowVisible()) << "new window flags must not hide it";
    window.ModifyStyleEx(WS_EX_TRANSPARENT, 0);
    EXPECT_FALSE(widget->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.IsWindowVisible());

    window.SetTranslucentBackground(false);
    EXPECT_FALSE(window.HasTranslucentBackground());
}

} // namespace
