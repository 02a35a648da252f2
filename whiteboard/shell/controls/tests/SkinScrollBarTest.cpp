/*
 * Tests a skinned scroll bar in two layers: first the geometry that splits its length into arrows,
 * track and thumb, then the live control on a panel. The skin gives each cell a colour of its own,
 * so a single grabbed pixel tells which part was painted in which look. The bar reports scrolling
 * to its parent through WM_VSCROLL, and the parent decides whether the position changes. Timer
 * messages are sent by hand, so the tests of auto repeat needn't wait.
 */
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/scroll/CSkinScrollBar.h"
#include "whiteboard/shell/controls/scroll/ScrollBarGeometry.h"
#include "whiteboard/shell/controls/tests/PopupPanel.h"

#include <QImage>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

using G = ScrollBarGeometry;
using Span = G::Span;

TEST(ScrollBarGeometry, PartsFollowTheFormula)
{
    struct Case {
        const char* name;
        int length, cell, min, max;
        UINT page;
        int pos;
        int track, range, thumb;
        Span before, thumbSpan, after, last;
    };
    // Spans include their start and exclude their end. With length 200 and cells of 16 the track
    // is 200 - 32 = 168, and the thumb is 168 * 10 / 100 = 16 after rounding down. At position 45
    // it has gone 45 * (168 - 16) / 90 = 76 pixels, so it starts at 16 + 76 = 92. Without a thumb
    // the track is split in the middle, at 16 + 84 = 100, if the page covers the range.
    const Case cases[] = {
        // R = 99 - 0 - 10 + 1 = 90, so the thumb ends flush with the last arrow at 90.
        {"at the start", 200, 16, 0, 99, 10, 0, 168, 90, 16, {16, 16}, {16, 32}, {32, 184}, {184, 200}},
        {"at the last position", 200, 16, 0, 99, 10, 90, 168, 90, 16, {16, 168}, {168, 184}, {184, 184},
            {184, 200}},
        {"half way", 200, 16, 0, 99, 10, 45, 168, 90, 16, {16, 92}, {92, 108}, {108, 184}, {184, 200}},
        {"a range from 10 lays out like one from 0", 200, 16, 10, 109, 10, 100, 168, 90, 16, {16, 168},
            {168, 184}, {184, 184}, {184, 200}},
        {"a small page still gets 6 pixels", 200, 16, 0, 999, 1, 0, 168, 999, 6, {16, 16}, {16, 22},
            {22, 184}, {184, 200}},
        {"page covering the range: no thumb", 200, 16, 0, 99, 100, 0, 168, 0, 0, {16, 100}, {100, 100},
            {100, 184}, {184, 200}},
        {"track of 4: no thumb", 36, 16, 0, 99, 10, 0, 4, 90, 0, {16, 16}, {16, 16}, {16, 20}, {20, 36}},
        {"no track: arrows take half each", 20, 16, 0, 99, 10, 0, 0, 90, 0, {10, 10}, {10, 10}, {10, 10},
            {10, 20}},
    };
    for (const Case& c : cases) {
        const G g(c.length, c.cell, c.min, c.max, c.page, c.pos);
        EXPECT_EQ(g.TrackLength(), c.track) << c.name;
        EXPECT_EQ(g.Range(), c.range) << c.name;
        EXPECT_EQ(g.ThumbLength(), c.thumb) << c.name;
        EXPECT_EQ(g.PartSpan(G::TrackBefore), c.before) << c.name;
        EXPECT_EQ(g.PartSpan(G::Thumb), c.thumbSpan) << c.name;
        EXPECT_EQ(g.PartSpan(G::TrackAfter), c.after) << c.name;
        EXPECT_EQ(g.PartSpan(G::LastArrow), c.last) << c.name;
    }
}

TEST(ScrollBarGeometry, HitTestKeepsAThumbZoneWhereNoneIsDrawn)
{
    const G regular(200, 16, 0, 99, 10, 45);
    const std::vector<std::pair<int, G::Part>> hits = {{-1, G::NoPart}, {0, G::FirstArrow},
        {15, G::FirstArrow}, {16, G::TrackBefore}, {91, G::TrackBefore}, {92, G::Thumb}, {107, G::Thumb},
        {108, G::TrackAfter}, {183, G::TrackAfter}, {184, G::LastArrow}, {199, G::LastArrow}};
    for (const auto& [along, part] : hits)
        EXPECT_EQ(regular.HitTest(along), part) << along;

    const G whole(200, 16, 0, 99, 100, 0);
    // No thumb is drawn here, yet points in the second half of the track still answer Thumb, so a
    // hit on Thumb doesn't prove that one is visible.
    EXPECT_EQ(whole.HitTest(100), G::Thumb);
    EXPECT_EQ(whole.HitTest(183), G::Thumb);
    const G tiny(20, 16, 0, 99, 10, 0);
    EXPECT_EQ(tiny.HitTest(9), G::FirstArrow);
    EXPECT_EQ(tiny.HitTest(10), G::LastArrow);
}

TEST(ScrollBarGeometry, DragStaysInsideARangeThatDoesNotStartAtZero)
{
    const G g(200, 16, 10, 109, 10, 10);
    EXPECT_EQ(g.LastPosition(), 100);
    // The second argument is the position where the drag began. The 45 positions gained are added
    // to it: 10 + 45 = 55.
    EXPECT_EQ(g.DragPosition(76, 10), 55); // 76 * 90 / 152
    EXPECT_EQ(g.DragPosition(1000, 10), 100);
    EXPECT_EQ(g.DragPosition(-1000, 50), 10);
    // A page of 0 counts like a page of 1, so the last position is max itself and not one beyond
    // it.
    EXPECT_EQ(G(200, 16, 0, 99, 0, 0).LastPosition(), 99);
    // The page covers the whole range, so there is nowhere to drag to and the position stays at 0.
    EXPECT_EQ(G(200, 16, 0, 99, 100, 0).DragPosition(50, 0), 0);
}

constexpr UINT IDC_BAR = 2100;

// The colour of a skin cell: the column in red, the look in green.
QRgb cellColour(int column, int row)
{
    // With columns 0 to 8 and rows 0 to 2, red reaches 220 and green 200. Both fit in a byte, and
    // no two cells share a colour.
    return qRgb(20 + column * 25, 40 + row * 80, 200);
}

// Plays the owner of the bar: it records the notices and moves the bar by one for a line up or
// down. Page and thumb notices are only recorded, so the position stays put after them unless a
// test sets it.
class ScrollBarPanel : public CDialog {
public:
    ScrollBarPanel()
        : CDialog(popupPanelTemplate(RECT{100, 100, 300, 400}))
    {
        AddMessageHandler(WM_VSCROLL, [this](WPARAM wParam, LPARAM) {
            const int code = LOWORD(DWORD(wParam));
            notices.push_back(code);
            if (code == SB_LINEDOWN || code == SB_LINEUP) {
                SCROLLINFO info;
                bar.GetScrollInfo(&info, SIF_POS);
                info.nPos += code == SB_LINEDOWN ? 1 : -1;
                // Limits the write to the position, so the range and page set by the test aren't
                // touched.
                info.fMask = SIF_POS;
                bar.SetScrollInfo(&info);
            }
            if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
                thumbPositions.push_back(HIWORD(DWORD(wParam)));
            return 0;
        });
    }
    CSkinScrollBar bar;
    std::vector<int> notices;
    std::vector<int> thumbPositions;
};

class SkinScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nine columns of parts by three rows of looks, each cell 16 pixels square. The rows are
        // normal, hot and pressed. Columns 0 to 3 are the vertical bar's first arrow, last arrow,
        // thumb and track; 4 to 7 are the same for a horizontal bar.
        skin = QImage(9 * 16, 3 * 16, QImage::Format_RGB32);
        for (int column = 0; column < 9; ++column)
            for (int row = 0; row < 3; ++row)
                for (int y = 0; y < 16; ++y)
                    for (int x = 0; x < 16; ++x)
                        skin.setPixel(column * 16 + x, row * 16 + y, cellColour(column, row));
        ASSERT_TRUE(panel.Create());
        // Created 30 pixels wide on purpose, so that the change to the cell's 16 can be seen.
        ASSERT_TRUE(bar().Create(SBS_VERT | WS_VISIBLE, RECT{10, 10, 40, 210}, &panel, IDC_BAR));
        bar().SetSkinBitmap(&skin);
        SetInfo(0, 99, 10, 0);
    }
    void SetInfo(int min, int max, UINT page, int pos)
    {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = min;
        info.nMax = max;
        info.nPage = page;
        info.nPos = pos;
        bar().SetScrollInfo(&info);
    }
    int Pos()
    {
        SCROLLINFO info;
        bar().GetScrollInfo(&info);
        return info.nPos;
    }
    // Column 8 is the middle of the 16 pixel wide bar, so y alone chooses the part.
    QRgb Pixel(int y) { return bar().GetWidget()->grab().toImage().pixel(8, y); }
    CSkinScrollBar& bar() { return panel.bar; }
    QWidget* widget() { return bar().GetWidget(); }

    // Declared before the panel and so destroyed after it: the bar was given the address of this
    // image.
    QImage skin;
    ScrollBarPanel panel;
};

TEST_F(SkinScrollBarTest, TakesTheCellThicknessAndPaintsEachPartFromItsCell)
{
    EXPECT_EQ(bar().GetWindowRect().Width(), 16);
    EXPECT_EQ(bar().GetWindowRect().Height(), 200);
    SetInfo(0, 99, 10, 45);
    EXPECT_EQ(bar().GetPartRect(SB_THUMBTRACK), (RECT{0, 92, 16, 108}));
    EXPECT_EQ(Pixel(5), cellColour(0, 0));
    EXPECT_EQ(Pixel(195), cellColour(1, 0));
    EXPECT_EQ(Pixel(100), cellColour(2, 0));
    EXPECT_EQ(Pixel(50), cellColour(3, 0));
    EXPECT_EQ(Pixel(150), cellColour(3, 0));

    QTest::mouseMove(widget(), QPoint(8, 100));
    EXPECT_EQ(Pixel(100), cellColour(2, 1)); // hot thumb
    QTest::mouseMove(widget(), QPoint(8, 5));
    EXPECT_EQ(Pixel(100), cellColour(2, 0));
    EXPECT_EQ(Pixel(5), cellColour(0, 1));
    // Sent by hand, because moving the simulated mouse within the widget never leaves it.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget(), &leave);
    EXPECT_EQ(bar().m_nHotPart, -1);
    EXPECT_EQ(Pixel(5), cellColour(0, 0));
}

TEST_F(SkinScrollBarTest, HorizontalBarUsesTheRightHandColumns)
{
    CSkinScrollBar across;
    ASSERT_TRUE(across.Create(SBS_HORZ | WS_VISIBLE, RECT{0, 250, 200, 280}, &panel, IDC_BAR + 1));
    across.SetSkinBitmap(&skin);
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMax = 99;
    info.nPage = 10;
    across.SetScrollInfo(&info);
    EXPECT_EQ(across.GetWindowRect().Height(), 16);
    EXPECT_EQ(across.GetPartRect(SB_THUMBTRACK), (RECT{16, 0, 32, 16}));
    const QImage shot = across.GetWidget()->grab().toImage();
    EXPECT_EQ(shot.pixel(5, 8), cellColour(4, 0));
    EXPECT_EQ(shot.pixel(20, 8), cellColour(6, 0));
    EXPECT_EQ(shot.pixel(100, 8), cellColour(7, 0));
    EXPECT_EQ(shot.pixel(195, 8), cellColour(5, 0));
}

TEST_F(SkinScrollBarTest, ArrowRepeatStopsAtTheEndOfTheRange)
{
    // The last position is 99 - 10 + 1 = 90, two lines away from 88.
    SetInfo(0, 99, 10, 88);
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(8, 195));
    EXPECT_EQ(Pixel(195), cellColour(1, 2));
    EXPECT_TRUE(bar().HasTimer(CSkinScrollBar::kDelayTimer));
    // The delay tick scrolls a line itself and then hands over to the repeat timer.
    bar().SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer);
    EXPECT_TRUE(bar().m_bRepeating);
    EXPECT_TRUE(bar().HasTimer(CSkinScrollBar::kRepeatTimer));
    for (int i = 0; i < 5; ++i)
        bar().SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    // The press and the delay each scrolled one line; the repeat stops at 90, not at max.
    EXPECT_EQ(Pos(), 90);
    // Two notices for seven chances to scroll: the bar itself stops asking at the end, as the
    // panel's handler has no limit of its own.
    EXPECT_EQ(panel.notices, (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN}));
    EXPECT_FALSE(bar().HasTimer(CSkinScrollBar::kRepeatTimer));
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(8, 195));
    EXPECT_EQ(bar().m_nPressedPart, -1);
    EXPECT_EQ(Pixel(195), cellColour(1, 0));

    // The same at the lower end with a minimum of 5: the press goes from 6 to 5, and neither tick
    // sends anything more.
    SetInfo(5, 99, 10, 6);
    panel.notices.clear();
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(8, 5));
    bar().SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer);
    bar().SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    EXPECT_EQ(Pos(), 5);
    EXPECT_EQ(panel.notices, (std::vector<int>{SB_LINEUP}));
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(8, 5));
}

TEST_F(SkinScrollBarTest, RepeatPausesWhileTheCursorIsOutsideThePressedPart)
{
    SetInfo(0, 99, 10, 50);
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(8, 5));
    QTest::mouseMove(widget(), QPoint(8, 60));
    EXPECT_TRUE(bar().m_bOutside);
    EXPECT_EQ(Pixel(5), cellColour(0, 0));
    // The press already scrolled from 50 to 49. This tick comes while the cursor is outside, so it
    // scrolls nothing, but the press isn't given up: back on the arrow, the next tick goes on to
    // 48.
    bar().SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer);
    EXPECT_EQ(Pos(), 49);
    QTest::mouseMove(widget(), QPoint(8, 6));
    bar().SendMessage(WM_TIMER, CSkinScrollBar::kRepeatTimer);
    EXPECT_EQ(Pos(), 48);
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(8, 6));
    EXPECT_FALSE(bar().HasTimer(CSkinScrollBar::kRepeatTimer));
}

TEST_F(SkinScrollBarTest, ThumbDragTracksAndStopsAtTheRangeEnds)
{
    SetInfo(10, 109, 10, 10);
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(8, 20));
    EXPECT_TRUE(bar().m_bDragging);
    QTest::mouseMove(widget(), QPoint(8, 96)); // 76 pixels: 45 positions
    // The thumb is drawn at the dragged place, 92 to 108, although the bar's own position is still
    // 10.
    EXPECT_EQ(Pixel(100), cellColour(2, 2));
    QTest::mouseMove(widget(), QPoint(8, 199));
    QTest::mouseMove(widget(), QPoint(8, 250));
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(8, 250));
    // The first two entries come from tracking and the third from the release. Moving on from 199
    // to 250 sends nothing, because the position is already held at 100.
    EXPECT_EQ(panel.thumbPositions, (std::vector<int>{55, 100, 100}));
    EXPECT_EQ(panel.notices.back(), int(SB_THUMBPOSITION));
    EXPECT_EQ(bar().m_si.nTrackPos, -1);
    EXPECT_EQ(Pos(), 10); // the owner moves the bar

    panel.thumbPositions.clear();
    SetInfo(10, 109, 10, 50);
    // At position 50 the thumb has gone 40 * 152 / 90 = 67 pixels and covers 83 to 99, so 90 grabs
    // it.
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(8, 90));
    QTest::mouseMove(widget(), QPoint(8, -300));
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(8, -300));
    EXPECT_EQ(panel.thumbPositions, (std::vector<int>{10, 10}));
}

TEST_F(SkinScrollBarTest, TrackPressRepeatsPagesUntilTheThumbReachesTheCursor)
{
    SetInfo(0, 99, 10, 0);
    const POINT screen = bar().ClientToScreen({8, 150});
    // The real cursor is put on the pressed point as well, so that the simulated press and the
    // cursor's actual place agree when the tick is handled.
    QCursor::setPos(screen.x, screen.y);
    QTest::mousePress(widget(), Qt::LeftButton, {}, QPoint(8, 150));
    EXPECT_EQ(panel.notices, (std::vector<int>{SB_PAGEDOWN}));
    // The panel ignores SB_PAGEDOWN, so the test moves the thumb in its place: 16 + 75 * 152 / 90
    // = 142, rounded down.
    SetInfo(0, 99, 10, 75); // thumb [142, 158) now under the cursor
    bar().SendMessage(WM_TIMER, CSkinScrollBar::kDelayTimer);
    // The thumb has reached the cursor, so the tick sends no second page and starts no repeat.
    // Otherwise the paging would run past the pressed point.
    EXPECT_EQ(panel.notices.size(), 1u);
    EXPECT_FALSE(bar().HasTimer(CSkinScrollBar::kRepeatTimer));
    QTest::mouseRelease(widget(), Qt::LeftButton, {}, QPoint(8, 150));
}

TEST_F(SkinScrollBarTest, WithoutSkinNothingIsPaintedAndTheStateStillWorks)
{
    CSkinScrollBar bare;
    ASSERT_TRUE(bare.Create(SBS_VERT | WS_VISIBLE, RECT{50, 10, 66, 210}, &panel, IDC_BAR + 2));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMax = 50;
    info.nPage = 5;
    info.nPos = 7;
    bare.SetScrollInfo(&info);
    SCROLLINFO read;
    bare.GetScrollInfo(&read);
    EXPECT_EQ(read.nMax, 50);
    EXPECT_EQ(read.nPage, 5u);
    EXPECT_EQ(read.nPos, 7);
    // With no drag going on the track position reads -1, even though SIF_ALL was used to set the
    // rest.
    EXPECT_EQ(read.nTrackPos, -1);
    EXPECT_EQ(bare.SendMessage(WM_LBUTTONDBLCLK), 1);
    const QImage shot = bare.GetWidget()->grab().toImage();
    EXPECT_NE(shot.pixel(8, 5), cellColour(0, 0));
}

} // namespace
