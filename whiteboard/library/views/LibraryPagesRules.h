#pragma once
// The rules of the library document's page view and the picture preview that need no window:
// where a document's page thumbnails lie and how many there are, the list height, the scroll
// steps, and where a picture goes in the preview area.

#include "platform/base/WinTypes.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace LibraryPages {

inline constexpr int kRow = 107; // two thumbnails a row
inline constexpr int kPage = 165;
inline constexpr int kLine = 30;

// The folder of document's page pictures: "Zel_thumbnail_tmp/<name without .kbx>/" beside it,
// the name as the folder spells it.
QString ThumbnailFolder(const QString& document);
// The pages whose pictures 1.png, 2.png, ... exist without a gap from 1.
int PageCount(const QString& thumbnailFolder);
// The list of thumbnails, perRow a row (two in the library window).
int ListHeight(int pages, int perRow = 2);
int ScrollMaximum(int listHeight);

// The position after a WM_VSCROLL code; nothing for the codes that change nothing. page is the
// view's page step.
std::optional<int> ScrollPosition(UINT code, int position, int maximum, int trackPosition, int page = kPage);
// Whole notches of a wheel delta, positive up.
int WheelNotches(int delta);

// A picture smaller than the area both ways at its own size in the middle, any other fitted
// with its proportions.
QRect PicturePlace(QSize area, QSize picture);

} // namespace LibraryPages
