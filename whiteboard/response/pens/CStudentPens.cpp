/*
 * Gives pens to students as drawing pointers and takes them back. GivePens and TakeBack mark pen
 * records and start EnablePenMouse, which sends one command; the answer or the timer then finishes
 * that record and NextPen moves on. Setting a speed borrows the same m_nCursor and tick count, and
 * m_nSpeedInProgress tells which request an answer belongs to. DrawWithStudentPen turns a report
 * into a cursor move and then a press, move or release on one tool.
 */
#include "whiteboard/response/pens/CStudentPens.h"

#include "whiteboard/response/pens/StudentPenHost.h"
#include "whiteboard/response/pens/StudentPenReceiver.h"
#include "whiteboard/response/receiver/PenReport.h"
#include "whiteboard/response/vote/CVoteTool.h"
#include "whiteboard/view/tools/CTool.h"
#include "whiteboard/view/view/EraserCommandText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr BYTE kTipBit = 0x01;
constexpr BYTE kFirstSideBit = 0x02;
constexpr BYTE kSecondSideBit = 0x04;
constexpr float kSmallEraser = 30;
constexpr float kLargeEraser = 50;
// Eraser moves shorter than this in both directions are not sent (canvas units).
constexpr float kEraserStep = 10;

} // namespace

std::string StudentEraserText(paint::PointF from, paint::PointF to, int eraserSize)
{
    // Size 1 gives a width of 50 * 0.8 = 40, any other size 30 * 0.8 = 24.
    const float width = eraserSize == 1 ? kLargeEraser : kSmallEraser;
    return EraserCommandText(from, to, width * 0.8f);
}

CStudentPens::CStudentPens(
    CVoteTool& votes, StudentPenReceiver& receiver, TimerHost& timers, StudentPenHost& host)
    : m_votes(votes)
    , m_receiver(receiver)
    , m_timers(timers)
    , m_host(host)
{
    m_positions.fill(kStartPosition);
}

int CStudentPens::SlotOfPen(int pen)
{
    // Free slots hold -1, so asking for pen -1 would return the first free slot: pass a real pen
    // id.
    for (int k = 0; k < kStudentSlots; ++k)
        if (m_host.Slot(k).penId == pen)
            return k;
    return -1;
}

bool CStudentPens::AnyPen()
{
    for (int k = 0; k < kStudentSlots; ++k)
        if (m_host.Slot(k).penId != -1)
            return true;
    return false;
}

void CStudentPens::SendSwitch(int recordIndex, int mode)
{
    // Taking back needs no slot. Giving sends the slot counted from 1, slot 0 as 1, and sends
    // nothing for a pen on no slot.
    const BYTE pen = m_votes.Record(recordIndex).penId;
    if (mode == kTakeBack) {
        m_receiver.EnableDisableMouse(pen, kTakeBack, 1);
        return;
    }
    if (const int k = SlotOfPen(pen); k >= 0)
        m_receiver.EnableDisableMouse(pen, BYTE(mode), BYTE(k + 1));
}

void CStudentPens::EnablePenMouse(int mode)
{
    m_nSpeedInProgress = 0;
    if (mode != kGive && mode != kTakeBack)
        return;
    // The search only runs forward, so a caller that wants earlier records looked at sets
    // m_nCursor back first. State 1 or 2 marks a switch still to do; ending on PenCount() means
    // none is left.
    while (m_nCursor < m_votes.PenCount()) {
        const BYTE state = m_votes.Record(m_nCursor).mouseState;
        if (state == 1 || state == 2)
            break;
        ++m_nCursor;
    }
    if (m_nCursor >= m_votes.PenCount()) {
        m_timers.KillTimer({0, kSwitchTimer});
        return;
    }
    SendSwitch(m_nCursor, mode);
    m_nTicks = 0;
    m_timers.SetTimer({0, kSwitchTimer}, kSwitchMs, [this] { OnMouseSwitchTimer(); });
}

void CStudentPens::OnMouseSwitchTimer()
{
    ++m_nTicks;
    const bool done = m_nCursor >= m_votes.PenCount();
    // The command goes out at 0 ms and again at 300 ms; the tick at 600 ms gives the pen up.
    if (done || m_nTicks >= 2) {
        m_timers.KillTimer({0, kSwitchTimer});
        if (done)
            return;
        // A pen that never answered counts as switched, and the next one is processed.
        FinishMouseSwitch(m_nRequestedMode, m_votes.Record(m_nCursor).penId, 2);
        NextPen();
        return;
    }
    SendSwitch(m_nCursor, m_nRequestedMode);
}

void CStudentPens::NextPen()
{
    ++m_nCursor;
    m_timers.KillTimer({0, kSwitchTimer});
    if (m_nCursor >= m_votes.PenCount())
        return;
    EnablePenMouse(m_nRequestedMode);
}

void CStudentPens::OnMouseModeReport(const PenReport& report)
{
    const int pen = report.pen;
    // A pen switched by EnableStudentMouse is outside the walk, so its answer is used up here and
    // m_nCursor stays.
    if (pen == m_nIndividualPen) {
        m_nIndividualPen = -1;
        return;
    }
    if (m_nCursor >= m_votes.PenCount() || m_votes.Record(m_nCursor).penId != pen)
        return;
    if (m_nSpeedInProgress == 0) {
        m_votes.Record(m_nCursor).mouseState = report.mouseMode != 0 ? 3 : 4;
        FinishMouseSwitch(m_nRequestedMode, pen, report.mouseSpeed);
    } else {
        if (const int k = SlotOfPen(pen); k >= 0) {
            m_host.Slot(k).rawSpeed = int8_t(report.mouseSpeed);
            m_host.ShowSpeed(k);
        }
        m_timers.KillTimer({0, kSpeedTimer});
    }
    NextPen();
}

void CStudentPens::FinishMouseSwitch(int mode, int pen, int speed)
{
    if (m_nCursor >= m_votes.PenCount())
        return;
    PenRecord& record = m_votes.Record(m_nCursor);
    if (record.penId != pen)
        return;
    // Looked up before the branches, because taking back clears the slot's penId and the pen could
    // not be found afterwards.
    const int k = SlotOfPen(pen);
    if (mode == kGive) {
        record.mouseState = 3;
        if (k >= 0) {
            record.flags = 0;
            m_host.Slot(k).rawSpeed = int8_t(speed);
            m_host.ShowStudent(k, m_positions[size_t(k)]);
        }
        m_host.SelectorPenChanged(pen, true);
    } else if (mode == kTakeBack) {
        record.mouseState = 3;
        if (k >= 0) {
            m_host.HideStudent(k);
            StudentPanelState& slot = m_host.Slot(k);
            slot.penId = -1;
            slot.frame = nullptr;
            slot.paneIndex = -1;
        }
        m_host.SelectorPenChanged(pen, false);
    }
}

void CStudentPens::EnableStudentMouse(int pen)
{
    const int k = SlotOfPen(pen);
    if (k < 0)
        return;
    const int index = m_votes.FindPenIndex(pen);
    if (index < m_votes.PenCount())
        m_votes.Record(index).flags = 1;
    // Set before the command, so that the pen's answer is matched to this request. No timer
    // starts: the command is sent once.
    m_nIndividualPen = pen;
    m_receiver.EnableDisableMouse(BYTE(pen), kGive, BYTE(k + 1));
}

void CStudentPens::SetStudentMouseSpeed(int pen, int level)
{
    // An unknown pen puts m_nCursor at PenCount(): the command still goes out once and the first
    // tick ends the timer. A level outside 1 to 3 sends the speed used last, 10 at the start.
    m_nCursor = m_votes.FindPenIndex(pen);
    if (level == 1)
        m_speed = 3;
    else if (level == 2)
        m_speed = 10;
    else if (level == 3)
        m_speed = 14;
    m_nSpeedInProgress = m_speed;
    m_receiver.SetMouseSpeed(BYTE(pen), m_speed);
    m_nTicks = 0;
    m_timers.SetTimer({0, kSpeedTimer}, kSpeedMs, [this] { OnSpeedTimer(); });
}

void CStudentPens::OnSpeedTimer()
{
    ++m_nTicks;
    // Ticks 1 and 2 send again, at 300 and 600 ms; tick 3 stops.
    if (m_nTicks > 2 || m_nCursor >= m_votes.PenCount()) {
        m_timers.KillTimer({0, kSpeedTimer});
        return;
    }
    m_receiver.SetMouseSpeed(m_votes.Record(m_nCursor).penId, m_speed);
}

void CStudentPens::GivePens(const std::vector<int>& handed)
{
    for (int k = 0; k < kStudentSlots; ++k) {
        const int pen = m_host.Slot(k).penId;
        const int index = pen == -1 ? m_votes.PenCount() : m_votes.FindPenIndex(pen);
        // State 3 is the same after giving and after taking back, so the handed list tells them
        // apart: pen 5 in state 3 is switched again if just handed over, and left alone if it was
        // already drawing.
        if (index < m_votes.PenCount()
            && (m_votes.Record(index).mouseState != 3
                || std::find(handed.begin(), handed.end(), pen) != handed.end()))
            m_votes.Record(index).mouseState = 1;
    }
    m_nCursor = 0;
    m_nRequestedMode = kGive;
    EnablePenMouse(kGive);
}

void CStudentPens::TakeBack(int pen)
{
    const int index = m_votes.FindPenIndex(pen);
    if (index >= m_votes.PenCount())
        return;
    m_votes.Record(index).mouseState = 2;
    m_nCursor = index;
    m_nRequestedMode = kTakeBack;
    EnablePenMouse(kTakeBack);
}

std::vector<std::pair<CMainFrame*, int>> CStudentPens::FreeOrphanedSlots()
{
    std::vector<std::pair<CMainFrame*, int>> freed;
    for (int k = 0; k < kStudentSlots; ++k) {
        StudentPanelState& slot = m_host.Slot(k);
        if (slot.penId == -1 || m_votes.FindPenIndex(slot.penId) < m_votes.PenCount())
            continue;
        freed.emplace_back(slot.frame, slot.paneIndex);
        slot.penId = -1;
        slot.frame = nullptr;
        slot.paneIndex = -1;
        m_host.HideStudent(k);
    }
    return freed;
}

void CStudentPens::DrawWithStudentPen(const PenReport& report)
{
    if (!m_host.HasMainWindow())
        return;
    const int pen = report.pen;
    const int k = SlotOfPen(pen);
    if (k < 0)
        return;
    StudentPanelState& slot = m_host.Slot(k);
    if (!slot.frame || slot.paneIndex < 0)
        return;
    if (m_host.SingleFrameState() && slot.frame != m_host.MainFrame())
        return;
    // Ahead of the checks below, so a pen's reports restart its watchdog even while its view takes
    // no strokes.
    m_votes.RestartPenWatchdog(pen);
    if (!m_host.FrameOpen(slot.frame) || m_host.SelectorRecycling())
        return;
    CQuorNoteView* view = m_host.PaneView(slot.frame, slot.paneIndex);
    if (!view)
        return;

    // The cursor stays within the view; it follows every move, a straight one too.
    const RECT area = m_host.ViewScreenRect(view);
    POINT& position = m_positions[size_t(k)];
    // Motion past the edge is lost: at 490 with a right edge of 500, dx 20 gives 500 and a
    // following dx -5 gives 495. The inner max keeps the upper bound from falling below the lower
    // one, as std::clamp requires.
    position.x = std::clamp<LONG>(position.x + report.dx, area.left, std::max(area.left, area.right));
    position.y = std::clamp<LONG>(position.y + report.dy, area.top, std::max(area.top, area.bottom));
    if (report.dx != 0 || report.dy != 0)
        m_host.MoveCursor(k, position);
    POINT client = m_host.ScreenToClient(view, position);
    client.x = int16_t(client.x);
    client.y = int16_t(client.y);

    const StudentPenHost::Sharing sharing = m_host.SharingOf(view);
    if (sharing == StudentPenHost::Sharing::ReadOnly && !slot.selectPressed)
        return;
    const bool shared = sharing != StudentPenHost::Sharing::None;

    CTool* handles = m_host.StudentTool(StudentPenHost::SlotTool::Handles, k);
    CTool* select = m_host.StudentTool(StudentPenHost::SlotTool::Select, k);
    CTool* tool = nullptr;
    Graphic* drawn = nullptr;
    bool freehand = false;
    // A handle drag in progress keeps the pen until it ends, whichever panel button is pressed
    // meanwhile.
    if (handles && handles->state != ToolIdle) {
        tool = handles;
    } else if (slot.selectPressed) {
        tool = select;
    } else if (slot.eraserPressed) {
        tool = m_host.StudentTool(StudentPenHost::SlotTool::Eraser, k);
    } else {
        tool = m_host.FreehandTool(view, k);
        drawn = tool ? m_host.DrawnGraphic(tool) : nullptr;
        freehand = true;
    }
    m_host.SetPenButtons((report.buttons & kFirstSideBit) != 0, (report.buttons & kSecondSideBit) != 0);
    if (!tool)
        return;

    // On a shared page the eraser's path is sent as text and the tool's mouse methods are not
    // called; only its state is used, to tell a stroke's start from its middle and end.
    const bool sharedEraser = shared && slot.eraserPressed && !freehand && tool != handles && tool != select;
    // The tool's state stands in for the previous tip state: tip down on an idle tool is a press,
    // tip down on a busy one a move, tip up on a busy one a release.
    if (report.buttons & kTipBit) {
        if (tool->state == ToolIdle) {
            if (m_host.HitStudentPanel(k, false, position)) {
                slot.pressFlag = 1;
                return;
            }
            if (tool == select && handles && handles->OnLButtonDown(view, 0, client.x, client.y) != 0)
                return;
            if (sharedEraser) {
                const POINT c = m_host.ClientToCanvas(view, client);
                const paint::PointF at(float(c.x), float(c.y));
                // The first piece runs one unit down onto the point, so a tap has length too: a
                // press at (200, 100) sends (200, 99) to (200, 100).
                m_lastEraser[size_t(k)] = at;
                m_host.SendEraser(
                    view, StudentEraserText(paint::PointF(at.X, at.Y - 1), at, slot.eraserSize));
                tool->state = ToolErasing;
                return;
            }
            tool->OnLButtonDown(view, 0, client.x, client.y);
            return;
        }
        if (sharedEraser) {
            const POINT c = m_host.ClientToCanvas(view, client);
            const paint::PointF at(float(c.x), float(c.y));
            paint::PointF& last = m_lastEraser[size_t(k)];
            // The last point moves only when a piece is sent, so slow steps add up: from (200,
            // 100), (209, 109) is held back and (210, 109) goes out as one piece.
            if (std::fabs(at.X - last.X) < kEraserStep && std::fabs(at.Y - last.Y) < kEraserStep)
                return;
            m_host.SendEraser(view, StudentEraserText(last, at, slot.eraserSize));
            last = at;
            return;
        }
        tool->OnMouseMove(view, client.x, client.y);
        return;
    }
    if (tool->state == ToolIdle) {
        if (slot.pressFlag) {
            slot.pressFlag = 0;
            m_host.HitStudentPanel(k, true, position);
        }
        return;
    }
    if (sharedEraser) {
        // The page's owner did the erasing: nothing was started here.
        tool->state = ToolIdle;
        return;
    }
    // The tool finishes the graphic before it is shared, which is why its pointer was fetched
    // before this call.
    tool->OnLButtonUp(view, client.x, client.y);
    if (shared && freehand && drawn)
        m_host.ShareGraphic(view, drawn);
}
