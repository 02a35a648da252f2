// The page view of a library document and the picture preview: their rules as tables, and the
// two controls offscreen over a folder of the test's own, in a parent that records the
// controls' messages and a host that records the pages it is asked to insert.
#include "platform/testing/PumpEvents.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "whiteboard/library/views/CImagePreviewCtrl.h"
#include "whiteboard/library/views/CQuorPlusPagesCustomControl.h"
#include "whiteboard/library/views/LibraryMessages.h"
#include "whiteboard/library/views/LibraryPagesRules.h"
#include "whiteboard/library/views/LibraryViewHost.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Stands in for the view's owner. It keeps the pages it is asked to insert, and a test can switch
// dragsOut while the view is alive.
class PagesHost : public LibraryViewHost {
public:
    void InsertFile(const QString&) override { }
    void InsertDocumentPage(const QString& document, int page) override
    {
        pages.emplace_back(document, page);
    }
    bool ItemsDragOut() const override { return dragsOut; }
    std::vector<KeptGraphic> GraphicsToKeep() override { return {}; }
    std::vector<std::pair<QString, int>> pages;
    bool dragsOut = true;
};

// Keeps the two close messages in the order they arrive, so a test can check both which one came
// and that it came once.
class PagesParent : public CDialog {
public:
    PagesParent()
        : CDialog(makeTemplate())
    {
        // The handler captures message by value, since it runs long after this loop variable is
        // gone.
        for (const UINT message : {WM_LIBRARY_CLOSE_PAGES, WM_LIBRARY_CLOSE_IMAGE})
            AddMessageHandler(message, [this, message](WPARAM, LPARAM) {
                messages.push_back(message);
                return LRESULT(0);
            });
    }
    std::vector<UINT> messages;

private:
    static DialogTemplate makeTemplate()
    {
        DialogTemplate t;
        t.rect = RECT{0, 0, 265, 372};
        return t;
    }
};

// Page pictures 1.png to count.png of document in its collection folder; each a colour of its own.
void writePages(const QString& folder, int count)
{
    // A failed ASSERT in this helper returns from the helper only; the calling test carries on.
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int k = 1; k <= count; ++k) {
        QImage page(80, 60, QImage::Format_RGB32);
        // Hues 40 degrees apart differ for the first nine pages, and then they repeat.
        page.fill(QColor::fromHsv(k * 40 % 360, 255, 200));
        ASSERT_TRUE(page.save(QDir(folder).filePath(QString::number(k) + QStringLiteral(".png"))));
    }
}

TEST(LibraryPagesRules, PagesAreCountedUpToTheFirstMissingPicture)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pages"));
    writePages(folder, 3);
    EXPECT_EQ(LibraryPages::PageCount(folder), 3);
    // The renaming leaves 1.png, 3.png and 5.png. Counting stops at the missing 2.png, so the
    // answer is 1 and not the number of files.
    ASSERT_TRUE(QFile::rename(
        QDir(folder).filePath(QStringLiteral("2.png")), QDir(folder).filePath(QStringLiteral("5.png"))));
    EXPECT_EQ(LibraryPages::PageCount(folder), 1) << "a gap hides the later pages";
    EXPECT_EQ(LibraryPages::PageCount(dir.filePath(QStringLiteral("none"))), 0);

    // The folder beside the document, named as the disk spells the document.
    QFile(dir.filePath(QStringLiteral("Lesson.kbx"))).open(QIODevice::WriteOnly);
    // The request says lesson.KBX and the disk says Lesson.kbx. The folder must take the disk's
    // spelling, or a file system that tells cases apart would not find it.
    EXPECT_EQ(LibraryPages::ThumbnailFolder(dir.filePath(QStringLiteral("lesson.KBX"))),
        dir.filePath(QStringLiteral("Zel_thumbnail_tmp/Lesson")));
}

TEST(LibraryPagesRules, ListHeightScrollStepsAndWheel)
{
    // Two pages share a row of 107, so 3 pages need 214. The scroll maximum adds 16 for the header
    // row, even with no pages.
    struct Case {
        int pages, height, maximum;
    };
    for (const Case c :
        {Case{0, 0, 16}, Case{1, 107, 123}, Case{2, 107, 123}, Case{3, 214, 230}, Case{5, 321, 337}}) {
        EXPECT_EQ(LibraryPages::ListHeight(c.pages), c.height) << c.pages;
        EXPECT_EQ(LibraryPages::ScrollMaximum(LibraryPages::ListHeight(c.pages)), c.maximum) << c.pages;
    }
    // An empty after means the code is ignored, which differs from a result equal to the old
    // position.
    struct Step {
        UINT code;
        int position, maximum, track;
        std::optional<int> after;
    };
    for (const Step s : {
             // The page step here is 165. From 100 a page down would reach 265, but the last
             // position is 337 - 165 = 172. With a maximum of 166 that limit is 1, so a line down
             // moves by a single pixel.
             Step{SB_PAGEDOWN, 0, 337, 0, 165}, Step{SB_PAGEDOWN, 100, 337, 0, 172}, // at most maximum - 165
             Step{SB_PAGEDOWN, 0, 165, 0, 0}, // a maximum below 166 stays at the top
             Step{SB_LINEDOWN, 0, 165, 0, 0}, Step{SB_LINEDOWN, 0, 166, 0, 1},
             Step{SB_LINEDOWN, 40, 337, 0, 70}, Step{SB_LINEUP, 20, 337, 0, 0},
             Step{SB_PAGEUP, 170, 337, 0, 5}, Step{SB_THUMBTRACK, 10, 337, 120, 120},
             Step{SB_THUMBTRACK, 60, 337, 0, 60}, // a tracked 0 from 50 down is ignored
             Step{SB_THUMBTRACK, 40, 337, 0, 0}, Step{SB_THUMBPOSITION, 40, 337, 90, std::nullopt},
             Step{UINT(6), 40, 337, 0, std::nullopt}, // top
         })
        EXPECT_EQ(LibraryPages::ScrollPosition(s.code, s.position, s.maximum, s.track), s.after)
            << s.code << " at " << s.position;
    // One notch is 120. The division drops the remainder towards zero, so 60 gives no notch and
    // -130 gives one down.
    EXPECT_EQ(LibraryPages::WheelNotches(240), 2);
    EXPECT_EQ(LibraryPages::WheelNotches(60), 0);
    EXPECT_EQ(LibraryPages::WheelNotches(-130), -1);
}

TEST(LibraryPagesRules, APictureIsCentredWhenSmallerAndFittedOtherwise)
{
    const QSize area(232, 148);
    struct Case {
        QSize picture;
        QRect place;
    };
    // Worked for the 232 by 148 area: 100 by 50 keeps its size at (232 - 100) / 2 = 66 and (148 -
    // 50) / 2 = 49. A 464 by 148 picture is halved to 232 by 74 and starts at y 37; 100 by 296 is
    // halved to 50 by 148 and starts at x 91. An empty picture gets an empty place.
    for (const Case c : {
             Case{{100, 50}, {66, 49, 100, 50}}, // smaller: natural size in the middle
             Case{{464, 148}, {0, 37, 232, 74}}, // wider: the full width
             Case{{100, 296}, {91, 0, 50, 148}}, // taller: the full height
             Case{{232, 100}, {0, 24, 232, 100}}, // as wide as the area: fitted
             Case{{0, 0}, {}},
         })
        EXPECT_EQ(LibraryPages::PicturePlace(area, c.picture), c.place)
            << c.picture.width() << "x" << c.picture.height();
}

// Both views live in one parent, as siblings. The members' order matters: the views are declared
// last and so destroyed first, while the host and parent they refer to still exist.
class PageViews : public testing::Test {
protected:
    void SetUp() override
    {
        document = dir.filePath(QStringLiteral("Lesson.kbx"));
        // The document is an empty file. The tests need only its name on disk, since the page
        // pictures come from the thumbnail folder beside it.
        QFile(document).open(QIODevice::WriteOnly);
        ASSERT_TRUE(parent.Create());
        ASSERT_TRUE(pages.CreateView(&parent, 16, 173));
        ASSERT_TRUE(preview.CreateView(&parent, 16, 173));
        parent.ShowWindow(SW_SHOW);
        pages.ShowWindow(SW_SHOW);
    }

    QTemporaryDir dir;
    QString document;
    PagesHost host;
    PagesParent parent;
    CQuorPlusPagesCustomControl pages{host, QStringLiteral(BOARDAPP_IMAGE_DIR)};
    CImagePreviewCtrl preview{QStringLiteral(BOARDAPP_IMAGE_DIR)};
};

TEST_F(PageViews, ADocumentShowsItsPagesAndTheChosenOneGoesToTheHost)
{
    // The pictures have to be on disk before OpenDocument, which fills the list from them.
    writePages(dir.filePath(QStringLiteral("Zel_thumbnail_tmp/Lesson")), 5);
    pages.OpenDocument(document);
    EXPECT_EQ(pages.DocumentName(), QStringLiteral("Lesson"));
    EXPECT_EQ(pages.TitleStatic().GetWindowText(), QStringLiteral("Lesson"));
    CMyListCtrl& list = pages.List();
    ASSERT_EQ(list.GetItemCount(), 5);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(list.GetItemText(k, 0), QString::number(k + 1));
        EXPECT_GE(list.GetItemImage(k), 0);
    }
    EXPECT_EQ(pages.Images().GetImageSize(), QSize(64, 64));
    // Five pages make three rows of 107, which is 321; the header's 16 brings the scroll maximum
    // to 337.
    EXPECT_EQ(pages.ListHeight(), 321);
    SCROLLINFO info;
    pages.ScrollBar().GetScrollInfo(&info);
    EXPECT_EQ(info.nMax, 337);

    // Nothing selected: Add inserts nothing.
    pages.InsertSelectedPage();
    EXPECT_TRUE(host.pages.empty());
    // A double click on page 2 asks for page index 1 of this document.
    const RECT second = list.GetItemRect(1, LVIR_ICON);
    const LPARAM at = MAKELPARAM(second.left + 5, second.top + 5);
    // This is the order in which Windows sends a double click: down, up, double click, up. Only
    // one insertion may come out of the four messages.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    list.SendMessage(WM_LBUTTONUP, 0, at);
    ASSERT_EQ(host.pages.size(), 1u);
    // The host receives an index from 0, while the list's labels and the picture files count from
    // 1.
    EXPECT_EQ(host.pages[0], std::make_pair(document, 1));

    // A page down moves the list after the delayed relayout; the header row goes with it.
    pages.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    EXPECT_EQ(pages.ScrollPosition(), 165);
    // The scroll position changes at once, but the controls have not moved yet: the distance still
    // to apply waits as the pending offset.
    EXPECT_EQ(pages.PendingOffset(), -165);
    // Pumping events lets the delayed relayout run. The list starts 16 below the header row, so it
    // ends at -165 + 16 = -149 from the view's top.
    ASSERT_TRUE(suitetest::PumpUntil(
        [&] { return list.GetWindowRect().top - pages.GetWindowRect().top == -165 + 16; }));
    EXPECT_EQ(pages.TitleStatic().GetWindowRect().top - pages.GetWindowRect().top, -165);

    // Back tells the parent.
    pages.SendMessage(WM_COMMAND, CQuorPlusPagesCustomControl::IDC_BACK);
    EXPECT_EQ(parent.messages, std::vector<UINT>{WM_LIBRARY_CLOSE_PAGES});
}

TEST_F(PageViews, APageDragsOutUnderThePageFormatOnlyWhereItemsDragOut)
{
    writePages(dir.filePath(QStringLiteral("Zel_thumbnail_tmp/Lesson")), 3);
    pages.OpenDocument(document);
    bool page = false;
    DWORD allowed = 0;
    int drags = 0;
    // Replaces the drag loop, which would otherwise wait for a real mouse. It notes the offered
    // format and effects and reports a copy as the outcome.
    SetDragLoopForTests([&](QWidget*, const QMimeData& data, DWORD ok) {
        ++drags;
        page = HasDragFormat(data, RegisterClipboardFormatW(QStringLiteral("KBXPageDragDropFormat")));
        allowed = ok;
        return DROPEFFECT_COPY;
    });
    CMyListCtrl& list = pages.List();
    const RECT third = list.GetItemRect(2, LVIR_ICON);
    const auto drag = [&] {
        // The button goes down on the third page and the mouse moves 20 pixels with it held, which
        // is far enough to start a drag.
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(third.left + 5, third.top + 5));
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(third.left + 25, third.top + 5));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(third.left + 25, third.top + 5));
    };
    drag();
    EXPECT_EQ(drags, 1);
    EXPECT_TRUE(page);
    EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    // The board the page lands on asks for the selected page: the dragged one.
    pages.InsertSelectedPage();
    ASSERT_EQ(host.pages.size(), 1u);
    EXPECT_EQ(host.pages[0].second, 2);
    // The host is asked again at each drag, so the change takes effect without creating the view
    // anew.
    host.dragsOut = false;
    drag();
    // The replacement holds references to this test's local variables, so it is taken out before
    // they go away.
    SetDragLoopForTests({});
    EXPECT_EQ(drags, 1) << "the class manager's view starts no drag";

    // A document without page pictures shows none, and inserts none.
    QFile(dir.filePath(QStringLiteral("Empty.kbx"))).open(QIODevice::WriteOnly);
    pages.OpenDocument(dir.filePath(QStringLiteral("Empty.kbx")));
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(pages.ListHeight(), 0);
    // The earlier selection must not outlive the change of document: the host still has the single
    // page from before.
    pages.InsertSelectedPage();
    EXPECT_EQ(host.pages.size(), 1u);
}

TEST_F(PageViews, ThePicturePreviewDrawsThePictureFittedAndBackLetsItGo)
{
    // Both views were created at the same place and SetUp shows the pages, so they are hidden to
    // let the preview take over.
    pages.ShowWindow(SW_HIDE);
    preview.ShowWindow(SW_SHOW);
    // Twice as wide as the 232-pixel area, so it is drawn at half size.
    QImage wide(464, 148, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(path));
    preview.ShowPicture(path);
    EXPECT_EQ(preview.FileName(), QStringLiteral("wide.png"));
    EXPECT_EQ(preview.TitleStatic().GetWindowText(), QStringLiteral("wide.png"));
    const RECT area = preview.PictureArea().GetClientRect();
    EXPECT_EQ(area.right - area.left, 232);
    EXPECT_EQ(area.bottom - area.top, 148);
    const QImage shown = preview.PictureArea().GetWidget()->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(232, 148));
    // The fitted picture covers rows 37 to 110 of the 148. Row 74 is therefore inside it, while
    // rows 30 and 120 fall in the white bands above and below.
    EXPECT_EQ(QColor(shown.pixel(116, 74)), QColor(Qt::blue));
    EXPECT_EQ(QColor(shown.pixel(116, 30)), QColor(Qt::white)) << "above the fitted 232 by 74";
    EXPECT_EQ(QColor(shown.pixel(116, 120)), QColor(Qt::white)) << "below it";

    // Back does two things, checked in turn: it releases the picture and tells the parent to close
    // the preview.
    preview.OnBack();
    EXPECT_TRUE(preview.Picture().isNull());
    EXPECT_EQ(parent.messages, std::vector<UINT>{WM_LIBRARY_CLOSE_IMAGE});
    // A file that is no picture leaves the area empty.
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The name ends in .png but the bytes can't be decoded, so the load fails although the file
    // exists and opens.
    broken.write("not a picture");
    broken.close();
    preview.ShowPicture(broken.fileName());
    EXPECT_TRUE(preview.Picture().isNull());
    // The white centre shows that the area was repainted and that nothing of the blue picture
    // remains.
    EXPECT_EQ(QColor(preview.PictureArea().GetWidget()->grab().toImage().pixel(116, 74)), QColor(Qt::white));
}

} // namespace
