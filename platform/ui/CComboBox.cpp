/*
 * Gives a QComboBox the calls and messages of a Win32 combo box. MakeWidget creates the Field;
 * until then field_ is null and the list calls return an error, zero or an empty result. Choices
 * and typing go to the parent as WM_COMMAND, while the wheel makes a round trip from Field to
 * WindowProc and, by default, back through DefWindowProc. DrawItem has two callers: Field for the
 * closed face and Delegate for the rows of the open list.
 */
#include "platform/ui/CComboBox.h"

#include "platform/ui/UiThread.h"
#include "platform/ui/WindowWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

constexpr int kDataRole = Qt::UserRole;

} // namespace

// Hands the wheel to the window's messages and paints an owner-drawn face.
class CComboBox::Field : public QComboBox {
public:
    Field(CComboBox& owner, QWidget* parent)
        : QComboBox(parent)
        , owner_(owner)
    {
    }

    void DefaultWheel()
    {
        // Set only while wheelEvent runs, so a WM_MOUSEWHEEL sent by other code changes nothing
        // here.
        if (pending_)
            QComboBox::wheelEvent(pending_);
    }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        pending_ = event;
        const QPoint global = event->globalPosition().toPoint();
        // The delta travels in the high word as 16 bits with its sign: -120 becomes 0xFF88, which
        // the receiver must read back as a signed value.
        owner_.WindowProc(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(event->angleDelta().y()))),
            MAKELPARAM(int16_t(global.x()), int16_t(global.y())));
        // Qt's event lives only for this call, so the pointer must not outlast it.
        pending_ = nullptr;
        event->accept();
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (!owner_.IsOwnerDrawn())
            return QComboBox::paintEvent(event);
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect face
            = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        DRAWITEMSTRUCT item;
        item.CtlID = owner_.GetDlgCtrlID();
        // With nothing selected this is -1 and itemData is 0, so an override has to check the id
        // before it looks up an item.
        item.itemID = currentIndex();
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = hasFocus() ? ODS_SELECTED | ODS_FOCUS : 0;
        // QRect's right() and bottom() name the last pixel, while RECT's edges lie one past it: a
        // face at left 3 with width 100 has right() 102 and gets 103.
        item.rcItem = RECT{face.left(), face.top(), face.right() + 1, face.bottom() + 1};
        item.hDC = &painter;
        item.hwndItem = &owner_;
        item.itemData = currentIndex() >= 0 ? itemData(currentIndex(), kDataRole).toULongLong() : 0;
        owner_.DrawItem(&item);
    }

private:
    CComboBox& owner_;
    QWheelEvent* pending_ = nullptr;
};

// The drop-down list's items of an owner-drawn combo box.
class CComboBox::Delegate : public QStyledItemDelegate {
public:
    Delegate(CComboBox& owner, QObject* parent)
        : QStyledItemDelegate(parent)
        , owner_(owner)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        DRAWITEMSTRUCT item;
        item.CtlID = owner_.GetDlgCtrlID();
        item.itemID = index.row();
        item.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected)
            item.itemState |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus)
            item.itemState |= ODS_FOCUS;
        item.rcItem
            = RECT{option.rect.left(), option.rect.top(), option.rect.right() + 1, option.rect.bottom() + 1};
        item.hDC = painter;
        item.hwndItem = &owner_;
        item.itemData = index.data(kDataRole).toULongLong();
        // The view uses one painter for its rows, so a pen or font left behind by DrawItem would
        // show up in the next one.
        painter->save();
        owner_.DrawItem(&item);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Starts with the height of one text line, which stands when MeasureItem changes nothing.
        MEASUREITEMSTRUCT measure{ODT_COMBOBOX, owner_.GetDlgCtrlID(), UINT(index.row()),
            UINT(option.rect.width()), UINT(option.fontMetrics.height()),
            index.data(kDataRole).toULongLong()};
        owner_.MeasureItem(&measure);
        return QSize(int(measure.itemWidth), int(measure.itemHeight));
    }

private:
    CComboBox& owner_;
};

bool CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("ComboBox"), QString(), style | WS_CHILD, rect, parent, id);
}

bool CComboBox::IsOwnerDrawn() const
{
    return GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
}

std::unique_ptr<WindowWidget> CComboBox::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    field_ = new Field(*this, widget.get());
    // CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2), so the two bits are compared as a
    // number.
    field_->setEditable((GetStyle() & 0x3) == CBS_DROPDOWN);
    // Otherwise Enter in the edit field would add the typed text to the list.
    field_->setInsertPolicy(QComboBox::NoInsert);
    if (IsOwnerDrawn())
        field_->setItemDelegate(new Delegate(*this, field_));
    // Qt emits activated for the user's choice alone, so SetCurSel sends no command; picking the
    // current item again does send one.
    QObject::connect(field_, qOverload<int>(&QComboBox::activated), [this](int) {
        if (GetParent())
            GetParent()->SendMessage(
                WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(CBN_SELCHANGE)), LPARAM(GetSafeHwnd()));
    });
    // textEdited stays silent when SetWindowText fills the field, so the parent may set the text
    // from its handler without a loop.
    if (field_->lineEdit())
        QObject::connect(field_->lineEdit(), &QLineEdit::textEdited, [this](const QString&) {
            if (GetParent())
                GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(CBN_EDITCHANGE)),
                    LPARAM(GetSafeHwnd()));
        });
    widget->FillWith(field_);
    return widget;
}

// Returns the place of the first item that sorts after the new one, or the end. Equal items keep
// the order they were added in: "b" among "a", "B", "c" passes the first two, sorts before "c" and
// gets 2. This relies on a list already in order, which InsertString with an explicit index does
// not ensure.
int CComboBox::SortedPosition(const QString& text) const
{
    const int count = GetCount();
    const bool hasStrings = !IsOwnerDrawn() || (GetStyle() & CBS_HASSTRINGS);
    for (int i = 0; i < count; ++i) {
        if (hasStrings) {
            if (QString::localeAwareCompare(text.toLower(), GetLBText(i).toLower()) < 0)
                return i;
            continue;
        }
        // The new item is not in the list yet, so it is compared as item -1 against row i.
        COMPAREITEMSTRUCT compare{
            ODT_COMBOBOX, GetDlgCtrlID(), const_cast<CComboBox*>(this), UINT(-1), 0, UINT(i), GetItemData(i)};
        if (const_cast<CComboBox*>(this)->CompareItem(&compare) < 0)
            return i;
    }
    return count;
}

int CComboBox::AddString(const QString& text)
{
    return InsertString((GetStyle() & CBS_SORT) ? SortedPosition(text) : -1, text);
}

int CComboBox::InsertString(int index, const QString& text)
{
    if (!field_)
        return int(CB_ERR);
    // An index outside the list appends, which is what AddString's -1 relies on.
    if (index < 0 || index > field_->count())
        index = field_->count();
    field_->insertItem(index, text);
    field_->setItemData(index, QVariant::fromValue<qulonglong>(0), kDataRole);
    // A new list starts with no selection, as a Win32 combo box does.
    if (field_->count() == 1)
        field_->setCurrentIndex(-1);
    return index;
}

int CComboBox::DeleteString(UINT index)
{
    if (!field_ || int(index) >= field_->count())
        return int(CB_ERR);
    field_->removeItem(int(index));
    return field_->count();
}

void CComboBox::ResetContent()
{
    if (field_)
        field_->clear();
}

int CComboBox::GetCount() const
{
    return field_ ? field_->count() : 0;
}

int CComboBox::GetCurSel() const
{
    return field_ ? field_->currentIndex() : int(CB_ERR);
}

int CComboBox::SetCurSel(int index)
{
    if (!field_)
        return int(CB_ERR);
    // An index out of range, -1 included, clears the selection and returns CB_ERR, so a wanted
    // clear gives that result too.
    const bool valid = index >= 0 && index < field_->count();
    field_->setCurrentIndex(valid ? index : -1);
    return valid ? index : int(CB_ERR);
}

QString CComboBox::GetLBText(int index) const
{
    return field_ && index >= 0 && index < field_->count() ? field_->itemText(index) : QString();
}

ULONG_PTR CComboBox::GetItemData(int index) const
{
    if (!field_ || index < 0 || index >= field_->count())
        return ULONG_PTR(CB_ERR);
    return field_->itemData(index, kDataRole).toULongLong();
}

int CComboBox::SetItemData(int index, ULONG_PTR data)
{
    if (!field_ || index < 0 || index >= field_->count())
        return int(CB_ERR);
    field_->setItemData(index, QVariant::fromValue<qulonglong>(data), kDataRole);
    return 0;
}

int CComboBox::FindString(int start, const QString& text) const
{
    const int count = GetCount();
    for (int step = 1; step <= count; ++step) {
        // Adding count keeps the sum from going negative: with 5 items, start -1 begins at (-1 + 1
        // + 5) % 5 = 0, and start 3 visits 4, 0, 1, 2 and last 3 itself. With an empty list the
        // loop does not run, so nothing is divided by zero.
        const int i = (start + step + count) % count;
        if (GetLBText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return int(CB_ERR);
}

BOOL CComboBox::GetDroppedState() const
{
    return field_ && field_->view() && field_->view()->isVisible();
}

void CComboBox::ShowDropDown(BOOL show)
{
    if (!field_)
        return;
    if (show)
        field_->showPopup();
    else
        field_->hidePopup();
}

QString CComboBox::GetWindowText() const
{
    // Widgets may be used on the UI thread only; a call from another thread is repeated there and
    // its text handed back.
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return GetWindowText(); });
    if (!field_)
        return CWnd::GetWindowText();
    return field_->isEditable() ? field_->lineEdit()->text() : field_->currentText();
}

void CComboBox::SetWindowText(const QString& text)
{
    CWnd::SetWindowText(text);
    if (field_ && field_->isEditable())
        field_->lineEdit()->setText(text);
}

void CComboBox::SetFont(const QFont& font)
{
    if (GetWidget())
        GetWidget()->setFont(font);
}

void CComboBox::DrawItem(DRAWITEMSTRUCT*) { }

void CComboBox::MeasureItem(MEASUREITEMSTRUCT*) { }

// Zero means equal, so without an override SortedPosition runs to the end and the items stay in
// the order they were added.
int CComboBox::CompareItem(COMPAREITEMSTRUCT*)
{
    return 0;
}

LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL && field_) {
        field_->DefaultWheel();
        return 1;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
