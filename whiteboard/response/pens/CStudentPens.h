#pragma once
// Student pens as pointers that draw on the board: a pen is switched between answer mode and
// mouse mode through the receiver one pen at a time (resent at the first 300 ms tick, given up
// at the second), its pointer speed is set (sent three times 300 ms apart unless the pen
// answers), and each motion report of a pen on a slot moves its cursor within its view and
// drives the slot's tools there. Works on the voting engine's pen records. UI thread.

#include "platform/paint/PointF.h"
#include "whiteboard/response/pens/StudentPanelState.h"
#include "whiteboard/response/vote/TimerHost.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

class CVoteTool;
class StudentPenHost;
class StudentPenReceiver;
struct PenReport;

// The network eraser's path text for a student's eraser of that size (0 small, 1 large).
std::string StudentEraserText(paint::PointF from, paint::PointF to, int eraserSize);

class CStudentPens {
public:
    static constexpr DWORD kSwitchMs = 300;
    static constexpr DWORD kSpeedMs = 300;
    static constexpr POINT kStartPosition{100, 100};
    enum Mode { kGive = 1, kTakeBack = 2 };

    CStudentPens(CVoteTool& votes, StudentPenReceiver& receiver, TimerHost& timers, StudentPenHost& host);

    // The records from the switch cursor on whose mouse state is 1 or 2.
    void EnablePenMouse(int mode);
    void OnMouseModeReport(const PenReport& report);
    void OnMouseSwitchTimer();
    void FinishMouseSwitch(int mode, int pen, int speed);
    void EnableStudentMouse(int pen);
    // Level 1, 2 or 3: speed 3, 10 or 14.
    void SetStudentMouseSpeed(int pen, int level);
    void OnSpeedTimer();
    void DrawWithStudentPen(const PenReport& report);

    // The pens just handed to their slots (already holding them), a pen given back before
    // among them, and any held pen not yet switched, are switched one after the other.
    void GivePens(const std::vector<int>& handed);
    // The pen of a slot is switched back to answer mode.
    void TakeBack(int pen);

    // The slots whose pen left the receiver's table are freed at once, panel and cursor hidden;
    // the frames and panes they were bound to.
    std::vector<std::pair<CMainFrame*, int>> FreeOrphanedSlots();

    // The slot holding the pen, -1 for none.
    int SlotOfPen(int pen);
    // Whether any slot holds a pen.
    bool AnyPen();
    POINT Position(int k) const { return m_positions[size_t(k)]; }
    void SetPosition(int k, POINT position) { m_positions[size_t(k)] = position; }

    int m_nCursor = 0;
    int m_nRequestedMode = 0;
    int m_nIndividualPen = -1;

private:
    enum TimerKind { kSwitchTimer = 2, kSpeedTimer = 4 };
    void SendSwitch(int recordIndex, int mode);
    void NextPen();

    CVoteTool& m_votes;
    StudentPenReceiver& m_receiver;
    TimerHost& m_timers;
    StudentPenHost& m_host;
    int m_nSpeedInProgress = 0;
    int m_nTicks = 0;
    BYTE m_speed = 10;
    std::array<POINT, kStudentSlots> m_positions;
    std::array<paint::PointF, kStudentSlots> m_lastEraser{};
};
