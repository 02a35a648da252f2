#pragma once
// The multi-pen selector: every pen bound to the receiver as a numbered cell (online, offline
// or drawing on a panel), four a row and three rows high, scrolled by rows past twelve pens; a
// press selects a cell (Ctrl adds or, on a selected one, removes), and a double click hands the
// selected pens to free student panels on the main frame's current pane, a drag onto a pane to
// that pane's. Bind asks the receiver for a new pen, Pause/Activate stops and resumes every
// student pen, Recycle All Pens takes every pen back one panel a tick, the class combo names
// the students, and Minimize folds the window to a strip.

#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/combos/CComboboxEx.h"
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"

#include <QImage>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class CMainFrame;
class CManagementDB;
class CVoteTool;

// What the selector asks of the program. UI thread.
class MultiInputSelectorHost {
public:
    enum class Handed { Given, NoView, NoFreePanel, Recycling };
    virtual ~MultiInputSelectorHost() = default;
    // The pens go to free panels on the main frame's current pane and are switched one after
    // the other.
    virtual Handed GivePensToCurrentPane(const std::vector<int>& pens) = 0;
    // Whether the pen draws on a student panel.
    virtual bool PenOnPanel(int pen) = 0;
    virtual void ShowWarning(const QString& text) = 0;
    // Pause: every student's stroke in progress ends.
    virtual void ResetStudentTools() = 0;
    // Another program changed the pens (475): the receiver's table is read again.
    virtual void RereadPenTable() = 0;
    // The panels whose pens left the table are freed.
    virtual void FreeOrphanedPanels() = 0;
    // The receiver's binding request for a new pen number: false when it refused.
    virtual bool BindPen(BYTE pen) = 0;
    virtual bool ReceiverPresent() = 0;
    // The receiver's product version: a pen of the second model takes longer to give back.
    virtual int ReceiverVersion() = 0;
    // The student panels (0 to 5, in order) bound to a pane of frame, of any frame when null.
    virtual std::vector<int> BoundPanels(CMainFrame* frame) = 0;
    // Panel k gives its pen back, when it is still bound to a pane.
    virtual void RecyclePanel(int k) = 0;
    // Null while no class database is open.
    virtual CManagementDB* Classes() = 0;
    // Whether the interface speaks one of the English languages.
    virtual bool EnglishInterface() = 0;
    // The main window's screen rectangle, none without one.
    virtual std::optional<RECT> MainWindowRect() = 0;
    // Whether an open document holds a question page still open; every such page closed.
    virtual bool HasQuestionPage() = 0;
    virtual void LockAllQuestionPages() = 0;
};

class CMultiInputSelector : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 2599;
    static constexpr UINT IDC_CLOSE = 3058;
    static constexpr UINT IDC_MINIMIZE = 3055;
    static constexpr UINT IDC_BIND = 5063;
    static constexpr UINT IDC_RECYCLE = 5064;
    static constexpr UINT IDC_CLASS = 5065;
    static constexpr UINT IDC_SCROLL = 8115;
    static constexpr UINT IDC_PAUSE_ACTIVATE = 5120;
    static constexpr int kCells = 90;
    static constexpr ULONG_PTR kCopyPensChanged = 475;
    static constexpr int kColumns = 4;
    static constexpr int kVisibleRows = 3;
    static constexpr SIZE kCell{35, 34};
    static constexpr POINT kGridOrigin{14, 40};
    // A drag of the selected pens starts once the mouse moved more than this from the press.
    static constexpr int kDragThreshold = 10;

    // The recycle pace: one panel a tick.
    static constexpr UINT_PTR kRecycleTimer = 1;
    static constexpr DWORD kRecycleMsSecondModel = 2500;
    static constexpr DWORD kRecycleMs = 1500;
    // The window counts as folded to its strip while no higher than this.
    static constexpr int kStripMaxHeight = 60;
    static constexpr int kStripHeight = 21;

    CMultiInputSelector(CVoteTool& votes, MultiInputSelectorHost& host, TimerHost& timers,
        std::filesystem::path installFolder);
    ~CMultiInputSelector() override;

    // Made hidden, with its background and rounded shape.
    bool CreateSelector(CWnd* parent);
    BOOL OnInitDialog() override;

    // The cell under a client point; -1 outside the grid.
    int CellAt(POINT client) const;
    // Where cell i lies (client coordinates) with the first visible row.
    POINT CellPlace(int cell) const;
    int CellCount() const;
    // The grid's first row shown: the scroll bar's position while it shows, else 0.
    int FirstRow() const;
    // The bar's highest position for that many cells; 0 while no bar shows.
    static int ScrollMax(int cells);
    // The bar shows past twelve pens; Bind follows the receiver, the combo the class list.
    void UpdateScrollBar();
    CSkinScrollBar& ScrollBar() { return m_scrollBar; }
    void EnableBindButton();
    // Bind: the lowest free pen number is asked of the receiver, which is then polled until
    // the binding ends.
    void OnBind();
    // Recycle All Pens: every bound panel gives its pen back, one a tick; asked while a view's
    // panels are taken back, it runs right after.
    void RefreshActivePens();
    // A layout change of frame: the panels bound to its panes give their pens back.
    void RefreshPensOfView(CMainFrame* frame);
    void OnRecycleTimer();
    bool Recycling() const { return m_nRecycleCount > 0; }
    bool ViewRecycleRunning() const { return m_bViewRecycle != 0; }
    static DWORD RecycleInterval(int receiverVersion)
    {
        return receiverVersion == 2 ? kRecycleMsSecondModel : kRecycleMs;
    }
    // The class combo: "No Selection" and the classes, the current class shown; a class gone
    // from the list is forgotten.
    void FillClassCombo();
    // Another database: the combo refilled and no class chosen.
    void ReloadClasses();
    // The class list changed: the combo refilled, the hint and the first six marks gone.
    void ClassesChanged();
    void OnClassChosen();
    CComboboxEx& ClassCombo() { return m_cbClass; }
    void LoadTexts();
    // Folds the window to a strip at the main window's bottom right, or back.
    void OnMinimize();
    bool Minimised() const;
    CHoverPNGButton& Button(UINT id);
    // A pen's panel closed: the pen's own cell is no longer selected.
    void PenReleased(int pen);
    bool Selected(int cell) const { return cell >= 0 && cell < kCells && m_selected[size_t(cell)] != 0; }
    const QString& Hint() const { return m_hint; }
    void InvalidatePenCell(int pen);
    // While paused no student pen draws.
    bool Active() const { return m_bActive != 0; }
    void OnPauseActivate();
    // Pause/Activate is usable exactly while a panel is bound to a view.
    void EnablePauseActivate(bool enable);
    CHoverPNGButton& PauseActivateButton() { return m_pause; }
    // The pens of the selected cells (pen id 0 left out), in cell order.
    std::vector<int> SelectedPens() const;
    // After a hand-over: the cells of real pens are no longer selected.
    void ClearHandedSelection();
    // Whether a move from the press point to point starts a drag.
    static bool StartsDrag(POINT press, POINT point);

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    // Past the threshold the selected pens are dragged (format "QuorPlusMI"): a pane that
    // takes the drop hands them to its free panels.
    void OnMouseMove(UINT flags, POINT point) override;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    // 475 reads the pen table again; every message frees the panels of pens no longer bound.
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QString ImagePath(const QString& name) const;
    void LoadButton(CHoverPNGButton& button, const QString& normal, const QString& selected);
    void LoadTooltips();
    void ClearFirstSixMarks();
    void StartRecycleTimer();
    void Scroll(UINT code, int trackPosition);

    CVoteTool& m_votes;
    MultiInputSelectorHost& m_host;
    TimerHost& m_timers;
    std::filesystem::path m_installFolder;
    std::array<int, kCells> m_selected{};
    QString m_hint;
    int m_nPendingCell = -1;
    // The press a drag may start from; x -1 when none.
    POINT m_dragStart{-1, -1};
    QImage m_online;
    QImage m_assigned;
    QImage m_offline;
    CHoverPNGButton m_close;
    CHoverPNGButton m_minimize;
    CHoverPNGButton m_bind;
    CHoverPNGButton m_recycle;
    CHoverPNGButton m_pause;
    CComboboxEx m_cbClass;
    CSkinScrollBar m_scrollBar;
    int m_nFirstRow = 0;
    int m_bActive = 1;
    // The panels still to give their pens back, and the next of them.
    int8_t m_nRecycleCount = 0;
    int8_t m_nRecyclePosition = 0;
    std::array<int8_t, 6> m_recycleList{};
    int m_bRepeatRequested = 0;
    int m_bViewRecycle = 0;
    // The full window's screen rectangle while it is folded.
    RECT m_rcFull{};
};
