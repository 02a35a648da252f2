// The whiteboard's background work as plain parts: the frame pump, the panel timer's working
// ticks and the skipping of their steps on an idle board, timed capture, the student-pen
// cursors and the periodic timer's cadence.
#include "platform/base/Event.h"
#include "platform/hid/FakeClock.h"
#include "whiteboard/camera/recorder/service/FramePump.h"
#include "whiteboard/camera/recorder/service/TimedCapture.h"
#include "whiteboard/camera/recorder/service/TimedCaptureRun.h"
#include "whiteboard/shell/app/IdleWatch.h"
#include "whiteboard/shell/app/PanelTimerGate.h"
#include "whiteboard/shell/app/StudentCursors.h"
#include "whiteboard/shell/common/PeriodicTimer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <gmock/gmock.h>
#include <thread>

namespace {

using ::testing::ElementsAre;

// --- frame pump

struct FrameDueCase {
    // Tick counts in milliseconds; both are unsigned, so their difference holds across a wrap.
    DWORD now;
    DWORD start;
    int interval;
    // The number of the frame waited for, counted from 0 at the start tick.
    int next;
    bool due;
};

// The elapsed time is divided by the interval and compared with the frame number. At 33 ms, 32 ms
// gives 0 and frame 1 must wait, 33 ms gives 1 and it is due, and 100 ms gives 3, too early for
// frame 4. Across the wrap, 21 ms gives 0 at 33 ms and 1 at 20 ms.
TEST(FramePumpTest, AFrameIsDueWhenTheElapsedIntervalsReachTheNextNumber)
{
    const FrameDueCase cases[] = {
        {1000, 1000, 33, 0, true}, {1032, 1000, 33, 1, false}, {1033, 1000, 33, 1, true},
        {1100, 1000, 33, 4, false},
        {5, 0xFFFFFFF0u, 33, 0, true}, // across the tick count's wrap: 21 ms passed
        {5, 0xFFFFFFF0u, 20, 1, true}, {2000, 1000, 0, 0, false}, // no interval: never due
    };
    for (const FrameDueCase& c : cases)
        EXPECT_EQ(FramePump::FrameDue(c.now, c.start, c.interval, c.next), c.due)
            << c.now << " " << c.start << " " << c.interval << " " << c.next;
}

class RecordingPumpHost : public FramePumpHost {
public:
    bool IsRecording() override { return recording; }
    DWORD RecordingStartTick() override { return start; }
    // One millisecond, so the next frame is due almost at once and the tests need not wait for it.
    int FrameIntervalMs() override { return 1; }
    int NextFrameNumber() override { return next; }
    bool RecordsDesktop() override { return desktop; }
    void CopyScreen() override { ++screens; }
    void DrawPageToRecord() override { ++pages; }
    void OnFrameReady() override
    {
        // Counted before the wait, so a test that sees the number rise with block set knows the
        // pump's thread is inside this call.
        ++next;
        if (block)
            release.Wait();
    }

    std::atomic<bool> recording{false};
    std::atomic<bool> desktop{true};
    std::atomic<bool> block{false};
    // Not atomic, because no test writes it once a pump runs.
    DWORD start = 0;
    std::atomic<int> next{0};
    std::atomic<int> screens{0};
    std::atomic<int> pages{0};
    Event release{EventReset::Manual};
};

// Polls for up to 2000 rounds of 5 ms, at least ten seconds, so a slow machine does not fail a
// test. The condition is asked once more at the end.
bool eventually(const std::function<bool()>& done)
{
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}

void stop(FramePump& pump)
{
    pump.RequestStop();
    // A failed assertion leaves only this helper, not the test that called it.
    ASSERT_TRUE(eventually([&] { return pump.HasStopped(); }));
    EXPECT_TRUE(pump.Finish(10000));
}

TEST(FramePumpTest, ThePumpFeedsTheRecorderOnlyWhileItRecordsAndAnswersItsStop)
{
    // The host and both locks are declared before the pump that refers to them, so they outlive
    // it.
    RecordingPumpHost host;
    CriticalSection recorder;
    CriticalSection buffer;
    FramePump pump(host, recorder, buffer);
    EXPECT_TRUE(pump.HasStopped()) << "a pump that never ran waits for nothing";
    EXPECT_TRUE(pump.Finish(0));

    pump.Start();
    EXPECT_FALSE(pump.HasStopped());
    // Nothing records: the pump looks once, then rests instead of polling.
    ASSERT_TRUE(eventually([&] { return pump.Rests() == 1; }));
    // Fifty milliseconds would hold many rounds at the 1 ms interval, so an unchanged rest count
    // shows that the pump really sleeps.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(host.next, 0) << "nothing records";
    EXPECT_EQ(pump.Rests(), 1) << "a resting pump takes no rounds";
    // Set before the wake-up, so the round that follows already finds a recording; a resting pump
    // would not notice the change by itself.
    host.recording = true;
    pump.Wake();
    ASSERT_TRUE(eventually([&] { return host.screens >= 2; }));
    // Switched while the pump runs: the next frames must come from the page and no longer from the
    // screen.
    host.desktop = false;
    ASSERT_TRUE(eventually([&] { return host.pages >= 2; }));
    EXPECT_EQ(pump.Rests(), 1) << "no rest while it records";
    EXPECT_THAT(
        pump.RoundIntervals(), ElementsAre(::testing::Lt(3000u), ::testing::Lt(3000u), ::testing::Lt(3000u)));
    // The recording ends; the resting pump still answers its stop.
    host.recording = false;
    // The second rest shows that the last recording round is over, so the frame number read next
    // is final and must not grow during the stop.
    ASSERT_TRUE(eventually([&] { return pump.Rests() == 2; }));
    const int frames = host.next;
    stop(pump);
    EXPECT_EQ(host.next, frames);
    EXPECT_GE(host.next, host.screens + host.pages);
}

TEST(FramePumpTest, APumpStuckInTheRecorderIsLetGoAndTheStopGoesOn)
{
    auto host = std::make_unique<RecordingPumpHost>();
    CriticalSection recorder;
    CriticalSection buffer;
    auto pump = std::make_unique<FramePump>(*host, recorder, buffer);
    // Both switches are set before the start, so the very first frame already gets stuck.
    host->block = true;
    host->recording = true;
    pump->Start();
    ASSERT_TRUE(eventually([&] { return host->next > 0; }));
    pump->RequestStop();
    EXPECT_FALSE(pump->HasStopped());
    // The 20 ms limit runs out while the thread is held in OnFrameReady, and Finish reports that
    // by returning false instead of waiting on.
    EXPECT_FALSE(pump->Finish(20));
    // The let-go thread still returns once the recorder lets it, after which the test ends.
    host->release.Set();
    EXPECT_TRUE(eventually([&] { return pump->HasStopped(); }));
    // HasStopped can turn true shortly before the thread has fully returned; the pause lets it
    // leave before the pump, the locks and the host are destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// --- the 50 ms panel timer

TEST(PanelTimerGateTest, WorkRunsEvery300MsAndThePumpStartsAtTheThirdWorkingTick)
{
    PanelTimerGate gate;
    using Tick = PanelTimerGate::Tick;
    std::vector<Tick> ticks;
    // Ticks at 300, 350 and so on up to 2100 make 37 calls. Seven of them work, at each multiple
    // of 300, and the third, at 900, also starts the pump.
    for (DWORD now = 300; now <= 2100; now += 50)
        ticks.push_back(gate.OnTick(now));
    std::vector<Tick> expected;
    for (DWORD now = 300, working = 0; now <= 2100; now += 50) {
        const bool works = (now - 300) % 300 == 0;
        working += works;
        expected.push_back(!works ? Tick::Skip : working == 3 ? Tick::WorkAndStartPump : Tick::Work);
    }
    EXPECT_EQ(ticks, expected);
}

// From 0xFFF0 to 0x0050 is 96 ms when the 16-bit difference wraps, so that tick is skipped. From
// 0xFFF0 to 0x0120 is 304 ms, past the 300 ms limit, so that one works. The skipped tick does not
// move the starting point.
TEST(PanelTimerGateTest, TheLow16BitsOfTheTickCountDecide)
{
    PanelTimerGate gate;
    using Tick = PanelTimerGate::Tick;
    EXPECT_EQ(gate.OnTick(0x0001FFF0), Tick::Work);
    EXPECT_EQ(gate.OnTick(0x00020050), Tick::Skip) << "96 ms later across the 16-bit wrap";
    EXPECT_EQ(gate.OnTick(0x00020120), Tick::Work);
}

// --- timed capture

struct CaptureCase {
    const char* name;
    // Indices into the tables of total times and intervals, not seconds.
    int totalIndex;
    int intervalIndex;
    int shots;
};

class TimedCaptureTest : public ::testing::TestWithParam<CaptureCase> { };

TEST_P(TimedCaptureTest, ShotsComeAtOnceThenEachIntervalNumberedInTheirFileNames)
{
    const CaptureCase& c = GetParam();
    const int shotCount = timedcapture::ShotCount(c.totalIndex, c.intervalIndex);
    EXPECT_EQ(shotCount, c.shots);
    const DWORD intervalMs = DWORD(timedcapture::IntervalSeconds(c.intervalIndex)) * 1000;
    TimedCaptureRun run;
    // 4096 ms before the wrap, so in the five-second cases it falls between the first shot and the
    // second.
    const DWORD start = 0xFFFFF000u; // the tick count wraps during the run
    run.Start(start, QStringLiteral("DoccamCapture.bmp"));
    std::vector<std::pair<DWORD, std::string>> taken;
    // Steps of 300 ms imitate the panel timer's working ticks. The upper limit only ends a run
    // that would never finish by itself.
    for (DWORD elapsed = 0; run.IsCapturing() && elapsed < 300000000u; elapsed += 300) {
        if (const auto file
            = run.DueShot(start + elapsed, c.intervalIndex, "/shots", QStringLiteral("jpg"))) {
            taken.emplace_back(elapsed, file->string());
            // The run ends by this count: once the last shot is counted IsCapturing turns false
            // and the loop stops.
            run.CountShot(shotCount);
        }
    }
    ASSERT_EQ(int(taken.size()), c.shots);
    EXPECT_FALSE(run.IsCapturing());
    // The due time is rounded up to a multiple of 300. At five seconds, shot 1 is due at 5000 and
    // 5299 / 300 gives 17, so it is taken at 5100; shot 3 at 15000 falls exactly on a tick.
    for (int i = 0; i < c.shots; ++i) {
        EXPECT_EQ(
            taken[i].second, "/shots/DoccamCapture_" + QString::asprintf("%05d", i).toStdString() + ".jpg");
        // The first working tick at or after each interval.
        EXPECT_EQ(taken[i].first, (i * intervalMs + 299) / 300 * 300) << i;
    }
}

// The first shot at time zero adds one to the division: 60 / 5 + 1 is 13 and 120 / 30 + 1 is 5. An
// interval longer than the total leaves that first shot alone.
INSTANTIATE_TEST_SUITE_P(Tables, TimedCaptureTest,
    ::testing::Values(CaptureCase{"SixtySecondsEveryFive", 0, 0, 13},
        CaptureCase{"TwoMinutesEveryThirty", 1, 4, 5}, CaptureCase{"OneMinuteEveryTwo", 0, 8, 1},
        CaptureCase{"IndicesOutsideTheTablesReadAsTheFirst", 99, -1, 13}),
    [](const auto& info) { return std::string(info.param.name); });

// A name shorter than a dot and a three-letter extension must be cut to nothing, leaving number
// and extension. A start tick of 0 must not be taken for a run that was never started.
TEST(TimedCaptureTest, AShortBaseNameLosesAllItHasAndAStartAtTickZeroStillCaptures)
{
    EXPECT_EQ(TimedCaptureRun::ShotFileName(QStringLiteral(".jp"), 7, QStringLiteral("jpg")), "_00007.jpg");
    TimedCaptureRun run;
    run.Start(0, QStringLiteral("a.bmp"));
    EXPECT_TRUE(run.IsCapturing());
    EXPECT_TRUE(run.DueShot(0, 0, "", QStringLiteral("jpg")));
}

// --- student-pen cursors

class FakeCursor : public StudentCursorWindow {
public:
    explicit FakeCursor(int shape)
        : shape_(shape)
    {
    }
    // The shape selects the hot spot to subtract; each move is recorded, so a test can check both
    // the position and how often the window moved.
    int Shape() const override { return shape_; }
    std::atomic<int>& Placed() override { return placed; }
    void MoveTo(POINT topLeft) override { moves.push_back(topLeft); }

    std::atomic<int> placed{0};
    std::vector<POINT> moves;

private:
    int shape_;
};

TEST(StudentCursorTest, EachUnplacedWindowMovesOnceByItsShapesHotSpot)
{
    FakeCursor shapes[] = {FakeCursor(0), FakeCursor(1), FakeCursor(2), FakeCursor(3), FakeCursor(7)};
    // The null entry stands for a pen without a cursor window, which the timer has to pass over;
    // array entries beyond those listed are null as well.
    std::array<StudentCursorWindow*, kStudentPens> windows{
        &shapes[0], &shapes[1], &shapes[2], &shapes[3], &shapes[4], nullptr};
    std::array<POINT, kStudentPens> positions;
    positions.fill(POINT{100, 200});
    std::atomic<int> moved{0};

    StudentCursorTimerProc(windows, positions, moved);
    for (const FakeCursor& cursor : shapes)
        EXPECT_TRUE(cursor.moves.empty()) << "nothing moved before the panel timer said so";

    moved = 1;
    StudentCursorTimerProc(windows, positions, moved);
    // The timer takes the flag back, so another call without a new change would do nothing.
    EXPECT_EQ(moved, 0);
    // The offsets follow from the pen position 100, 200: shape 0 moves 5 left, shape 1 moves 32
    // up, shape 2 moves 18 both ways and shape 3 moves 13 both ways.
    EXPECT_THAT(shapes[0].moves, ElementsAre(POINT{95, 200}));
    EXPECT_THAT(shapes[1].moves, ElementsAre(POINT{100, 168}));
    EXPECT_THAT(shapes[2].moves, ElementsAre(POINT{82, 182}));
    EXPECT_THAT(shapes[3].moves, ElementsAre(POINT{87, 187}));
    EXPECT_TRUE(shapes[4].moves.empty()) << "an unknown shape is never moved";
    // The unknown shape is marked as placed too, though it was not moved, so it is not tried again
    // on each round.
    for (const FakeCursor& cursor : shapes)
        EXPECT_EQ(cursor.placed, 1);

    // Only the pen whose position changed (its placed flag cleared) moves again.
    positions[2] = POINT{10, 10};
    shapes[2].placed = 0;
    moved = 1;
    StudentCursorTimerProc(windows, positions, moved);
    // The new position less the 18 of shape 2 gives -8, so a cursor near the edge may lie partly
    // off the screen.
    EXPECT_THAT(shapes[2].moves, ElementsAre(POINT{82, 182}, POINT{-8, -8}));
    EXPECT_EQ(shapes[0].moves.size(), 1u);
}

// --- the panel timer on an idle board

// Each working tick after a first one: skipped while nothing changed; a change makes the next
// tick work, and the one after it is skipped again. Timers and paints change nothing.
TEST(IdleWatchTest, TheStepsAreSkippedOnlyWhileNothingChanged)
{
    QWidget panel;
    // Built without the panel, so what happens to the panel has to reach it through the
    // application's events.
    IdleWatch watch;
    struct Case {
        const char* what;
        bool works; // the tick after it
        std::function<void(bool& busy, uint64_t& state)> happen;
    };
    // Delivers the queued events now, so that they fall before the tick being tested.
    const auto settle = [] { QCoreApplication::processEvents(); };
    const Case cases[] = {
        {"nothing", false, [](bool&, uint64_t&) {}},
        {"a timer's tick", false,
            [&](bool&, uint64_t&) {
                QTimer timer;
                timer.start(0);
                settle();
            }},
        {"a repaint", false,
            [&](bool&, uint64_t&) {
                panel.update();
                settle();
            }},
        {"a key press", true,
            [&](bool&, uint64_t&) {
                // Sent directly and handled inside the call, so no settling is needed.
                QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
                QCoreApplication::sendEvent(&panel, &key);
            }},
        {"a posted message", true,
            [&](bool&, uint64_t&) {
                // The event queue takes ownership of a posted event, hence the new without a
                // delete.
                QCoreApplication::postEvent(&panel, new QEvent(QEvent::Type(QEvent::User + 7)));
                settle();
            }},
        {"a call from another thread", true,
            [&](bool&, uint64_t&) {
                // The queued call is posted to the panel's thread. Joining first makes sure it is
                // in the queue before settle delivers it.
                std::thread([&] {
                    QMetaObject::invokeMethod(
                        &panel, [] {}, Qt::QueuedConnection);
                }).join();
                settle();
            }},
        {"a change of the program's state", true, [](bool&, uint64_t& state) { ++state; }},
        {"a recording that runs", true, [](bool& busy, uint64_t&) { busy = true; }},
    };
    bool busy = false;
    uint64_t state = 1;
    // What the binary's earlier tests left queued arrives before the first tick.
    for (int i = 0; i < 20; ++i) {
        settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The first tick has no earlier state to compare with, so it works even though nothing is
    // recording.
    EXPECT_TRUE(watch.MustWork(busy, state)) << "the first tick works";
    long skipped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.happen(busy, state);
        EXPECT_EQ(watch.MustWork(busy, state), c.works);
        skipped += c.works ? 0 : 1;
        EXPECT_EQ(watch.SkippedTicks(), skipped);
        // Cleared before the second tick. After the recording case that tick must still work,
        // because the end of a recording is itself a change.
        busy = false;
        EXPECT_EQ(watch.MustWork(busy, state), c.what == std::string("a recording that runs"))
            << "the tick after";
        // Taken over from the watch, since the second tick is skipped in all cases but the
        // recording one.
        skipped = watch.SkippedTicks();
    }
    // The three quiet cases skip both ticks, the next four skip one and the recording skips none:
    // 6 + 4 makes 10, above the 8 cases.
    EXPECT_GE(watch.SkippedTicks(), long(std::size(cases)));
}

// --- periodic timer

TEST(PeriodicTimerTest, RoundsComeEveryPeriodEvenWhenOneRunsLong)
{
    // Time moves only by the clock's own waiting and the advances below, so the rounds are exact.
    hid::FakeClock clock;
    std::vector<DWORD> rounds;
    // Lets the callback reach the timer it belongs to; it is filled in after construction and
    // before Run, so no round finds it null.
    PeriodicTimer* self = nullptr;
    PeriodicTimer timer(clock, 80, [&] {
        rounds.push_back(clock.Now());
        if (rounds.size() == 2)
            clock.Advance(30); // a slow round
        if (rounds.size() == 3)
            clock.Advance(200); // one that overran the next two
        if (rounds.size() == 6)
            self->RequestStop();
    });
    self = &timer;
    timer.Run();
    // The due times stay on multiples of 80. The slow round ends at 190 and the next still comes
    // at 240; that one runs until 440, so the rounds due at 320 and 400 both follow at once, and
    // the next is back on time at 480.
    EXPECT_THAT(rounds, ElementsAre(80u, 160u, 240u, 440u, 440u, 480u));
}

TEST(PeriodicTimerTest, AStartedTimerStopsWithinItsLimit)
{
    hid::SystemClock clock;
    // Atomic because the started timer counts on its own thread while the test reads; the real
    // clock is used here, so only the number of rounds is checked and not their times.
    std::atomic<int> rounds{0};
    PeriodicTimer timer(clock, 5, [&] { ++rounds; });
    timer.Start();
    ASSERT_TRUE(eventually([&] { return rounds >= 2; }));
    EXPECT_TRUE(timer.Stop(10000));
}

} // namespace
