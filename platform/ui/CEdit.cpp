/*
 * Puts a Windows-style edit control on top of one of two Qt widgets: a QPlainTextEdit with
 * ES_MULTILINE, otherwise a QLineEdit. MakeWidget picks one and sets its pointer; the text and
 * selection methods then test which pointer is set, and the text methods use the base class's
 * window text when there is no field. Events reach the field through a filter, and the user's
 * edits go on to the parent as WM_COMMAND.
 */
#include "platform/ui/CEdit.h"

#include "platform/ui/UiThread.h"
#include "platform/ui/WindowWidget.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>

// Sends the focus notice and, for a digits-only field, drops every other typed character.
class CEdit::FieldFilter : public QObject {
public:
    FieldFilter(CEdit& edit, QObject* parent)
        : QObject(parent)
        , edit_(edit)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The notice goes out before the field handles the event, which is still passed on so that
        // the field takes the focus as usual.
        if (event->type() == QEvent::FocusIn) {
            if (CWnd* parent = edit_.GetParent())
                parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(edit_.GetDlgCtrlID()), EN_SETFOCUS),
                    LPARAM(edit_.GetSafeHwnd()));
        } else if (event->type() == QEvent::KeyPress && (edit_.GetStyle() & ES_NUMBER)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            const bool command = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
            // Returning true swallows the key. "5" passes and "a" does not; Backspace and arrow
            // keys pass because their text is empty or not printable, and Ctrl or Alt combinations
            // pass so that shortcuts keep working.
            if (!command && !typed.isEmpty() && typed.at(0).isPrint()
                && !std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CEdit& edit_;
};

bool CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("Edit"), QString(), style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<WindowWidget> CEdit::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    if (GetStyle() & ES_MULTILINE) {
        lines_ = new QPlainTextEdit(widget.get());
        lines_->setFrameShape(QFrame::NoFrame);
        lines_->setReadOnly((GetStyle() & ES_READONLY) != 0);
        lines_->installEventFilter(new FieldFilter(*this, lines_));
        widget->FillWith(lines_);
        return widget;
    }
    field_ = new QLineEdit(widget.get());
    field_->setFrame(false);
    if (GetStyle() & ES_CENTER)
        field_->setAlignment(Qt::AlignCenter);
    field_->setReadOnly((GetStyle() & ES_READONLY) != 0);
    field_->installEventFilter(new FieldFilter(*this, field_));
    // Qt emits textEdited for the user's edits only, not for setText, which keeps program changes
    // silent. The flag is read at each edit, so it may be switched while the field exists.
    QObject::connect(field_, &QLineEdit::textEdited, field_, [this] {
        if (CWnd* parent = GetParent(); parent && changeNotices_)
            parent->SendMessage(
                WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(EN_CHANGE)), LPARAM(GetSafeHwnd()));
    });
    widget->FillWith(field_);
    return widget;
}

QString CEdit::GetWindowText() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return GetWindowText(); });
    if (GetWidget() && lines_)
        return lines_->toPlainText();
    return GetWidget() && field_ ? field_->text() : CWnd::GetWindowText();
}

void CEdit::SetWindowText(const QString& text)
{
    // The lambda holds the text by reference, so this relies on Call running it before it returns.
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { SetWindowText(text); });
    // The base gets the text even without a field, because GetWindowText asks the base then.
    CWnd::SetWindowText(text);
    if (GetWidget() && lines_)
        lines_->setPlainText(text);
    if (GetWidget() && field_)
        field_->setText(text);
}

void CEdit::SetSel(int start, int end)
{
    if (GetWidget() && lines_) {
        QTextCursor cursor(lines_->document());
        const int length = int(lines_->toPlainText().size());
        cursor.setPosition(std::clamp(start, 0, length));
        // The first setPosition drops the anchor and this one drags the selection from it. A
        // negative end means the end of the text: (0, -1) over "abc" selects 0 to 3.
        cursor.setPosition(end < 0 ? length : std::clamp(end, 0, length), QTextCursor::KeepAnchor);
        lines_->setTextCursor(cursor);
        return;
    }
    if (!GetWidget() || !field_)
        return;
    if (end < 0)
        end = field_->text().size();
    // QLineEdit wants a length, not an end: (1, 3) becomes start 1, length 2.
    field_->setSelection(start, end - start);
}

void CEdit::SetLimitText(int characters)
{
    // Zero or less goes back to 32767, which is QLineEdit's own default.
    if (GetWidget() && field_)
        field_->setMaxLength(characters > 0 ? characters : 32767);
}
