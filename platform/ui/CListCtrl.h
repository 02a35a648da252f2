#pragma once
// A report-view list control (window class "SysListView32"): a header of columns with titles,
// widths and alignment, rows of texts (one per column), grid lines, one text background colour,
// and a mark per row (the check state, which it does not draw). A click reaches the parent as
// WM_NOTIFY NM_CLICK with the row and column under it. A subclass draws a column its own way
// in DrawSubItem, as an owner-drawn list does.

#include "platform/ui/CWnd.h"

#include <QString>
#include <vector>

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr UINT NM_CLICK = UINT(-2);

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1; // -1: no row
    int iSubItem = -1;
    POINT ptAction;
};

class CListCtrl : public CWnd, public ShowsTexts {
public:
    static constexpr int kHeaderHeight = 20;
    static constexpr int kRowHeight = 20;

    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int InsertColumn(int column, const QString& title, int format, int width);
    int GetColumnCount() const { return int(columns_.size()); }
    // The column's cell rectangle on the row, in client coordinates.
    RECT GetSubItemRect(int item, int subItem) const;

    int InsertItem(int item, const QString& text);
    int GetItemCount() const { return int(rows_.size()); }
    void DeleteAllItems();
    bool SetItemText(int item, int subItem, const QString& text);
    QString GetItemText(int item, int subItem) const;
    void SetCheck(int item, bool marked);
    bool GetCheck(int item) const;
    void SetTextBkColor(COLORREF colour);

    // The row and column under a client point; -1 each where there is none.
    std::pair<int, int> SubItemHitTest(POINT point) const;

    std::vector<ShownText> ShownTexts() const override;

protected:
    // Draws one cell; the default draws its text in the column's alignment.
    virtual void DrawSubItem(QPainter& dc, int item, int subItem, const RECT& rect);
    ShownText CellText(int item, int subItem) const;

    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    struct Column {
        QString title;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row {
        std::vector<QString> texts;
        bool marked = false;
    };
    int ColumnLeft(int column) const;
    int TextFlags(int column) const;

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    COLORREF textBackground_ = RGB(255, 255, 255);
};
