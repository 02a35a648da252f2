/*
 * Watches the keys of a line edit and reports its text to the parent window. The filter installed
 * in MakeWidget swallows some keys, lets the field handle typed characters before reporting, and
 * reports Enter when it is released.
 */
#include "whiteboard/library/views/CAutocomplectionCtrl.h"

#include "platform/ui/WindowWidget.h"
#include "whiteboard/library/views/LibraryMessages.h"

#include <QKeyEvent>
#include <QLineEdit>

class CAutocomplectionCtrl::KeyFilter : public QObject {
public:
    // Being a child of the field, the filter is deleted with it.
    KeyFilter(CAutocomplectionCtrl& box, QLineEdit* field)
        : QObject(field)
        , box_(box)
        , field_(field)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsSwallowedKey(
                    key->key(), key->modifiers() & Qt::ControlModifier, key->modifiers() & Qt::ShiftModifier))
                return true;
            // Enter carries text as well, but is left out here because its release reports it;
            // otherwise one press would report twice. Keys without text, such as the arrows, go on
            // to the field unreported.
            const bool typed = !key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier)
                && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter;
            if (typed) {
                // The character goes into the text first, then the text is reported.
                field_->event(event);
                box_.Report();
                return true;
            }
        } else if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                box_.Report();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CAutocomplectionCtrl& box_;
    QLineEdit* field_;
};

bool CAutocomplectionCtrl::IsSwallowedKey(int qtKey, bool control, bool shift)
{
    return (control && qtKey == Qt::Key_V) || (shift && qtKey == Qt::Key_Insert) || qtKey == Qt::Key_Delete;
}

std::unique_ptr<WindowWidget> CAutocomplectionCtrl::MakeWidget(QWidget* parent)
{
    std::unique_ptr<WindowWidget> widget = CEdit::MakeWidget(parent);
    if (auto* field = widget->findChild<QLineEdit*>()) {
        // No paste by the context menu either.
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->installEventFilter(new KeyFilter(*this, field));
    }
    return widget;
}

void CAutocomplectionCtrl::Report()
{
    // The parent gets a pointer to the member, so the text has to be stored before the message is
    // sent.
    m_strText = GetWindowText();
    m_strTextCopy = m_strText;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_LIBRARY_FILTER, 0, LPARAM(&m_strText));
}
