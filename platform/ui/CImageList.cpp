/*
 * Holds pictures of one size that callers address by index. Create sets the size, and adding fails
 * until it has succeeded; Add and Replace then fit each picture to it. Pictures are appended or
 * replaced in place, so an index stays good until the list is emptied or created again.
 */
#include "platform/ui/CImageList.h"

#include <algorithm>

bool CImageList::Create(int cx, int cy, unsigned, int initial, int grow)
{
    if (cx <= 0 || cy <= 0)
        return false;
    cx_ = cx;
    cy_ = cy;
    // At least 1, so that one growth step in Add makes room for the new picture.
    grow_ = std::max(1, grow);
    capacity_ = std::max(0, initial);
    images_.clear();
    images_.reserve(size_t(capacity_));
    return true;
}

void CImageList::DeleteImageList()
{
    images_.clear();
    cx_ = cy_ = capacity_ = 0;
}

// Proportions are not kept: a 32 by 16 picture is squeezed into a 16 by 16 list.
QImage CImageList::Fitted(const QImage& image) const
{
    QImage fitted = image.size() == QSize(cx_, cy_)
        ? image
        : image.scaled(cx_, cy_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return fitted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int CImageList::Add(const QImage& image)
{
    if (!IsCreated() || image.isNull())
        return -1;
    if (int(images_.size()) >= capacity_) {
        capacity_ += grow_;
        images_.reserve(size_t(capacity_));
    }
    images_.push_back(Fitted(image));
    return int(images_.size()) - 1;
}

int CImageList::AddStrip(const QImage& strip, unsigned keyRgb)
{
    if (!IsCreated() || strip.isNull())
        return 0;
    QImage keyed = strip.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((row[x] & 0xFFFFFF) == (keyRgb & 0xFFFFFF))
                row[x] = 0;
    }
    int added = 0;
    // A remainder narrower than a picture is dropped: 50 pixels at width 16 give three pictures.
    for (int left = 0; left + cx_ <= keyed.width(); left += cx_)
        added += Add(keyed.copy(left, 0, cx_, std::min(cy_, keyed.height()))) >= 0;
    return added;
}

bool CImageList::Replace(int index, const QImage& image)
{
    if (index < 0 || index >= GetImageCount() || image.isNull())
        return false;
    images_[size_t(index)] = Fitted(image);
    return true;
}

// The pointer leads into the vector, so do not keep it across a later Add.
const QImage* CImageList::GetImage(int index) const
{
    return index >= 0 && index < GetImageCount() ? &images_[size_t(index)] : nullptr;
}
