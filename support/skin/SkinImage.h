#pragma once
// A skin bitmap held as 24-bit device-independent pixels: copied once when a window or
// control is made, drawn from then on. Rows are bottom-up (the height is positive), each
// padded to 4 bytes.

#include "platform/base/Dib.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <vector>

class QPainter;
class QRect;

SKINKIT_BEGIN

struct SkinImage {
    BITMAPINFOHEADER header;
    std::vector<BYTE> bits;

    bool IsEmpty() const { return bits.empty(); }
    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
    // The pixels top-down, as the painter draws them; a null picture when empty.
    QImage ToImage() const;
    // Frees the pixels.
    void Clear();
};

// A null bitmap gives an empty SkinImage.
SkinImage CopyIntoSkinImage(const QImage& bitmap);

// Draws the part of the picture that starts at source into target (cut to the picture).
void DrawSkinImage(
    QPainter& dc, const QRect& target, const SkinImage& image, int sourceX = 0, int sourceY = 0);
// The same for a picture already made from one, for a piece drawn many times over.
void DrawSkinPicture(
    QPainter& dc, const QRect& target, const QImage& picture, int sourceX = 0, int sourceY = 0);

// Draws the whole picture at (x, y), leaving its magenta pixels out.
void DrawPieceTransparent(QPainter& dc, int x, int y, const SkinImage& image);

SKINKIT_END
