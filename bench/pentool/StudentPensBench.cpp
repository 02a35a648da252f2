// Six student pens drawing at once at 1920 x 1080: from a pen's motion report reaching the
// student-pen engine to the repainted pixels of its new segment, per report (median and 99th
// percentile), the six pens' reports taken in turn as the receiver sends them, on a page of 0
// and of 10,000 strokes, next to the bare cost in the same run: the same segment drawn with
// QPainter into the view's back buffer and presented by a plain widget. Goal: the single pen's
// bounds, 1.5 times the bare cost at the median and 3 times at the 99th percentile.

#include "bench/pentool/PenBench.h"
#include "platform/hid/FakeClock.h"
#include "whiteboard/response/pens/CStudentPens.h"
#include "whiteboard/response/pens/StudentPenHost.h"
#include "whiteboard/response/pens/StudentPenReceiver.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/response/vote/tests/VoteFakes.h"
#include "whiteboard/view/tools/CPenTool.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {

using namespace penbench;
constexpr int Pens = 6;
// Each pen lifts its tip and starts a new stroke after this many reports, outside the measurement.
constexpr int ReportsPerStroke = 150;

class SilentReceiver : public StudentPenReceiver {
public:
    void EnableDisableMouse(BYTE, BYTE, BYTE) override { }
    void SetMouseSpeed(BYTE, BYTE) override { }
};

// The board of the benchmark as the engine sees it: six slots on the one view, each with its
// freehand pen; no sharing, panel or cursor windows.
class BoardPenHost : public StudentPenHost {
public:
    BoardPenHost(CQuorNoteView& view, ToolHost& tools)
        : view_(view)
    {
        for (int k = 0; k < Pens; ++k) {
            states_[size_t(k)].number = k + 1;
            states_[size_t(k)].penId = k + 1;
            states_[size_t(k)].frame = frame();
            states_[size_t(k)].paneIndex = 0;
            pens_[size_t(k)] = std::make_unique<CMultiInputPenTool>(tools);
            pens_[size_t(k)]->penNumber = k;
        }
    }
    StudentPanelState& Slot(int k) override { return states_[size_t(k)]; }
    void ShowStudent(int, POINT) override { }
    void HideStudent(int) override { }
    void ShowSpeed(int) override { }
    void SelectorPenChanged(int, bool) override { }
    bool HasMainWindow() override { return true; }
    CMainFrame* MainFrame() override { return frame(); }
    bool SingleFrameState() override { return true; }
    bool FrameOpen(CMainFrame* f) override { return f == frame(); }
    bool SelectorRecycling() override { return false; }
    CQuorNoteView* PaneView(CMainFrame*, int) override { return &view_; }
    RECT ViewScreenRect(CQuorNoteView*) override
    {
        const POINT origin = view_.ClientToScreen(POINT{0, 0});
        return RECT{origin.x, origin.y, origin.x + Width, origin.y + Height};
    }
    POINT ScreenToClient(CQuorNoteView*, POINT screen) override { return view_.ScreenToClient(screen); }
    POINT ClientToCanvas(CQuorNoteView*, POINT client) override
    {
        view_.ClientToCanvas(client);
        return client;
    }
    Sharing SharingOf(CQuorNoteView*) override { return Sharing::None; }
    void SendEraser(CQuorNoteView*, const std::string&) override { }
    void ShareGraphic(CQuorNoteView*, Graphic*) override { }
    CTool* StudentTool(SlotTool, int) override { return nullptr; }
    CTool* FreehandTool(CQuorNoteView*, int k) override { return pens_[size_t(k)].get(); }
    Graphic* DrawnGraphic(CTool* tool) override { return static_cast<CMultiInputPenTool*>(tool)->stroke; }
    void MoveCursor(int, POINT) override { }
    bool HitStudentPanel(int, bool, POINT) override { return false; }
    void SetPenButtons(bool, bool) override { }

private:
    static CMainFrame* frame() { return reinterpret_cast<CMainFrame*>(&frameTag_); }
    static inline int frameTag_ = 0;
    CQuorNoteView& view_;
    std::array<StudentPanelState, Pens> states_;
    std::array<std::unique_ptr<CMultiInputPenTool>, Pens> pens_;
};

PenReport Motion(int pen, int dx, int dy, BYTE buttons)
{
    PenReport report;
    report.kind = ReceiverEventKind::PenMotion;
    report.pen = BYTE(pen);
    report.dx = static_cast<signed char>(dx);
    report.dy = static_cast<signed char>(dy);
    report.buttons = buttons;
    return report;
}

void BM_StudentPensReportToScreen(benchmark::State& state)
{
    Board board(int(state.range(0)));
    CountingHost& host = board.host;
    auto paintPending = [&](int before) { PumpUntil([&] { return host.paints > before; }); };

    hid::FakeClock clock;
    votefakes::ManualTimerHost timers;
    votefakes::RecordingReceiver voteReceiver;
    votefakes::RecordingHost voteHost;
    CVoteTool votes(voteReceiver, clock, timers, voteHost);
    PenTable table;
    table.entryCount = Pens;
    for (int k = 0; k < Pens; ++k)
        table.ids[size_t(k)] = BYTE(k + 1);
    votes.SetPenTable(table);
    SilentReceiver receiver;
    BoardPenHost pensHost(*board.view, board.tools);
    CStudentPens pens(votes, receiver, timers, pensHost);

    // Pen k writes along its own row of the page.
    const POINT origin = board.view->ClientToScreen(POINT{0, 0});
    const auto start = [&](int k) {
        pens.SetPosition(k, POINT{origin.x + 300, origin.y + 150 + 140 * k});
        // A press alone draws nothing yet: the repaint comes with the first move.
        pens.DrawWithStudentPen(Motion(k + 1, 0, 0, 1));
        QCoreApplication::processEvents();
    };
    for (int k = 0; k < Pens; ++k)
        start(k);
    std::vector<double> viewUs, bareUs;
    QPointF bareAt(300, 1000);
    int reports = 0;
    for (auto _ : state) {
        const int k = reports % Pens;
        const int turn = reports / Pens;
        const int dy = (turn / 25) % 2 ? -1 : 1;
        const int before = host.paints;
        const auto begin = Clock::now();
        pens.DrawWithStudentPen(Motion(k + 1, 4, dy, 1));
        paintPending(before);
        viewUs.push_back(Us(begin));

        // The bare segment keeps to a row of its own below the pens'.
        const QPointF bareNext(bareAt.x() + 4, bareAt.y() + ((reports / 25) % 2 ? -1.0 : 1.0));
        bareUs.push_back(board.BareSegment(bareAt, bareNext));
        bareAt = bareNext.x() > 1700 ? QPointF(300, 1000) : bareNext;

        if (++reports % (Pens * ReportsPerStroke) == 0) {
            state.PauseTiming();
            for (int pen = 0; pen < Pens; ++pen) {
                pens.DrawWithStudentPen(Motion(pen + 1, 0, 0, 0));
                start(pen);
            }
            state.ResumeTiming();
        }
    }
    for (int pen = 0; pen < Pens; ++pen)
        pens.DrawWithStudentPen(Motion(pen + 1, 0, 0, 0));
    ReportLatency(state, viewUs, bareUs);
}
BENCHMARK(BM_StudentPensReportToScreen)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(1800);

} // namespace
