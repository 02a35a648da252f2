#pragma once
// The rules of the library item view that need no window: the five sections and their item
// kinds, section heights and the scroll range, scroll steps, and the page a document's
// thumbnail shows under the mouse.

#include "platform/base/WinTypes.h"

#include <QString>
#include <array>
#include <optional>

namespace LibraryLayout {

inline constexpr int kSections = 5;
inline constexpr int kThumbnailRow = 107; // two 64-pixel thumbnails a row at 107 by 107
inline constexpr int kRecordRow = 21;
inline constexpr int kRecordHeader = 24;
inline constexpr int kHeaderRow = 16;
inline constexpr int kPage = 163;
inline constexpr int kLine = 30;
inline constexpr int kListWidth = 215;

// Sections top to bottom.
enum Section { Sound = 0, Picture = 1, Video = 2, Documents = 3, Flash = 4 };

// The Type codes of the library's Item rows.
enum ItemKind {
    KindSound = 1,
    KindVideo = 2,
    KindPicture = 3,
    KindDocument = 4,
    KindGraphic = 5,
    KindFlash = 6
};

// The section of an Item Type, nothing for a Type the view does not show.
std::optional<Section> SectionOf(int type);
// The default picture of an Item Type in the default thumbnail folder ("Audio.png").
QString DefaultPictureOf(int type);
// The thumbnail of an item relative to its collection's "Zel_thumbnail_tmp" folder: Title.png,
// a document's first page "<Title without .kbx>/1.png", nothing for a sound.
std::optional<QString> ThumbnailOf(int type, const QString& title);
// The picture of page (from 1) of a document, relative to "Zel_thumbnail_tmp".
QString DocumentPageThumbnail(const QString& title, int page);
// What goes to the recycle bin with a missing item: its thumbnail, or a document's folder of
// page pictures; nothing for a sound.
std::optional<QString> ThumbnailToRemove(Section section, const QString& title);
bool IsDocumentTitle(const QString& title); // ends in ".kbx", any case

// Thumbnails a row in a list of that width (two in the library window's).
int ThumbnailsPerRow(int listWidth);
// The height of a section's list area.
int SectionHeight(bool closed, bool recordMode, int count, int perRow = 2);
// The scroll bar's maximum: the five heights and a header row each.
int ScrollMaximum(const std::array<int, kSections>& heights);

// The position after a WM_VSCROLL code; the same position for codes that change nothing.
// page is the view's height.
int ScrollPosition(UINT code, int position, int maximum, int trackPosition, int page = kPage);
// The position after n wheel notches (positive up), each a line step.
int WheelPosition(int notches, int position, int maximum, int page = kPage);

// The relayout's offset: a content that no longer reaches the kept position, or a positive
// offset, goes back to the top (answered as -1, the bar's clamp to the top).
struct Relayout {
    bool resetPosition;
    int offset;
};
Relayout RelayoutOffset(int maximum, int offset);

// The page a document's thumbnail shows with the mouse at mouseX, its picture centred at
// centreX: the picture is cut into strips of 64 / pages pixels (1 for more than 64 pages);
// nothing for a document of fewer than two pages or left of the picture.
std::optional<int> ScrubPage(int pageCount, int centreX, int mouseX);

} // namespace LibraryLayout
