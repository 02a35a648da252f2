/*
 * Builds a report list on a QTableWidget and passes its events to the owner's callbacks. Columns
 * are kept in m_columns and may be set before the widget exists; MakeWidget creates the table from
 * them, while rows live in the table alone and need it first. In-place edits run through
 * EditDelegate, which checks the column and calls the begin and end callbacks. InsertItem,
 * DeleteAllItems and SelectRow raise m_bFilling so that the selection changes they cause do not
 * reach the owner.
 */
#include "manager/CGridListCtrl.h"

#include "platform/ui/WindowWidget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

// Stands between the table and the owner during an in-place edit. It belongs to the table but
// refers to the control's callbacks and editable columns, so the control must still be there
// whenever the table handles an edit.
class CGridListCtrl::EditDelegate : public QStyledItemDelegate {
public:
    EditDelegate(CGridListCtrl& owner, QObject* parent)
        : QStyledItemDelegate(parent)
        , owner_(owner)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Returning no editor stops the edit. The set is read anew here, whereas the flags of a
        // cell are fixed when its row is inserted.
        if (!owner_.m_editable.count(index.column()))
            return nullptr;
        // The owner is told before the edit box exists, so the cell still holds its old text.
        if (owner_.m_pfnOnBeginEdit)
            owner_.m_pfnOnBeginEdit(index.row(), index.column());
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    // Qt calls this when typed text is committed. An edit left with Esc does not commit, so
    // m_pfnOnEndEdit is not called for it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        // The owner may reload the grid: it hears of the end once the edit box has gone.
        const int row = index.row();
        // Row and column are kept as plain numbers, because a model index should not be held
        // across later changes to the table.
        const int column = index.column();
        QPointer<QTableWidget> table = owner_.m_table;
        CGridListCtrl* owner = &owner_;
        // A delay of 0 runs the call from the event loop after the present event. With the table
        // as context, Qt drops the call if the table has been destroyed by then.
        QTimer::singleShot(0, table, [owner, table, row, column] {
            if (table && owner->m_pfnOnEndEdit)
                owner->m_pfnOnEndEdit(row, column);
        });
    }

private:
    CGridListCtrl& owner_;
};

CGridListCtrl::CGridListCtrl() = default;

LRESULT CGridListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter and Esc end an in-place edit; the dialog around never sees them.
    if (message == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return CWnd::WindowProc(message, wParam, lParam);
}
CGridListCtrl::~CGridListCtrl() = default;

// The table is a child of the returned widget and is deleted with it; m_table only borrows it.
// Before this call m_table is null, and the row methods answer with nothing, 0 or -1.
std::unique_ptr<WindowWidget> CGridListCtrl::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    m_table = new QTableWidget(widget.get());
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setShowGrid(true);
    // The columns keep their widths; the last one gives way rather than the grid scrolling sideways.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Clicking a selected cell, double-clicking, the edit key and plain typing all ask for an
    // edit, in whatever column; the item flags and EditDelegate decide whether one opens.
    m_table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_table->setItemDelegate(new EditDelegate(*this, m_table));
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_table, &QTableWidget::cellClicked, m_table, [this](int row, int column) {
        if (m_pfnOnClick)
            m_pfnOnClick(row, column);
    });
    // rowAt gives -1 below the last row, so the owner also hears of a right click on the empty
    // area and has to expect -1.
    QObject::connect(m_table, &QWidget::customContextMenuRequested, m_table, [this](const QPoint& point) {
        if (m_pfnOnRightClick)
            m_pfnOnRightClick(m_table->rowAt(point.y()));
    });
    QObject::connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, m_table, [this](int column) {
        if (m_pfnOnHeaderClick)
            m_pfnOnHeaderClick(column);
    });
    QObject::connect(m_table, &QTableWidget::itemSelectionChanged, m_table, [this] {
        if (!m_bFilling && m_pfnOnSelectionChanged)
            m_pfnOnSelectionChanged();
    });
    // Catches up with the columns inserted before the table existed.
    m_table->setColumnCount(int(m_columns.size()));
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_table->setHorizontalHeaderItem(int(i), new QTableWidgetItem(m_columns[i].first));
        m_table->setColumnWidth(int(i), m_columns[i].second);
    }
    widget->FillWith(m_table);
    return widget;
}

void CGridListCtrl::InsertColumn(int column, const QString& heading, int width)
{
    m_columns.insert(m_columns.begin() + std::clamp(column, 0, int(m_columns.size())), {heading, width});
    // Before MakeWidget has run, the stored entry is enough, as the table is built from it later.
    if (!m_table)
        return;
    m_table->insertColumn(column);
    m_table->setHorizontalHeaderItem(column, new QTableWidgetItem(heading));
    m_table->setColumnWidth(column, width);
}

void CGridListCtrl::SetColumnHeading(int column, const QString& heading)
{
    if (column < 0 || column >= int(m_columns.size()))
        return;
    m_columns[column].first = heading;
    if (m_table)
        m_table->setHorizontalHeaderItem(column, new QTableWidgetItem(heading));
}

// Not remembered the way columns are: the call has an effect only once the table exists.
void CGridListCtrl::HideHeadings()
{
    if (m_table)
        m_table->horizontalHeader()->hide();
}

// Both settings have to change together, since a stretched last column would keep being fitted to
// the space left over. Like HideHeadings, this needs the table to exist.
void CGridListCtrl::ScrollSideways()
{
    if (m_table) {
        m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_table->horizontalHeader()->setStretchLastSection(false);
    }
}

int CGridListCtrl::GetItemCount() const
{
    return m_table ? m_table->rowCount() : 0;
}

int CGridListCtrl::GetColumnCount() const
{
    return int(m_columns.size());
}

// Answers the index the row really got, or -1 without a table. With three rows, a request for row
// 10 is clamped to 3 and appends.
int CGridListCtrl::InsertItem(int row, const QString& text)
{
    if (!m_table)
        return -1;
    m_bFilling = true;
    row = std::clamp(row, 0, m_table->rowCount());
    m_table->insertRow(row);
    // Every column gets an item, even an empty one, because SetItemText and EditCell do nothing
    // for a cell without one.
    for (int column = 0; column < m_table->columnCount(); ++column) {
        auto* item = new QTableWidgetItem(column == 0 ? text : QString());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Columns made editable later do not change rows already inserted, so SetEditableColumns
        // belongs before the filling.
        if (m_editable.count(column))
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (column == 0 && !m_icon.isNull())
            item->setIcon(m_icon);
        m_table->setItem(row, column, item);
    }
    m_bFilling = false;
    return row;
}

void CGridListCtrl::SetItemText(int row, int column, const QString& text)
{
    if (!m_table)
        return;
    if (QTableWidgetItem* item = m_table->item(row, column))
        item->setText(text);
}

QString CGridListCtrl::GetItemText(int row, int column) const
{
    const QTableWidgetItem* item = m_table ? m_table->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

void CGridListCtrl::DeleteItem(int row)
{
    if (m_table && row >= 0 && row < m_table->rowCount())
        m_table->removeRow(row);
}

void CGridListCtrl::DeleteAllItems()
{
    if (!m_table)
        return;
    m_bFilling = true;
    // Removes the rows but keeps the columns and their headings.
    m_table->setRowCount(0);
    m_bFilling = false;
}

std::vector<int> CGridListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    if (!m_table)
        return rows;
    // selectedRows promises no order, hence the sort below; callers can then, for instance, delete
    // from the last row up without shifting the others.
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Selects without telling the owner. With only set to false the row joins those already selected;
// a row outside the list is ignored.
void CGridListCtrl::SelectRow(int row, bool only)
{
    if (!m_table || row < 0 || row >= m_table->rowCount())
        return;
    m_bFilling = true;
    if (only)
        m_table->clearSelection();
    m_table->selectionModel()->select(
        m_table->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Makes the row current, so that the keyboard goes on from there; NoUpdate leaves the
    // selection made above as it is.
    m_table->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
    m_bFilling = false;
}

// Does not raise m_bFilling, so unlike SelectRow it lets the owner hear of the change.
void CGridListCtrl::ClearSelection()
{
    if (m_table)
        m_table->clearSelection();
}

std::pair<int, int> CGridListCtrl::HitTest(POINT point) const
{
    if (!m_table)
        return {-1, -1};
    // The point is relative to the whole control, but rowAt and columnAt count from the viewport,
    // which begins below the headings.
    const QPoint inView = m_table->viewport()->mapFrom(GetWidget(), QPoint(point.x, point.y));
    return {m_table->rowAt(inView.y()), m_table->columnAt(inView.x())};
}

RECT CGridListCtrl::CellScreenRect(int row, int column) const
{
    if (!m_table)
        return {};
    const QRect cell = m_table->visualRect(m_table->model()->index(row, column));
    const QPoint topLeft = m_table->viewport()->mapToGlobal(cell.topLeft());
    // Right and bottom are computed from the size and lie just outside the cell: a cell at (100,
    // 50) of 80 by 20 gives 100, 50, 180, 70.
    return RECT{topLeft.x(), topLeft.y(), topLeft.x() + cell.width(), topLeft.y() + cell.height()};
}

RECT CGridListCtrl::HeaderScreenRect(int column) const
{
    if (!m_table)
        return {};
    QHeaderView* header = m_table->horizontalHeader();
    // sectionViewportPosition takes sideways scrolling into account, so the rectangle follows the
    // heading as shown.
    const QPoint topLeft
        = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0));
    return RECT{
        topLeft.x(), topLeft.y(), topLeft.x() + header->sectionSize(column), topLeft.y() + header->height()};
}

void CGridListCtrl::EditCell(int row, int column)
{
    if (!m_table || !m_table->item(row, column))
        return;
    // Moves the current cell first, and may change the selection with it; m_bFilling is not
    // raised, so the owner can hear of that.
    m_table->setCurrentCell(row, column);
    m_table->editItem(m_table->item(row, column));
}

// Reports the column headings, not the cells, and leaves out the empty ones. The boxes are
// measured from the header's own origin.
std::vector<ShownText> CGridListCtrl::ShownTexts() const
{
    std::vector<ShownText> shown;
    if (!m_table)
        return shown;
    QHeaderView* header = m_table->horizontalHeader();
    for (int column = 0; column < m_table->columnCount(); ++column) {
        const QTableWidgetItem* heading = m_table->horizontalHeaderItem(column);
        if (!heading || heading->text().isEmpty())
            continue;
        const QRect box(
            header->sectionViewportPosition(column), 0, header->sectionSize(column), header->height());
        shown.push_back({heading->text(), box, header->font(), Qt::AlignCenter});
    }
    return shown;
}
