/*
 * Finds a document's page pictures on disk and does the arithmetic for listing, scrolling and
 * fitting them. ThumbnailFolder gives the path that PageCount probes; the page count then sets the
 * list height, and that sets the scroll maximum. Only the first two functions read the disk.
 */
#include "whiteboard/library/views/LibraryPagesRules.h"

#include "platform/ui/CScrollBar.h"
#include "whiteboard/library/views/AssetPath.h"
#include "whiteboard/library/views/LibraryLayout.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace LibraryPages {

QString ThumbnailFolder(const QString& document)
{
    const QFileInfo file(document);
    // Linux names are case-sensitive: the name the folder holds, however the path spells it.
    const QString actual = QFileInfo(AssetPath::Find(file.absolutePath(), file.fileName())).fileName();
    // Page 1's path is built and its last part cut off, so the folder's naming rule stays in
    // LibraryLayout alone: "lesson/1.png" gives "lesson".
    const QString first = LibraryLayout::DocumentPageThumbnail(actual, 1);
    return QDir(file.absolutePath())
        .filePath(QStringLiteral("Zel_thumbnail_tmp/") + first.left(first.lastIndexOf(QLatin1Char('/'))));
}

int PageCount(const QString& thumbnailFolder)
{
    int pages = 0;
    const QDir folder(thumbnailFolder);
    // Stops at the first gap: with 1.png, 2.png and 4.png the count is 2. A missing folder gives
    // 0.
    while (QFileInfo(folder.filePath(QString::number(pages + 1) + QStringLiteral(".png"))).isFile())
        ++pages;
    return pages;
}

int ListHeight(int pages, int perRow)
{
    return (pages + perRow - 1) / perRow * kRow;
}

int ScrollMaximum(int listHeight)
{
    return listHeight + 16;
}

namespace {
int down(int position, int maximum, int step, int page)
{
    // Five pages make a maximum of 321 + 16 = 337; with page 165 the lowest position is 172, so a
    // line step from 150 ends there.
    if (maximum < page + 1)
        return 0;
    return std::min(position + step, maximum - page);
}
} // namespace

std::optional<int> ScrollPosition(UINT code, int position, int maximum, int trackPosition, int page)
{
    switch (code) {
    case SB_LINEUP:
        return std::max(0, position - kLine);
    case SB_LINEDOWN:
        return down(position, maximum, kLine, page);
    case SB_PAGEUP:
        return std::max(0, position - page);
    case SB_PAGEDOWN:
        return down(position, maximum, page, page);
    case SB_THUMBTRACK:
        // A tracked 0 from far down is the bar's own jump back, not the teacher's.
        return trackPosition == 0 && position >= 50 ? position : trackPosition;
    default:
        return std::nullopt;
    }
}

int WheelNotches(int delta)
{
    // 120 is one wheel notch; division drops the remainder, so 60 gives 0 and -240 gives -2.
    return delta / 120;
}

QRect PicturePlace(QSize area, QSize picture)
{
    const int W = area.width(), H = area.height(), w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return QRect();
    if (w < W && h < H)
        return QRect((W - w) / 2, (H - h) / 2, w, h);
    const double r = double(w) / h;
    // An area wider in proportion than the picture limits the height: 400 by 400 in 200 by 100
    // lands at (50, 0), 100 by 100. Otherwise the width limits: 400 by 100 lands at (0, 25), 200
    // by 50.
    if (double(W) / H > r)
        return QRect(int((W - r * H) / 2), 0, int(r * H), H);
    return QRect(0, int((H - W / r) / 2), W, int(W / r));
}

} // namespace LibraryPages
