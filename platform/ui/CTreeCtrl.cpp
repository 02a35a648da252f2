/*
 * Wraps a QTreeWidget as a tree control whose item handles are the addresses of the
 * QTreeWidgetItems. Program calls go straight to the Qt tree, and selection changes go back to the
 * parent as WM_NOTIFY. Label editing runs through the nested Widget: edit asks the parent,
 * commitData holds the typed text back, and closeEditor queues the end notice that may write it
 * into the item. Until MakeWidget has run there is no tree, and calls that need it return 0, false
 * or nothing.
 */
#include "platform/ui/CTreeCtrl.h"

#include "platform/ui/CImageList.h"
#include "platform/ui/ColorRef.h"
#include "platform/ui/WindowWidget.h"

#include <QLineEdit>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <optional>

// The tree widget with the label notices of its owner around Qt's own editing.
class CTreeCtrl::Widget : public QTreeWidget {
public:
    Widget(CTreeCtrl& owner, QWidget* parent)
        : QTreeWidget(parent)
        , owner_(owner)
    {
    }
    bool Editing() const { return state() == EditingState; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        // Worked out before the base call, which changes the state. An edit already open, or a
        // trigger the style does not allow, must not ask the parent again.
        const bool opens = index.isValid() && state() != EditingState
            && (trigger == AllEditTriggers || (trigger & editTriggers()));
        // A click on the selected item waits out a double click and comes back here with
        // AllEditTriggers; the parent is asked then.
        if (opens && trigger != SelectedClicked && owner_.BeginLabelEditRefused(itemFromIndex(index)))
            return false;
        const bool handled = QTreeWidget::edit(index, trigger, event);
        // A persistent index follows its item when rows move and turns invalid when the item is
        // deleted, which the queued end notice relies on.
        if (handled && opens && trigger != SelectedClicked)
            editing_ = QPersistentModelIndex(index);
        return handled;
    }
    // The typed text goes to the parent, never straight into the item.
    void commitData(QWidget* editor) override
    {
        // The base version is not called, because it would write the text into the model before
        // the parent has answered.
        if (const auto* line = qobject_cast<QLineEdit*>(editor))
            typed_ = line->text();
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Both values are copied and cleared before the editor closes, so that a following edit
        // starts clean. Without a commit, as after Esc, typed stays empty and the parent gets a
        // null text.
        const QPersistentModelIndex index = editing_;
        const std::optional<QString> typed = typed_;
        editing_ = QPersistentModelIndex();
        typed_.reset();
        QTreeWidget::closeEditor(editor, hint);
        // Queued, so it runs after the editor has finished closing; with this as the context, Qt
        // drops the call if the tree is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, index, typed] {
                if (index.isValid())
                    owner_.EndLabelEdit(itemFromIndex(index), typed ? &*typed : nullptr);
            },
            Qt::QueuedConnection);
    }

private:
    CTreeCtrl& owner_;
    QPersistentModelIndex editing_;
    std::optional<QString> typed_;
};

bool CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("SysTreeView32"), QString(), style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<WindowWidget> CTreeCtrl::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    tree_ = new Widget(*this, widget.get());
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The styles are read once, while the widget is made; changing these bits later does not reach
    // the Qt tree.
    tree_->setRootIsDecorated(GetStyle() & TVS_LINESATROOT);
    tree_->setItemsExpandable(GetStyle() & TVS_HASBUTTONS);
    tree_->setEditTriggers(GetStyle() & TVS_EDITLABELS
            ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
            : QAbstractItemView::NoEditTriggers);
    tree_->setDragEnabled(!(GetStyle() & TVS_DISABLEDRAGDROP));
    tree_->setIconSize(QSize(16, 16));
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_,
        [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { SelectionChanged(now, before); });
    widget->FillWith(tree_);
    return widget;
}

QTreeWidgetItem* CTreeCtrl::ItemOf(HTREEITEM item) const
{
    // A plain cast without a lookup: the handle of a deleted item is not recognised and must not
    // be passed in.
    return reinterpret_cast<QTreeWidgetItem*>(item);
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, int, HTREEITEM parent, HTREEITEM insertAfter)
{
    if (!tree_)
        return 0;
    // The invisible root is the parent of the top-level items, so roots and children share the
    // insertion code below.
    QTreeWidgetItem* under = parent == TVI_ROOT ? tree_->invisibleRootItem() : ItemOf(parent);
    int at = under->childCount();
    // Steps past each sibling that sorts before or equal to the text, which presumes they are
    // already in order. With "apple" and "Cherry" present, "Banana" passes the first, stops at the
    // second and goes in at 1; an equal text lands after its twin. Other values of insertAfter
    // append.
    if (insertAfter == TVI_SORT) {
        at = 0;
        while (at < under->childCount() && under->child(at)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    auto* item = new QTreeWidgetItem(QStringList{text});
    under->insertChild(at, item);
    if (GetStyle() & TVS_EDITLABELS)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The picture is copied into the icon here, so the image list must be set before the items are
    // inserted, and a list set later changes only new items.
    if (const QImage* picture = images_ ? images_->GetImage(image) : nullptr)
        item->setIcon(0, QIcon(QPixmap::fromImage(*picture)));
    return reinterpret_cast<HTREEITEM>(item);
}

bool CTreeCtrl::DeleteAllItems()
{
    if (tree_)
        tree_->clear();
    return true;
}

QString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    return item ? ItemOf(item)->text(0) : QString();
}

bool CTreeCtrl::SetItemText(HTREEITEM item, const QString& text)
{
    if (!item)
        return false;
    ItemOf(item)->setText(0, text);
    return true;
}

bool CTreeCtrl::EditLabel(HTREEITEM item)
{
    if (!tree_ || !item || !(GetStyle() & TVS_EDITLABELS))
        return false;
    // Making the item current can send TVN_SELCHANGED before the label notice. editItem then
    // passes through Widget::edit, where the parent may refuse, so the result is read from the
    // editing state.
    tree_->setCurrentItem(ItemOf(item));
    tree_->editItem(ItemOf(item));
    return tree_->Editing();
}

LRESULT CTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Asking for every key keeps a dialog from taking Enter or Esc for itself while the edit box
    // needs them.
    if (message == WM_GETDLGCODE && IsEditingLabel())
        return DLGC_WANTALLKEYS;
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CTreeCtrl::IsEditingLabel() const
{
    return tree_ && tree_->Editing();
}

bool CTreeCtrl::BeginLabelEditRefused(QTreeWidgetItem* item)
{
    const QString text = item ? item->text(0) : QString();
    NMTVDISPINFO notice;
    notice.hdr = NMHDR{this, GetDlgCtrlID(), TVN_BEGINLABELEDIT};
    notice.item = reinterpret_cast<HTREEITEM>(item);
    // Points to a local string, valid only during the SendMessage below; a parent that wants the
    // text later must copy it.
    notice.pszText = &text;
    CWnd* parent = GetParent();
    return parent && parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice)) != 0;
}

void CTreeCtrl::EndLabelEdit(QTreeWidgetItem* item, const QString* text)
{
    NMTVDISPINFO notice;
    notice.hdr = NMHDR{this, GetDlgCtrlID(), TVN_ENDLABELEDIT};
    notice.item = reinterpret_cast<HTREEITEM>(item);
    notice.pszText = text;
    CWnd* parent = GetParent();
    // The notice is sent for a cancelled edit too; text is tested last, so it only decides whether
    // there is anything to store.
    if (parent && parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice)) != 0 && text)
        item->setText(0, *text);
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    return tree_ && tree_->topLevelItemCount() > 0 ? reinterpret_cast<HTREEITEM>(tree_->topLevelItem(0)) : 0;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    // A top-level item has no parent in Qt, which gives 0, the same value as TVI_ROOT.
    return item ? reinterpret_cast<HTREEITEM>(ItemOf(item)->parent()) : 0;
}

int CTreeCtrl::GetChildCount(HTREEITEM item) const
{
    if (!tree_)
        return 0;
    // Item 0 stands for the root level, here and in GetChild, so a walk over the whole tree can
    // start from 0.
    return item ? ItemOf(item)->childCount() : tree_->topLevelItemCount();
}

HTREEITEM CTreeCtrl::GetChild(HTREEITEM item, int index) const
{
    if (!tree_ || index < 0 || index >= GetChildCount(item))
        return 0;
    return reinterpret_cast<HTREEITEM>(item ? ItemOf(item)->child(index) : tree_->topLevelItem(index));
}

int CTreeCtrl::GetCount() const
{
    int count = 0;
    if (!tree_)
        return 0;
    // The iterator also visits items in collapsed branches; the cost grows with the size of the
    // tree.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        ++count;
    return count;
}

bool CTreeCtrl::SelectItem(HTREEITEM item)
{
    if (!tree_ || !item)
        return false;
    tree_->setCurrentItem(ItemOf(item));
    return true;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    return tree_ ? reinterpret_cast<HTREEITEM>(tree_->currentItem()) : 0;
}

bool CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    if (!item)
        return false;
    // Any code other than TVE_EXPAND collapses the item.
    ItemOf(item)->setExpanded(code == TVE_EXPAND);
    return true;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const
{
    return item && ItemOf(item)->isExpanded();
}

void CTreeCtrl::SetBkColor(COLORREF colour)
{
    if (!tree_)
        return;
    QPalette palette = tree_->palette();
    palette.setColor(QPalette::Base, ColorRefToQColor(colour));
    tree_->setPalette(palette);
}

void CTreeCtrl::SetTextColor(COLORREF colour)
{
    if (!tree_)
        return;
    QPalette palette = tree_->palette();
    palette.setColor(QPalette::Text, ColorRefToQColor(colour));
    tree_->setPalette(palette);
}

void CTreeCtrl::SetImageList(CImageList* images)
{
    images_ = images;
}

void CTreeCtrl::SelectionChanged(QTreeWidgetItem* now, QTreeWidgetItem* before)
{
    NMTREEVIEW notice;
    notice.hdr = NMHDR{this, GetDlgCtrlID(), TVN_SELCHANGED};
    // Either item can be null: the old one at the first selection, the new one when nothing is
    // current any more.
    notice.itemOld = reinterpret_cast<HTREEITEM>(before);
    notice.itemNew = reinterpret_cast<HTREEITEM>(now);
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_NOTIFY, GetDlgCtrlID(), LPARAM(&notice));
}

namespace {
// The drop-target mark lives on the item, so that it goes with the item.
constexpr int kDropHilightRole = Qt::UserRole + 0x44;
} // namespace

HTREEITEM CTreeCtrl::HitTest(POINT point) const
{
    const QWidget* window = GetWidget();
    if (!tree_ || !window)
        return 0;
    // itemAt expects viewport coordinates, which can differ from the control's own by the frame
    // around the viewport.
    const QPoint inView = tree_->viewport()->mapFrom(window, QPoint(point.x, point.y));
    return reinterpret_cast<HTREEITEM>(tree_->itemAt(inView));
}

bool CTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    if (!tree_)
        return false;
    // Repeated calls during a drag over one item end here, without touching the items' data. Item
    // 0 with no mark set ends here as well.
    if (GetDropHilightItem() == item)
        return true;
    // The old target is found by its mark and not by a kept pointer, which could outlive the item.
    // Empty brushes give the item its normal colours back.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
        if ((*it)->data(0, kDropHilightRole).toBool()) {
            (*it)->setData(0, kDropHilightRole, QVariant());
            (*it)->setBackground(0, QBrush());
            (*it)->setForeground(0, QBrush());
        }
    }
    if (QTreeWidgetItem* target = ItemOf(item)) {
        target->setData(0, kDropHilightRole, true);
        target->setBackground(0, tree_->palette().highlight());
        target->setForeground(0, tree_->palette().highlightedText());
    }
    return true;
}

HTREEITEM CTreeCtrl::GetDropHilightItem() const
{
    if (!tree_)
        return 0;
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, kDropHilightRole).toBool())
            return reinterpret_cast<HTREEITEM>(*it);
    return 0;
}
