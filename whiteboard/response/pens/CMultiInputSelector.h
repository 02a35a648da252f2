#pragma once
// The multi-pen selector: every pen bound to the receiver as a numbered cell (online, offline
// or drawing on a panel), four a row and three rows high; a press selects a cell (Ctrl adds
// or, on a selected one, removes), and a double click hands the selected pens to free student
// panels on the main frame's current pane, a drag onto a pane to that pane's; Pause/Activate
// stops and resumes every student pen.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <vector>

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
};

class CMultiInputSelector : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 2599;
    static constexpr UINT IDC_CLOSE = 3058;
    static constexpr UINT IDC_PAUSE_ACTIVATE = 5120;
    static constexpr int kCells = 90;
    static constexpr ULONG_PTR kCopyPensChanged = 475;
    static constexpr int kColumns = 4;
    static constexpr int kVisibleRows = 3;
    static constexpr SIZE kCell{35, 34};
    static constexpr POINT kGridOrigin{14, 40};
    // A drag of the selected pens starts once the mouse moved more than this from the press.
    static constexpr int kDragThreshold = 10;

    CMultiInputSelector(CVoteTool& votes, MultiInputSelectorHost& host, std::filesystem::path installFolder);
    ~CMultiInputSelector() override;

    // Made hidden, with its background and rounded shape.
    bool CreateSelector(CWnd* parent);
    BOOL OnInitDialog() override;

    // The cell under a client point; -1 outside the grid.
    int CellAt(POINT client) const;
    // Where cell i lies (client coordinates) with the first visible row.
    POINT CellPlace(int cell) const;
    int CellCount() const;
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

    int m_nFirstRow = 0;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    // 475 reads the pen table again; every message frees the panels of pens no longer bound.
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;

private:
    QString ImagePath(const QString& name) const;

    CVoteTool& m_votes;
    MultiInputSelectorHost& m_host;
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
    CHoverPNGButton m_pause;
    int m_bActive = 1;
};
