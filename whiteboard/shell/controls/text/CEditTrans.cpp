/*
 * Colours the inner QLineEdit through its palette and has the parent repaint behind it when the
 * text changes, editing ends or the left button goes down. The colour fields are public and can
 * change without a call, so each paint compares them with the last applied pair.
 */
#include "whiteboard/shell/controls/text/CEditTrans.h"

#include "platform/ui/ColorRef.h"

#include <QLineEdit>
#include <QPainter>
#include <QWidget>

int CEditTrans::OnCreate()
{
    const int created = CEdit::OnCreate();
    if (QLineEdit* field = GetWidget() ? GetWidget()->findChild<QLineEdit*>() : nullptr) {
        QObject::connect(field, &QLineEdit::textChanged, [this] { RedrawParentBehind(*this); });
        QObject::connect(field, &QLineEdit::editingFinished, [this] { RedrawParentBehind(*this); });
    }
    ApplyColors();
    return created;
}

void CEditTrans::ApplyColors()
{
    QLineEdit* field = GetWidget() ? GetWidget()->findChild<QLineEdit*>() : nullptr;
    // The applied colours start at -2, unlike the defaults 0 and -1, so the first call with a
    // field sets the palette. Skipping equal colours avoids a palette change on each paint.
    if (!field || (appliedText_ == m_crText && appliedBack_ == m_crBack))
        return;
    appliedText_ = m_crText;
    appliedBack_ = m_crBack;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, ColorRefToQColor(m_crText));
    palette.setColor(
        QPalette::Base, m_crBack == kTransparentBack ? QColor(Qt::transparent) : ColorRefToQColor(m_crBack));
    field->setPalette(palette);
    field->setAutoFillBackground(false);
}

BOOL CEditTrans::OnEraseBkgnd(QPainter&)
{
    // The parent's picture shows through the field's own widget.
    return TRUE;
}

void CEditTrans::OnPaint(QPainter& dc)
{
    CtlColor(dc);
    ApplyColors();
}

void CEditTrans::OnLButtonDown(UINT flags, POINT point)
{
    CEdit::OnLButtonDown(flags, point);
    RedrawParentBehind(*this);
}
