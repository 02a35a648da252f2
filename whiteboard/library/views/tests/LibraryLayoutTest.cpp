// The item view's rules: section heights and the scroll range, scroll and wheel steps, the
// relayout's reset, the page a document's thumbnail shows under the mouse, item files.
#include "whiteboard/library/views/LibraryLayout.h"

#include "platform/ui/CScrollBar.h"
#include "whiteboard/library/views/AssetPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace LibraryLayout;

// An open section's height depends on its mode. Thumbnails take 107 for each started row of two,
// so 3 items need 2 rows and 214. Records take 24 plus 21 for each item, so 3 items need 87. An
// empty or closed section takes 0.
TEST(LibraryLayout, SectionHeightsAndTheScrollMaximumFollowTheCountsInBothModes)
{
    struct Case {
        int count;
        int thumbnails;
        int records;
    } cases[] = {{0, 0, 0}, {1, 107, 45}, {2, 107, 66}, {3, 214, 87}, {4, 214, 108}, {5, 321, 129}};
    for (const Case& c : cases) {
        EXPECT_EQ(SectionHeight(false, false, c.count), c.thumbnails) << c.count;
        EXPECT_EQ(SectionHeight(false, true, c.count), c.records) << c.count;
        EXPECT_EQ(SectionHeight(true, false, c.count), 0) << c.count;
        EXPECT_EQ(SectionHeight(true, true, c.count), 0) << c.count;
    }
    // The class manager's wider lists: five thumbnails a row.
    EXPECT_EQ(ThumbnailsPerRow(215), 2);
    EXPECT_EQ(ThumbnailsPerRow(597), 5);
    EXPECT_EQ(ThumbnailsPerRow(50), 1);
    // The last argument is the number of thumbnails in a row: five items fill one row of 107, and
    // the sixth starts a second.
    EXPECT_EQ(SectionHeight(false, false, 5, 5), 107);
    EXPECT_EQ(SectionHeight(false, false, 6, 5), 214);
    EXPECT_EQ(ScrollMaximum({0, 0, 0, 0, 0}), 80) << "an empty collection: five header rows";
    // The section heights add up to 453, and the five header rows of 16 add 80 whether or not
    // their sections are open.
    EXPECT_EQ(ScrollMaximum({107, 214, 0, 87, 45}), 453 + 80);
}

TEST(LibraryLayout, ScrollStepsStayInsideTheContent)
{
    // The expected values follow from a line of 30 and a page of 163. From 320 a line down would
    // reach 350, but the last position is 500 - 163 = 337. Content no taller than the page goes to
    // 0 even from 50. SB_THUMBPOSITION keeps the position and ignores the track value.
    struct Case {
        UINT code;
        int position, maximum, track, expected;
    } cases[] = {
        {SB_LINEUP, 100, 500, 0, 70},
        {SB_LINEUP, 10, 500, 0, 0},
        {SB_LINEDOWN, 100, 500, 0, 130},
        {SB_LINEDOWN, 320, 500, 0, 337}, // maximum - page
        {SB_LINEDOWN, 0, 163, 0, 0},
        {SB_LINEDOWN, 50, 150, 0, 0}, // content fits the page
        {SB_PAGEUP, 200, 500, 0, 37},
        {SB_PAGEUP, 100, 500, 0, 0},
        {SB_PAGEDOWN, 100, 500, 0, 263},
        {SB_PAGEDOWN, 200, 500, 0, 337},
        {SB_PAGEDOWN, 0, 100, 0, 0},
        {SB_THUMBTRACK, 0, 500, 222, 222},
        {SB_THUMBPOSITION, 40, 500, 222, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrollPosition(c.code, c.position, c.maximum, c.track), c.expected)
            << c.code << " from " << c.position << " of " << c.maximum;

    // The class manager's view is 497 high.
    EXPECT_EQ(ScrollPosition(SB_PAGEDOWN, 0, 1200, 0, 497), 497);
    // A line down would give 720, but with a page of 497 the last position is 1200 - 497 = 703.
    EXPECT_EQ(ScrollPosition(SB_LINEDOWN, 690, 1200, 0, 497), 703);
    EXPECT_EQ(WheelPosition(-1, 0, 400, 497), 0) << "content that fits the page";
    // Positive notches scroll up and negative ones down, 30 each. Twenty notches down ask for 600
    // and stop at 337; five up from 100 stop at 0.
    EXPECT_EQ(WheelPosition(1, 100, 500), 70) << "a notch is one line";
    EXPECT_EQ(WheelPosition(-2, 100, 500), 160);
    EXPECT_EQ(WheelPosition(-20, 0, 500), 337);
    EXPECT_EQ(WheelPosition(5, 100, 500), 0);
    EXPECT_EQ(WheelPosition(-1, 0, 160), 0);
}

TEST(LibraryLayout, ARelayoutBeyondTheShrunkContentGoesBackToTheTop)
{
    // The first argument is the content's height and the second the offset, which is negative once
    // scrolled. An offset of -300 fits content of 500 but lies beyond content of 80, and a
    // positive offset is out of range too.
    EXPECT_FALSE(RelayoutOffset(500, -300).resetPosition);
    EXPECT_EQ(RelayoutOffset(500, -300).offset, -300);
    EXPECT_TRUE(RelayoutOffset(80, -300).resetPosition);
    // After a reset the offset is -1 and not 0, so callers have to go by the flag as well.
    EXPECT_EQ(RelayoutOffset(80, -300).offset, -1);
    EXPECT_TRUE(RelayoutOffset(500, 5).resetPosition);
    EXPECT_FALSE(RelayoutOffset(80, 0).resetPosition);
}

TEST(LibraryLayout, TheMouseOverADocumentPicksThePageOfItsStrip)
{
    // The picture is centred at x 100, so its left edge is at 68.
    struct Case {
        // A 64-pixel picture is cut into strips of 64 / pages whole pixels, at least 1. For 4
        // pages at x 88 that is (88 - 68) / 16 = 1, plus 1 for pages counted from 1, which gives
        // page 2.
        int pages, mouseX;
        std::optional<int> page;
    } cases[] = {
        {4, 88, 2}, // 20 pixels right of the edge in 16-pixel strips
        {4, 68, 1}, {4, 131, 4}, {4, 140, 5}, // no upper check: page 5's picture does not exist
        {100, 68, 1}, {100, 78, 11}, // 1-pixel strips beyond 64 pages
        {64, 69, 2}, {65, 69, 2}, {30, 70, 2}, // 64 / 30 = 2 pixels
        {1, 90, std::nullopt}, {0, 90, std::nullopt}, // nothing to scrub
        {4, 40, std::nullopt}, // left of the picture
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrubPage(c.pages, 100, c.mouseX), c.page) << c.pages << " pages at " << c.mouseX;
}

TEST(LibraryLayout, ItemKindsGiveTheirSectionsPicturesAndThumbnails)
{
    // Each row follows one item type through its section, default picture and thumbnail file. A
    // document's thumbnail is page 1 in a folder named without the extension; the other kinds with
    // a thumbnail append .png to the whole title. Sounds have none, and unknown types have no
    // section either.
    struct Case {
        int type;
        std::optional<Section> section;
        const char* defaultPicture;
        std::optional<QString> thumbnail;
    } cases[] = {
        {KindSound, Sound, "Audio.png", std::nullopt},
        {KindVideo, Video, "Video.png", QStringLiteral("clip.avi.png")},
        {KindPicture, LibraryLayout::Picture, "Image.png", QStringLiteral("clip.avi.png")},
        {KindDocument, Documents, "Kbx.png", QStringLiteral("clip/1.png")},
        {KindGraphic, Documents, "Kbg.png", QStringLiteral("clip.avi.png")},
        {KindFlash, Flash, "Video.png", QStringLiteral("clip.avi.png")},
        {7, std::nullopt, "", std::nullopt},
        {0, std::nullopt, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectionOf(c.type), c.section) << c.type;
        EXPECT_EQ(DefaultPictureOf(c.type).toStdString(), c.defaultPicture) << c.type;
        const QString title
            = c.type == KindDocument ? QStringLiteral("clip.kbx") : QStringLiteral("clip.avi");
        EXPECT_EQ(ThumbnailOf(c.type, title), c.thumbnail) << c.type;
    }
    // For a .kbx document, in any case, the result is the whole folder of page pictures. A .kbg
    // graphic sits in the same section but has a single picture file.
    EXPECT_EQ(ThumbnailToRemove(Documents, QStringLiteral("Lesson.KBX")), QStringLiteral("Lesson"));
    EXPECT_EQ(ThumbnailToRemove(Documents, QStringLiteral("QuorGraphic3.kbg")),
        QStringLiteral("QuorGraphic3.kbg.png"));
    EXPECT_EQ(ThumbnailToRemove(Sound, QStringLiteral("a.mp3")), std::nullopt);
    EXPECT_EQ(DocumentPageThumbnail(QStringLiteral("Lesson.kbx"), 3), QStringLiteral("Lesson/3.png"));
}

TEST(AssetPath, AFolderSpelledInAnotherCaseIsFound)
{
    QTemporaryDir install;
    ASSERT_TRUE(
        QDir(install.path()).mkpath(QStringLiteral("ToolBarDialogImage/MyLibraryDialog/default_thumbnail")));
    const QString file
        = install.filePath(QStringLiteral("ToolBarDialogImage/MyLibraryDialog/default_thumbnail/Audio.png"));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(file).open(QIODevice::WriteOnly);
    // The request differs from the disk in two ways, backslashes and the case of one folder, and
    // the result must be the disk's own spelling.
    EXPECT_EQ(AssetPath::Find(install.path(),
                  QStringLiteral("ToolBarDialogImage\\MyLibraryDialog\\Default_Thumbnail\\Audio.png")),
        file);
    EXPECT_EQ(AssetPath::Find(install.path(),
                  QStringLiteral("ToolBarDialogImage/MyLibraryDialog/default_thumbnail/Audio.png")),
        file);
    EXPECT_EQ(AssetPath::Find(install.path(), QStringLiteral("ToolBarDialogImage/Missing/Audio.png")),
        install.filePath(QStringLiteral("ToolBarDialogImage/Missing/Audio.png")))
        << "a missing file keeps its spelling";
}
