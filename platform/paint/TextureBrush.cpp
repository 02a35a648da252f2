/*
 * Hands Qt a texture made from the brush's own clone of the picture; copying the brush clones that
 * picture again.
 */
#include "platform/paint/TextureBrush.h"

#include "platform/paint/Image.h"

#include <QBrush>
#include <QImage>

namespace paint {

TextureBrush::TextureBrush(const Image& image)
    : Brush(BrushTypeTextureFill)
    , image_(image.Clone())
{
}

TextureBrush::TextureBrush(const TextureBrush& other)
    : Brush(other)
    , image_(other.image_->Clone())
{
}

TextureBrush::~TextureBrush() = default;

QBrush TextureBrush::ToQBrush() const
{
    // A picture without pixels gives a brush that paints nothing.
    if (image_->GetWidth() == 0)
        return QBrush(Qt::NoBrush);
    return QBrush(image_->ToQImage());
}

} // namespace paint
