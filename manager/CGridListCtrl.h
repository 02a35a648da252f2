#pragma once
// The editor's list controls: a report list with headed columns, whole-row selection and grid
// lines, whose chosen columns are edited in place with a one-line edit (the class list is the
// same control with one column and none editable). The owner hears of clicks, right clicks,
// heading clicks, selection changes and the start and end of an in-place edit; an edit's end
// comes after the typed text is in the cell, and after the edit box has gone.

#include "platform/ui/CWnd.h"

#include <QIcon>
#include <QString>
#include <functional>
#include <set>
#include <vector>

class QTableWidget;

class CGridListCtrl : public CWnd, public ShowsTexts {
public:
    CGridListCtrl();
    ~CGridListCtrl() override;

    void InsertColumn(int column, const QString& heading, int width);
    void SetColumnHeading(int column, const QString& heading);
    void SetEditableColumns(std::set<int> columns) { m_editable = std::move(columns); }
    void SetItemIcon(const QIcon& icon) { m_icon = icon; }
    // A list of choices without column headings.
    void HideHeadings();
    // Columns wider than the list together scroll sideways instead of the last giving way.
    void ScrollSideways();

    int GetItemCount() const;
    int GetColumnCount() const;
    // Inserts a row at row with text in column 0 and answers its index.
    int InsertItem(int row, const QString& text);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    void DeleteItem(int row);
    void DeleteAllItems();

    // The selected rows, top to bottom.
    std::vector<int> GetSelectedRows() const;
    void SelectRow(int row, bool only = true);
    void ClearSelection();
    // The row and column at a point of the client area; -1 when none.
    std::pair<int, int> HitTest(POINT point) const;
    // The screen rectangle of a cell, for tests that click it.
    RECT CellScreenRect(int row, int column) const;
    RECT HeaderScreenRect(int column) const;
    // Starts the in-place edit of a cell as a click on it would.
    void EditCell(int row, int column);

    std::function<void(int row, int column)> m_pfnOnClick;
    std::function<void(int row)> m_pfnOnRightClick;
    std::function<void(int column)> m_pfnOnHeaderClick;
    std::function<void()> m_pfnOnSelectionChanged;
    std::function<void(int row, int column)> m_pfnOnBeginEdit;
    std::function<void(int row, int column)> m_pfnOnEndEdit;

    std::vector<ShownText> ShownTexts() const override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    class EditDelegate;
    friend class EditDelegate;

    QTableWidget* m_table = nullptr;
    std::vector<std::pair<QString, int>> m_columns;
    std::set<int> m_editable;
    QIcon m_icon;
    // While the grid is filled by the program, its changes are no user's.
    bool m_bFilling = false;
};
