/*
 * Builds the render bitmap either blank at a frame's picture size or filled from a picture file.
 */
#include "canvas/media/VideoSource.h"

#include "platform/paint/Graphics.h"
#include "platform/paint/Image.h"

#include <QString>

// A 432 x 345 frame gives a 400 x 300 bitmap.
VideoSource::VideoSource(float width, float height)
    : renderBitmap(int(width - 32), int(height - 45))
{
    paint::Graphics graphics(&renderBitmap);
    graphics.Clear(paint::Color(0xFF000000));
}

VideoSource::VideoSource(const QString& path)
    : renderBitmap(1600, 1200)
{
    const auto picture = paint::Image::FromFile(path);
    paint::Graphics graphics(&renderBitmap);
    graphics.DrawImage(picture.get(), paint::RectF(0, 0, 1600, 1200));
}
