/*
 * Holds the item view's arithmetic and naming as functions that keep no state, so each answer
 * depends on the arguments alone. An item's type leads to its section and thumbnail path. Section
 * heights add up to the scroll maximum, and the scroll functions keep line, page and wheel steps
 * between 0 and the maximum less the page.
 */
#include "whiteboard/library/views/LibraryLayout.h"

#include "platform/ui/CScrollBar.h"

#include <algorithm>
#include <numeric>

namespace LibraryLayout {

std::optional<Section> SectionOf(int type)
{
    switch (type) {
    case KindSound:
        return Sound;
    case KindVideo:
        return Video;
    case KindPicture:
        return Picture;
    case KindDocument:
    case KindGraphic:
        return Documents;
    case KindFlash:
        return Flash;
    default:
        return std::nullopt;
    }
}

QString DefaultPictureOf(int type)
{
    switch (type) {
    case KindSound:
        return QStringLiteral("Audio.png");
    case KindVideo:
    case KindFlash:
        return QStringLiteral("Video.png");
    case KindPicture:
        return QStringLiteral("Image.png");
    case KindDocument:
        return QStringLiteral("Kbx.png");
    case KindGraphic:
        return QStringLiteral("Kbg.png");
    default:
        return QString();
    }
}

namespace {
QString documentBase(const QString& title)
{
    // Cuts four characters without looking at them, so callers must know the title is a
    // document's: "lesson.kbx" gives "lesson", and a title of four characters or fewer gives an
    // empty string.
    return title.left(std::max<qsizetype>(0, title.size() - 4));
}
} // namespace

std::optional<QString> ThumbnailOf(int type, const QString& title)
{
    if (type == KindSound || !SectionOf(type))
        return std::nullopt;
    if (type == KindDocument)
        return DocumentPageThumbnail(title, 1);
    return title + QStringLiteral(".png");
}

QString DocumentPageThumbnail(const QString& title, int page)
{
    return documentBase(title) + QLatin1Char('/') + QString::number(page) + QStringLiteral(".png");
}

bool IsDocumentTitle(const QString& title)
{
    return title.right(4).compare(QStringLiteral(".kbx"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> ThumbnailToRemove(Section section, const QString& title)
{
    if (section == Sound)
        return std::nullopt;
    // The section alone is not enough, since graphics are listed under Documents too: "a.kbx"
    // gives the folder "a", while "b.kbg" gives the file "b.kbg.png".
    if (section == Documents && IsDocumentTitle(title))
        return documentBase(title);
    return title + QStringLiteral(".png");
}

int ThumbnailsPerRow(int listWidth)
{
    // At least 1 even for a list narrower than a thumbnail, because SectionHeight divides by this
    // number.
    return std::max(1, listWidth / kThumbnailRow);
}

int SectionHeight(bool closed, bool recordMode, int count, int perRow)
{
    if (closed)
        return 0;
    // Three records take 3 * 21 + 24 = 87 pixels; an empty section drops its column header as
    // well.
    if (recordMode)
        return count == 0 ? 0 : count * kRecordRow + kRecordHeader;
    // Rounds up to whole rows: 5 items at 2 a row make 3 rows, 321 pixels, and no items make 0.
    return kThumbnailRow * ((count + perRow - 1) / perRow);
}

int ScrollMaximum(const std::array<int, kSections>& heights)
{
    // A closed section still adds its 16-pixel header row, so the maximum is never below 80 for
    // heights of 0 or more.
    return std::accumulate(heights.begin(), heights.end(), 0) + kSections * kHeaderRow;
}

namespace {
int lineUp(int position)
{
    return std::max(0, position - kLine);
}
int lineDown(int position, int maximum, int page)
{
    // Content that fits the page has nowhere to scroll, and maximum - page would be zero or
    // negative. Otherwise the last step is cut short: with maximum 200 and page 163, 20 goes to
    // 37, not 50.
    if (maximum <= page)
        return 0;
    return std::min(position + kLine, maximum - page);
}
} // namespace

int ScrollPosition(UINT code, int position, int maximum, int trackPosition, int page)
{
    switch (code) {
    case SB_LINEUP:
        return lineUp(position);
    case SB_LINEDOWN:
        return lineDown(position, maximum, page);
    case SB_PAGEUP:
        return std::max(0, position - page);
    case SB_PAGEDOWN:
        return std::max(0, std::min(position + page, maximum - page));
    case SB_THUMBTRACK:
        return trackPosition;
    default:
        return position;
    }
}

int WheelPosition(int notches, int position, int maximum, int page)
{
    // The sign of notches lets at most one of the two loops run, and each step is limited on its
    // own.
    for (int i = 0; i < notches; ++i)
        position = lineUp(position);
    for (int i = 0; i < -notches; ++i)
        position = lineDown(position, maximum, page);
    return position;
}

Relayout RelayoutOffset(int maximum, int offset)
{
    // A kept offset is zero or negative, the distance scrolled up. With maximum 200, an offset of
    // -250 is reset and -150 stays.
    if (maximum < -offset || offset > 0)
        return {true, -1};
    return {false, offset};
}

std::optional<int> ScrubPage(int pageCount, int centreX, int mouseX)
{
    if (pageCount < 2)
        return std::nullopt;
    const int strip = pageCount < 65 ? 64 / pageCount : 1;
    const int left = centreX - 32;
    const int page = (mouseX - left) / strip + 1; // truncated toward zero, as the rule is
    // Four pages give strips of 16 pixels: 20 pixels into the picture is 20 / 16 + 1 = page 2.
    // Truncation keeps up to 15 pixels left of the picture on page 1; at 16 the result is 0 and
    // nothing is shown.
    if (page < 1)
        return std::nullopt;
    return page;
}

} // namespace LibraryLayout
