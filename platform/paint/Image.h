#pragma once
// A raster picture: loaded from a file or from encoded bytes, or made as a Bitmap. Every picture
// the layer makes, loaded and cloned ones included, is a Bitmap.
// Loading never throws and never returns null: a picture that cannot be read is an image in a
// failed state (GetLastStatus() != Ok) of size 0 x 0, which draws nothing and saves nothing.
// See ImageCodec.h for the accepted formats and the size bound.
// Resolution: pictures keep the resolution stored in their file (96 dpi when none is stored);
// it decides their physical size when drawn at a point.

#include "platform/paint/ImageCodec.h"
#include "platform/paint/PaintEnums.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QString;

namespace paint {

class Image {
public:
    virtual ~Image();

    static std::unique_ptr<Image> FromFile(const QString& path);
    static std::unique_ptr<Image> FromBytes(const uint8_t* data, size_t length);

    Status GetLastStatus() const;
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    float GetHorizontalResolution() const;
    float GetVerticalResolution() const;
    PixelFormat GetPixelFormat() const;

    // A deep copy that owns its pixels, also of a picture over outside memory.
    std::unique_ptr<Image> Clone() const;

    Status Save(const QString& path, const CLSID& encoder, const EncoderParameters* params = nullptr) const;
    // Encodes into bytes, as into an in-memory stream.
    Status Save(
        std::vector<uint8_t>& out, const CLSID& encoder, const EncoderParameters* params = nullptr) const;

    // The picture with its first row on top (a copy for bottom-up memory, else shared).
    QImage ToQImage() const;
    // Rows as they lie in memory, and whether the first of them is the picture's bottom row.
    const QImage& MemoryImage() const;
    QImage& MemoryImage();
    bool IsBottomUp() const;

    struct Data; // the layer's own

protected:
    friend class Graphics;
    Image();
    explicit Image(std::unique_ptr<Data> data);
    Image(const Image& other);
    Image& operator=(const Image&) = delete;

    std::unique_ptr<Data> d_;
};

} // namespace paint
