#pragma once
// A picture stretched over its frame, drawn with the graphic's opacity. Also the base of the
// video and flash items and of the live camera picture, which reuse its picture member, its
// drawing and its archive payload.

#include "canvas/graphics/Graphic.h"
#include "platform/paint/ImageCodec.h"

namespace paint {
class ImageAttributes;
}

class QString;

class ImageGraphic : public Graphic {
public:
    // The picture is read from the file through the drawing layer's bounded decoder.
    ImageGraphic(float x, float y, float width, float height, const QString& path);
    // Takes ownership of the picture.
    ImageGraphic(float x, float y, float width, float height, paint::Image* picture);
    // The picture decoded from encoded bytes, as SetData does.
    ImageGraphic(float x, float y, float width, float height, unsigned char* bytes, int64_t length);
    ImageGraphic(float x, float y, float width, float height);
    ImageGraphic();
    ~ImageGraphic() override;

    void decode(LxDocUNArchiver& unarchiver) override;
    void encode(LxDocArchiver& archiver) override;
    Graphic* Clone() override;
    Graphic* MyNew() override;
    void DrawReally(paint::Graphics& graphics, paint::Pen& pen) override;
    // Decodes encoded picture bytes (PNG, JPEG, BMP, GIF) into the picture.
    void SetData(unsigned char* bytes, int64_t length) override;
    // The picture as PNG. *length is the buffer's capacity on entry and the PNG size on return;
    // nothing is copied into a null or too small buffer, so a caller asks for the size first.
    void GetData(unsigned char* buffer, int64_t* length) override;
    // The frame becomes the rectangle spanned by the two points.
    void Creation(PointF from, PointF to) override;
    int HitTestReally(PointF local) override;

    // The index of the encoder with that MIME type and its id; -1 when there is none.
    static int GetEncoderClsid(const wchar_t* mimeType, paint::CLSID* clsid);
    // The picture element of the payload; nothing without a picture.
    void encode_image(LxDocArchiver& archiver);

    paint::Image* picture = nullptr; // owned unless sharedPicture is set
    BOOL sharedPicture = 0;
    // Drawing first resamples the picture into a bitmap of the frame size.
    BOOL preScaled = 0;
    // A tool icon: resizing keeps it at least 28 x 28.
    BOOL toolPicture = 0;

protected:
    // A tool picture keeps at least 28 x 28.
    SizeF ResizeMinimumOfKind() override;
    // Colour matrix that scales the picture's alpha by the graphic's opacity.
    paint::ImageAttributes OpacityAttributes() const;
    void DrawPreScaled(paint::Graphics& graphics);
    // The picture graphic's own fields of a copy made by MyNew; the children are not cloned.
    void CopyPictureInto(ImageGraphic* copy);
    void ReplacePicture(paint::Image* replacement);
};
