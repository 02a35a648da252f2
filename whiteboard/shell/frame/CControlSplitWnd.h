#pragma once
// The layout record of one main frame: per pane slot the stored ping flag and zoom, shared by
// every layout of the same pane count (entry n(n-1)/2 + k is pane k of n), and the layout,
// active pane and pages saved while the frame shows the single view for voting or desktop
// mode. Lives as long as its frame; never written to disk.

#include <array>
#include <cstdint>

class CMainFrame;
class CQuorNoteView;
class Canvas;

class CControlSplitWnd {
public:
    static constexpr int kEntries = 21;
    static constexpr int kMaxPanes = 6;

    explicit CControlSplitWnd(CMainFrame& frame);
    virtual ~CControlSplitWnd();

    std::array<int32_t, kEntries> m_nPing{};
    std::array<int32_t, kEntries> m_nZoom{};
    int32_t m_nLayout = 5;
    int32_t m_nActivePane = 0;
    std::array<Canvas*, kMaxPanes> m_pPages{}; // not owned

    // The current pane's ping flag (zoom) into its entry, after the user changed it.
    void StoreActivePaneState();
    void StoreActivePaneZoom();
    // After a layout was built: every pane at 100 %, ping on where its entry says so.
    void ApplyCommandToSplitPanes();
    // Before the deleted page leaves the document: the other panes move off it or follow the
    // page indices down; replacement is null when the document is left empty.
    void UpdatePanesShowingCanvas(Canvas* replacement, Canvas* deleted);
    // The document got its first page again: the other panes show it.
    void RedrawAllSplitPanes();
    // The layout and its panes' pages, before voting or desktop mode takes the single view.
    void SaveSplitLayout();
    // That layout back, the saved active pane on the page the user is on now.
    void RestoreSplitLayout();
    // After undo or redo: every pane's page index follows its page, a pane whose page left
    // the document shows page 0.
    void RedrawActiveSplitPane();

private:
    // The view of pane k in the record's order, null when there is none.
    CQuorNoteView* LayoutView(int k) const;
    CQuorNoteView* CurrentView() const;
    void StoreActive(bool zoom);

    CMainFrame& frame_;
};
