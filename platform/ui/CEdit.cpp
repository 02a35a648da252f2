#include "platform/ui/CEdit.h"

#include "platform/ui/UiThread.h"
#include "platform/ui/WindowWidget.h"

#include <QLineEdit>

bool CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, QStringLiteral("Edit"), QString(), style | WS_CHILD, rect, parent, id);
}

std::unique_ptr<WindowWidget> CEdit::MakeWidget(QWidget* parent)
{
    auto widget = std::make_unique<WindowWidget>(*this, parent);
    field_ = new QLineEdit(widget.get());
    field_->setFrame(false);
    widget->FillWith(field_);
    return widget;
}

QString CEdit::GetWindowText() const
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { return GetWindowText(); });
    return GetWidget() && field_ ? field_->text() : CWnd::GetWindowText();
}

void CEdit::SetWindowText(const QString& text)
{
    if (!UiThread::IsCurrent())
        return UiThread::Call([&] { SetWindowText(text); });
    CWnd::SetWindowText(text);
    if (GetWidget() && field_)
        field_->setText(text);
}

void CEdit::SetSel(int start, int end)
{
    if (!GetWidget() || !field_)
        return;
    if (end < 0)
        end = field_->text().size();
    field_->setSelection(start, end - start);
}

void CEdit::SetLimitText(int characters)
{
    if (GetWidget() && field_)
        field_->setMaxLength(characters > 0 ? characters : 32767);
}
