/*
 * Cuts a bitmap four images wide into a list and draws the one that matches the item state.
 * LoadBitmaps builds the list through CreateImageList and sizes the button to the first image.
 * WindowProc reuses the stored resource id to build the list again when the system colours change.
 */
#include "whiteboard/shell/controls/CMappedBitmapButton.h"

#include "platform/ui/SystemColors.h"
#include "whiteboard/shell/controls/BitmapResource.h"

#include <QPainter>

namespace {

int listDepthOf(int bitsPerPixel)
{
    if (bitsPerPixel <= 4)
        return 4;
    if (bitsPerPixel <= 8)
        return 8;
    if (bitsPerPixel <= 16)
        return 16;
    return 24;
}

} // namespace

bool CMappedBitmapButton::CreateImageList(UINT resourceId)
{
    m_imageList = ImageList();
    // Stored before the load can fail; WindowProc passes it back on a colour change.
    m_nResourceId = int(resourceId);
    const QImage bitmap = CreateMappedBitmap(resourceId);
    const int imageWidth = bitmap.width() / 4;
    if (bitmap.isNull() || imageWidth == 0)
        return false;
    m_imageList.colorDepth = listDepthOf(bitmap.depth());
    // A remainder narrower than an image is dropped: a width of 66 gives images of 16 at 0, 16, 32
    // and 48, leaving 2 columns unused.
    for (int x = 0; x + imageWidth <= bitmap.width(); x += imageWidth)
        m_imageList.images.push_back(bitmap.copy(x, 0, imageWidth, bitmap.height()));
    return true;
}

bool CMappedBitmapButton::LoadBitmaps(UINT resourceId)
{
    if (!CreateImageList(resourceId))
        return false;
    const QImage& first = m_imageList.images.front();
    SetWindowPos(nullptr, 0, 0, first.width(), first.height(),
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    return true;
}

void CMappedBitmapButton::DrawItem(DRAWITEMSTRUCT* item)
{
    // The order is a priority: pressed beats focused, and focused beats disabled.
    size_t index = 0;
    if (item->itemState & ODS_SELECTED)
        index = 1;
    else if (item->itemState & ODS_FOCUS)
        index = 2;
    else if (item->itemState & ODS_DISABLED)
        index = 3;
    if (index < m_imageList.images.size())
        item->hDC->drawImage(item->rcItem.left, item->rcItem.top, m_imageList.images[index]);
}

LRESULT CMappedBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CButton::WindowProc(message, wParam, lParam);
    if (message == WM_SYSCOLORCHANGE) {
        // Without a full set of four there is nothing to rebuild, only a repaint.
        if (m_imageList.images.size() == 4)
            CreateImageList(UINT(m_nResourceId));
        Invalidate();
    }
    return result;
}
