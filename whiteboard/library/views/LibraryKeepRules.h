#pragma once
// The rules of keeping dropped graphics as library items, without a window: the free file name
// and the thumbnail's place.

#include <QRect>
#include <QString>
#include <functional>

class QMimeData;

namespace LibraryKeepRules {

inline constexpr int kThumbnailSide = 64;

// "QuorGraphic<k>.kbg": k from count + 1 down to 1, the first not taken; past count + 1 when
// those all are (files on disk without a row count as taken too).
QString FreeGraphicName(int count, const std::function<bool(const QString& name)>& taken);

// A graphic of width by height drawn into the 64 by 64 thumbnail: the scale that fits its
// longer side, and the rectangle it fills (margins and sizes in whole pixels). A side below
// one pixel counts as one.
struct ThumbnailPlace {
    float scale = 1;
    QRect target;
};
ThumbnailPlace PlaceThumbnail(float width, float height);

// Whether a drag onto the item view is taken: anything but the library's own item and page
// formats, as a copy.
bool AcceptsDrop(const QMimeData& data);

} // namespace LibraryKeepRules
