#pragma once
// The face of a skinned window or control with its window region: the region is cut out of
// the face by a key colour, or read from a region file that keeps it between runs.

#include "platform/base/WinTypes.h"
#include "support/skin/SkinKitBuild.h"

#include <QImage>
#include <QRegion>
#include <QString>

class CWnd;

SKINKIT_BEGIN

// The bitmap's rectangle less every pixel of exactly the key colour.
void zynComputeRgnFromBitmap(QRegion* region, const QImage& bitmap, COLORREF key);

// The face is faceBitmap, else the kit's bitmap defaultId, else a blank 128 × 64 picture;
// size gets (0, 0, width, height). With makeRegion the region is read from regionFile when
// that holds one, else cut out of the face; a region file that does not exist yet is created
// with the cut region. An empty or damaged region file is left as it is and the region cut.
void LoadSkinFace(QRegion* region, RECT* size, QImage* face, const QString& regionFile,
    const QImage& faceBitmap, UINT defaultId, COLORREF key, BOOL makeRegion);

// Makes control a visible child of parent at (x, y) with the size of its face and, with
// makeRegion, shapes it by the face's region (shaped becomes 1). FALSE when no window is made.
BOOL CreateFacedControl(CWnd& control, int x, int y, const RECT& size, CWnd* parent, UINT commandId,
    const QRegion& region, BOOL makeRegion, int* shaped);

// The picture, or the fallback when there is none.
inline const QImage& FirstOf(const QImage& picture, const QImage& fallback)
{
    return picture.isNull() ? fallback : picture;
}

SKINKIT_END
