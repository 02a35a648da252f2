#pragma once
// The six student pens' panels and cursors in the running board, with the engine that turns
// the pens' reports into their strokes: made hidden at start and registered with the floating
// panels; a pen handed to a free panel is switched to mouse mode and draws on the pane the
// panel is bound to, until its panel is closed.

#include "whiteboard/response/pens/CMultiInputPanel.h"
#include "whiteboard/response/pens/CMultiInputSelector.h"
#include "whiteboard/response/pens/CStudentPens.h"
#include "whiteboard/response/pens/StudentPenHost.h"
#include "whiteboard/response/pens/StudentPenReceiver.h"
#include "whiteboard/view/tools/ToolHost.h"

#include <array>
#include <memory>
#include <vector>

class CMainFrame;
class CQuorNoteApp;
class CStudentCursor;
class QtTimerHost;

// A pane of a frame by its column and row, as the panels keep it.
int StudentPaneIndex(int column, int row);

class StudentPenPanels : public StudentPenHost,
                         public MultiInputPanelHost,
                         public MultiInputSelectorHost,
                         public StudentPenReceiver {
public:
    explicit StudentPenPanels(CQuorNoteApp& app);
    ~StudentPenPanels() override;

    // The panels and cursors, hidden, in the shell's lists.
    void Create();
    CStudentPens& Engine() { return *m_pEngine; }
    CMultiInputPanel* Panel(int k) const { return m_panels[size_t(k)].get(); }
    CStudentCursor* Cursor(int k) const { return m_cursors[size_t(k)].get(); }
    // What the student's freehand and eraser tools take of the panel holding slot pen.
    StudentPenStyle StyleOf(int pen) const;
    // Whether a student is in the middle of a stroke, a rub or a move.
    bool StudentDrawing() const;
    // A student pen's tail button: its panel switches between the eraser and its colour.
    void TailButton(BYTE pen);
    // The pen's status changed: its panel's box shows it.
    void PenChanged(int pen);
    // The pens go to free panels bound to the frame's pane, and are switched to mouse mode one
    // after the other; the pens that found a panel.
    std::vector<int> GivePens(const std::vector<int>& pens, CMainFrame* frame, int pane);
    // The panels bound to the pane are stacked at its left edge, their cursors with them.
    void DockPanels(CMainFrame* frame, int pane);
    std::pair<bool, bool> PenButtons() const { return m_penButtons; }
    // The tool bar's several student pens: the selector shows the receiver's pens, centred on
    // the screen, or comes to the top; false without a receiver.
    bool OpenSelector();
    CMultiInputSelector* Selector() const { return m_pSelector.get(); }

    // The selector's pens dropped on a view: they go to free panels on the view's pane; false
    // when the view is no pane of an open frame or no panel is free.
    bool DropSelectedPens(CQuorNoteView* view);

    // MultiInputSelectorHost
    Handed GivePensToCurrentPane(const std::vector<int>& pens) override;
    bool PenOnPanel(int pen) override;
    void ShowWarning(const QString& text) override;
    void ResetStudentTools() override;
    void RereadPenTable() override;
    void FreeOrphanedPanels() override;
    bool BindPen(BYTE pen) override;
    bool ReceiverPresent() override;
    int ReceiverVersion() override;
    std::vector<int> BoundPanels(CMainFrame* frame) override;
    void RecyclePanel(int k) override;
    CManagementDB* Classes() override;
    bool EnglishInterface() override;
    std::optional<RECT> MainWindowRect() override;
    bool HasQuestionPage() override;
    void LockAllQuestionPages() override;
    // The receiver opened or went: Bind follows it, and a lost receiver takes every pen back.
    void ReceiverChanged(bool open);
    // The receiver's pen table was read again: the selector's grid and scroll bar follow.
    void PenTableChanged();
    // At exit, when no timer ticks and no pen's answer is awaited: every pen on a panel is
    // sent back to answer mode at once, in panel order, and its panel and cursor go.
    void RecycleAllAtExit();
    // Whether the student pens draw: some pen holds a panel and the selector is not paused.
    bool PensDraw();

    // StudentPenHost
    StudentPanelState& Slot(int k) override;
    void ShowStudent(int k, POINT position) override;
    void HideStudent(int k) override;
    void ShowSpeed(int k) override;
    void SelectorPenChanged(int pen, bool assigned) override;
    bool HasMainWindow() override;
    CMainFrame* MainFrame() override;
    bool SingleFrameState() override;
    bool FrameOpen(CMainFrame* frame) override;
    bool SelectorRecycling() override;
    CQuorNoteView* PaneView(CMainFrame* frame, int pane) override;
    RECT ViewScreenRect(CQuorNoteView* view) override;
    POINT ScreenToClient(CQuorNoteView* view, POINT screen) override;
    POINT ClientToCanvas(CQuorNoteView* view, POINT client) override;
    Sharing SharingOf(CQuorNoteView* view) override;
    void SendEraser(CQuorNoteView* view, const std::string& path) override;
    void ShareGraphic(CQuorNoteView* view, Graphic* graphic) override;
    CTool* StudentTool(SlotTool which, int k) override;
    CTool* FreehandTool(CQuorNoteView* view, int k) override;
    Graphic* DrawnGraphic(CTool* freehand) override;
    void MoveCursor(int k, POINT screen) override;
    bool HitStudentPanel(int k, bool release, POINT screen) override;
    void SetPenButtons(bool first, bool second) override;

    // MultiInputPanelHost
    void EndStudentStroke(int number) override;
    void SetStudentMouseSpeed(int pen, int level) override;
    bool GiveBack(int pen) override;
    void PanelBound(CMultiInputPanel& panel) override;
    void PanelReleased(CMultiInputPanel& panel, CMainFrame* frame, int pane, int pen) override;
    const PenRecord* RecordOf(int pen) override;

    // StudentPenReceiver: the commands run on the receiver's thread, in order.
    void EnableDisableMouse(BYTE pen, BYTE action, BYTE slot) override;
    void SetMouseSpeed(BYTE pen, BYTE speed) override;

private:
    int IndexOf(const CMultiInputPanel& panel) const;
    void FollowSlot(int k);

    CQuorNoteApp& m_app;
    std::array<std::unique_ptr<CMultiInputPanel>, kStudentSlots> m_panels;
    std::array<std::unique_ptr<CStudentCursor>, kStudentSlots> m_cursors;
    std::unique_ptr<QtTimerHost> m_pTimers;
    std::unique_ptr<QtTimerHost> m_pSelectorTimers;
    std::unique_ptr<CStudentPens> m_pEngine;
    std::unique_ptr<CMultiInputSelector> m_pSelector;
    std::pair<bool, bool> m_penButtons{};
};
