#pragma once
// Window shapes: a rounded rectangle as CreateRoundRectRgn makes it, and the region of a
// bitmap's pixels that are not the key colour.

#include <QRegion>

class QImage;
class QPainterPath;

// The rectangle (left, top)-(right, bottom), right and bottom excluded, with corners rounded
// by an ellipse of ellipseWidth by ellipseHeight.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

// The area a path encloses (its fill rule decides), as a region made from a GDI+ path.
QRegion RegionFromPath(const QPainterPath& path);

// Every pixel of the picture whose colour is not key (alpha ignored), united row by row
// from the top; an empty region for a null picture.
QRegion RegionFromKeyedImage(const QImage& picture, unsigned keyRgb = 0xFF00FF);

// Every fully opaque pixel of a picture with alpha; an empty region for a null picture.
QRegion RegionFromOpaquePixels(const QImage& picture);
