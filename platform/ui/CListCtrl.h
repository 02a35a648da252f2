#pragma once
// A list control (window class "SysListView32"). In its report view (the default): a header of
// columns with titles, widths and alignment, rows of texts (one per column), grid lines, one
// text background colour, and a mark per row (the check state, which it does not draw). In its
// icon view: a grid of pictures of an image list with their titles below, at the icon spacing.
// A click reaches the parent as WM_NOTIFY NM_CLICK with the row and column under it, a double
// click as NM_DBLCLK, a press on an item dragged a few pixels as LVN_BEGINDRAG, a click on a
// column title as LVN_COLUMNCLICK. One item at a time is selected (by a click or the program).
// With LVS_SORTASCENDING an inserted item takes its place by its title. A column divider
// dragged in the header resizes its column unless OnBeginTrack refuses. A subclass draws a
// column its own way in DrawSubItem, as an owner-drawn list does.
//
// With LVS_EDITLABELS a click on the selected item (once no double click follows), F2 or
// EditLabel opens an edit box on its title: the parent is asked LVN_BEGINLABELEDIT first (a
// non-zero answer keeps it shut), and told LVN_ENDLABELEDIT once the box has closed, with the
// typed text (null when Esc cancelled it); a non-zero answer makes it the item's title. Enter
// and leaving the box end the edit.

#include "platform/ui/CWnd.h"

#include <QSize>
#include <QString>
#include <vector>

class QTimer;

inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr UINT NM_CLICK = UINT(-2);
inline constexpr UINT NM_DBLCLK = UINT(-3);
inline constexpr UINT LVN_COLUMNCLICK = UINT(-108);
inline constexpr UINT LVN_BEGINDRAG = UINT(-109);
inline constexpr UINT LVN_BEGINLABELEDIT = UINT(-175);
inline constexpr UINT LVN_ENDLABELEDIT = UINT(-176);

inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;

inline constexpr int LV_VIEW_ICON = 0;
inline constexpr int LV_VIEW_DETAILS = 1;

inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;

class CImageList;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1; // -1: no row
    int iSubItem = -1;
    POINT ptAction;
};

struct NMLVDISPINFO {
    NMHDR hdr;
    int iItem = -1;
    // The typed text at LVN_ENDLABELEDIT, null when cancelled; the title at the beginning.
    const QString* pszText = nullptr;
};

class CListCtrl : public CWnd, public ShowsTexts {
public:
    static constexpr int kHeaderHeight = 20;
    static constexpr int kRowHeight = 20;

    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int InsertColumn(int column, const QString& title, int format, int width);
    void SetColumnTitle(int column, const QString& title);
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    int GetColumnCount() const { return int(columns_.size()); }
    // The column's cell rectangle on the row, in client coordinates.
    RECT GetSubItemRect(int item, int subItem) const;

    // The index the item took (its sorted place with LVS_SORTASCENDING).
    int InsertItem(int item, const QString& text, int image = -1);
    int GetItemCount() const { return int(rows_.size()); }
    // False when there is no such item.
    bool DeleteItem(int item);
    void DeleteAllItems();

    void SetView(int view);
    int GetView() const { return view_; }
    void SetIconSpacing(int cx, int cy);
    QSize GetIconSpacing() const { return iconSpacing_; }
    // The pictures of the icon view, and in the report view the small picture at the start of
    // each row's first cell (centred in a centred column); the list does not own them.
    void SetImageList(CImageList* images)
    {
        images_ = images;
        Invalidate(false);
    }
    CImageList* GetImageList() const { return images_; }
    int GetItemImage(int item) const;
    void SetItemImage(int item, int image);
    // The report view's row height; 0 gives back the default.
    void SetRowHeight(int height);
    int GetRowHeight() const { return rowHeight_; }

    int GetSelectedItem() const { return selected_; }
    void SetSelectedItem(int item);
    int GetTopIndex() const { return 0; }
    // The item under a client point, -1 when none.
    int HitTest(POINT point) const;
    // LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS, in client coordinates.
    RECT GetItemRect(int item, int code) const;
    void RedrawItem(int item);
    bool SetItemText(int item, int subItem, const QString& text);
    QString GetItemText(int item, int subItem) const;
    void SetCheck(int item, bool marked);
    bool GetCheck(int item) const;
    void SetTextBkColor(COLORREF colour);

    // The row and column under a client point; -1 each where there is none.
    std::pair<int, int> SubItemHitTest(POINT point) const;

    // Opens the edit box on the item's title (LVS_EDITLABELS only), after asking the parent.
    bool EditLabel(int item);
    bool IsEditingLabel() const { return editor_ != nullptr; }
    // The open edit box, for tests that type into it.
    QWidget* LabelEditor() const;

    std::vector<ShownText> ShownTexts() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Draws one cell; the default draws its text in the column's alignment.
    virtual void DrawSubItem(QPainter& dc, int item, int subItem, const RECT& rect);
    ShownText CellText(int item, int subItem) const;

    // A drag of column's divider starts; false keeps the width.
    virtual bool OnBeginTrack(int column);
    // A click on column's title; the default tells the parent LVN_COLUMNCLICK.
    virtual void OnColumnClick(int column);

    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnLButtonDblClk(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

private:
    class LabelBox;
    void EndLabelEdit(bool commit);
    struct Column {
        QString title;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct Row {
        std::vector<QString> texts;
        bool marked = false;
        int image = -1;
    };
    int ColumnLeft(int column) const;
    int TextFlags(int column) const;
    void Notify(UINT code, int item, int subItem, POINT point);
    // The column whose right divider lies under a header point, -1 when none.
    int DividerAt(POINT point) const;
    void PaintIcons(QPainter& dc);
    ShownText IconLabel(int item) const;

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    COLORREF textBackground_ = RGB(255, 255, 255);
    int view_ = LV_VIEW_DETAILS;
    QSize iconSpacing_{96, 96};
    CImageList* images_ = nullptr;
    int rowHeight_ = kRowHeight;
    int selected_ = -1;
    int pressedItem_ = -1;
    POINT pressPoint_{};
    bool dragNotified_ = false;
    int trackedColumn_ = -1;
    LabelBox* editor_ = nullptr; // a child of the window's widget while open
    int editedItem_ = -1;
    // A click on the selected item opens the box unless a double click follows.
    QTimer* pendingEdit_ = nullptr;
    int pendingItem_ = -1;
};
