/*
 * Splits an owner-drawn combo box into the control and a drawer. CODrawCombo forwards measuring
 * and drawing to its drawer and adds whether the focus is in the box; without a drawer it does
 * nothing. CPicDrawC keeps the pictures that the items point to, so it must outlive their use.
 */
#include "whiteboard/shell/controls/combos/CODrawCombo.h"

#include "whiteboard/shell/controls/BitmapResource.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

void CPicDrawC::SetItemSize(int width, int height)
{
    m_nItemWidth = width;
    m_nItemHeight = height;
}

void CPicDrawC::MeasureItem(MEASUREITEMSTRUCT* item)
{
    item->itemWidth = UINT(m_nItemWidth);
    item->itemHeight = UINT(m_nItemHeight);
}

int CPicDrawC::AddItem(CComboBox* combo, UINT bitmapId)
{
    const int index = combo->AddString(QStringLiteral("nu"));
    if (index < 0)
        return index;
    // Scaled once, to the size set at this moment, so SetItemSize belongs before the first
    // AddItem. A later size makes DrawItem stretch the already scaled picture.
    QImage bitmap = LoadBitmapResource(bitmapId);
    if (!bitmap.isNull())
        bitmap = bitmap.scaled(m_nItemWidth, m_nItemHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Each picture has its own heap allocation, so the pointer in the item data stays valid when
    // the vector grows.
    bitmaps_.push_back(std::make_unique<QImage>(std::move(bitmap)));
    combo->SetItemData(index, ULONG_PTR(bitmaps_.back().get()));
    return index;
}

void CPicDrawC::DrawItem(DRAWITEMSTRUCT* item, bool comboHasFocus)
{
    if (item->itemID == -1)
        return;
    QPainter& dc = *item->hDC;
    const RECT& r = item->rcItem;
    dc.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::white);
    if ((item->itemState & ODS_SELECTED) && comboHasFocus) {
        dc.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // A one-pixel outline covers one more pixel than the rectangle's width and height, hence
        // the minus 1.
        dc.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
    }
    const auto* bitmap = reinterpret_cast<const QImage*>(item->itemData);
    if (bitmap && !bitmap->isNull())
        dc.drawImage(QRect(r.left, r.top, m_nItemWidth, m_nItemHeight), *bitmap);
}

void CODrawCombo::SetItemSize(int width, int height)
{
    if (m_pDrawer)
        m_pDrawer->SetItemSize(width, height);
}

void CODrawCombo::DrawItem(DRAWITEMSTRUCT* item)
{
    if (!m_pDrawer)
        return;
    const QWidget* focused = QApplication::focusWidget();
    // Focus on a child widget of the box counts as well.
    const bool hasFocus
        = focused && GetWidget() && (focused == GetWidget() || GetWidget()->isAncestorOf(focused));
    m_pDrawer->DrawItem(item, hasFocus);
}

void CODrawCombo::MeasureItem(MEASUREITEMSTRUCT* item)
{
    if (m_pDrawer)
        m_pDrawer->MeasureItem(item);
}
