#pragma once
// A static splitter: a grid of panes separated by bars. Each pane is a child window whose id
// names its cell (IdFromRowCol); a nested splitter is simply the child in a cell. Every row
// and column but the last takes its ideal size (clipped to what is left); the last row and
// column take the rest. The user may drag a bar, which sets the ideal size before it.

#include "platform/ui/CWnd.h"

#include <vector>

class QPainter;

class CSplitterWnd : public CWnd {
public:
    // The first pane's id; cell (r, c) is kPaneFirst + 16 r + c.
    static constexpr UINT kPaneFirst = 0xE900;
    // What OnDrawSplitter draws.
    enum ESplitType { splitBox = 0, splitBar = 1, splitIntersection = 2, splitBorder = 3 };

    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(
        CWnd* parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE, UINT id = kPaneFirst);
    int GetRowCount() const { return int(rows_.size()); }
    int GetColumnCount() const { return int(columns_.size()); }
    static UINT IdFromRowCol(int row, int column) { return kPaneFirst + 16 * UINT(row) + UINT(column); }
    // The child in that cell; null when the cell is empty.
    CWnd* GetPane(int row, int column) const;

    void SetRowInfo(int row, int ideal, int minimum);
    void SetColumnInfo(int column, int ideal, int minimum);
    // The size the last layout gave the row (column) and its minimum.
    void GetRowInfo(int row, int& current, int& minimum) const;
    void GetColumnInfo(int column, int& current, int& minimum) const;
    // Lays out the panes in the client area; a nested splitter lays itself out as it is resized.
    void RecalcLayout();

    // Bar thickness and the border left free around the panes, in pixels.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;
    // Whether the bars show a sizing cursor over them.
    bool m_bSizingCursor = true;

protected:
    // Draws one part; dc is null when only the size is asked (never here).
    virtual void OnDrawSplitter(QPainter* dc, ESplitType type, const RECT& rect);

    int OnCreate() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    // The bar under a client point: the index of the row (column) before it, or -1.
    int RowBarAt(POINT point) const;
    int ColumnBarAt(POINT point) const;
    static void Lay(std::vector<Track>& tracks, int space, int bar);
    RECT Inside() const;
    // Start of track i along its axis.
    static int Offset(const std::vector<Track>& tracks, int index, int start, int bar);

    std::vector<Track> rows_;
    std::vector<Track> columns_;
    int draggingRow_ = -1;
    int draggingColumn_ = -1;
};
