/*
 * Chooses the picture of a skinned control, works out its window region and creates the control's
 * window from both. LoadSkinFace settles the picture first, because the size and any cut region
 * derive from it; its results are then passed to CreateFacedControl. The region file serves as a
 * cache that is used without being compared with the picture or the key.
 */
#include "support/skin/SkinFace.h"

#include "platform/base/AtomicFile.h"
#include "platform/settings/WindowsPath.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowRegion.h"
#include "support/skin/RegionData.h"
#include "support/skin/SkinResources.h"

SKINKIT_BEGIN

namespace {

// A region file holds at most this many rectangles' worth of bytes.
constexpr size_t kMaxRegionFileBytes = 32 + kMaxRegionRects * 16;

// COLORREF keeps red in its low byte, the result keeps it in bits 16 to 23: 0x00800040 becomes
// 0x400080.
unsigned rgbOf(COLORREF colour)
{
    return (unsigned(GetRValue(colour)) << 16) | (unsigned(GetGValue(colour)) << 8) | GetBValue(colour);
}

QImage blankFace()
{
    QImage face(128, 64, QImage::Format_RGB888);
    face.fill(Qt::black);
    return face;
}

} // namespace

void zynComputeRgnFromBitmap(QRegion* region, const QImage& bitmap, COLORREF key)
{
    if (region)
        *region = RegionFromKeyedImage(bitmap, rgbOf(key));
}

void LoadSkinFace(QRegion* region, RECT* size, QImage* face, const QString& regionFile,
    const QImage& faceBitmap, UINT defaultId, COLORREF key, BOOL makeRegion)
{
    QImage picture = faceBitmap.isNull() ? LoadSkinResource(defaultId) : faceBitmap;
    if (picture.isNull())
        picture = blankFace();
    if (size)
        *size = RECT{0, 0, picture.width(), picture.height()};
    if (face)
        *face = picture;
    if (!makeRegion || !region)
        return;
    if (regionFile.isEmpty()) {
        zynComputeRgnFromBitmap(region, picture, key);
        return;
    }
    const auto path = nativePath(regionFile.toStdU16String());
    std::string bytes;
    const FileRead read = readWholeFile(path, bytes, kMaxRegionFileBytes);
    if (read == FileRead::Read && !bytes.empty()) {
        if (const auto stored = RegionFromData(bytes)) {
            *region = *stored;
            return;
        }
    }
    // Reached when the file gave no usable region. Only a file reported missing is written, so one
    // that exists but could not be read or parsed is not overwritten.
    zynComputeRgnFromBitmap(region, picture, key);
    if (read == FileRead::Missing)
        writeFileAtomically(path, RegionDataOf(*region));
}

BOOL CreateFacedControl(CWnd& control, int x, int y, const RECT& size, CWnd* parent, UINT commandId,
    const QRegion& region, BOOL makeRegion, int* shaped)
{
    if (!control.CreateEx(0, QString(), QString(), WS_CHILD | WS_VISIBLE,
            RECT{x, y, x + size.Width(), y + size.Height()}, parent, commandId))
        return FALSE;
    // shaped is written only here, so without makeRegion it keeps its old value.
    if (makeRegion) {
        control.SetWindowRgn(region, true);
        *shaped = 1;
    }
    return TRUE;
}

SKINKIT_END
