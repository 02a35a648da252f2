#pragma once
// A brush that repeats a picture across the plane (tile wrap), the picture's top-left corner at
// the world origin; the picture follows the world transform.

#include "platform/paint/Brush.h"

namespace paint {

class Image;

class TextureBrush : public Brush {
public:
    // The brush keeps its own copy of the picture.
    explicit TextureBrush(const Image& image);
    TextureBrush(const TextureBrush& other);
    ~TextureBrush() override;

    std::unique_ptr<Brush> Clone() const override { return std::make_unique<TextureBrush>(*this); }
    QBrush ToQBrush() const override;

    const Image& GetImage() const { return *image_; }

private:
    std::unique_ptr<Image> image_;
};

} // namespace paint
