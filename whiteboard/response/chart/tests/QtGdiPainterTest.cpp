#include "whiteboard/response/chart/QtGdiPainter.h"

#include "whiteboard/response/chart/ChartColors.h"
#include "whiteboard/response/chart/tests/ChartFixtures.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A white picture at the 96 dpi of the screens the panels are laid out for.
QImage WhitePicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    picture.fill(Qt::white);
    return picture;
}

// The device's own font, the same on every machine the tests run on.
QFont PinnedFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

QRgb At(const QImage& picture, int x, int y)
{
    return picture.pixel(x, y);
}

} // namespace

TEST(QtGdiPainter, KeepsTheGdiPixelConventions)
{
    QImage picture = WhitePicture(120, 60);
    {
        QPainter painter(&picture);
        QtGdiPainter dc(painter);
        dc.Line(10, 10, 20, 10);
        dc.Line(10, 20, 10, 30);
        dc.SelectPen(SolidPen(1, kRed));
        dc.SelectBrush({kGreen});
        dc.Rectangle(30, 10, 40, 20);
        dc.Rectangle(45, 10, 45, 20);
        dc.Rectangle(50, 20, 55, 17);
        // From nine o'clock to three, counter-clockwise on the screen: the lower half.
        dc.Pie(60, 10, 100, 50, {60, 30}, {99, 30});
        dc.SelectPen({GdiPenStyle::Null});
        dc.SelectBrush({kBlue});
        dc.Pie(100, 10, 120, 30, {100, 20}, {100, 20});
    }
    const QRgb white = qRgb(255, 255, 255);
    // LineTo leaves out the end pixel.
    EXPECT_EQ(At(picture, 19, 10), qRgb(0, 0, 0));
    EXPECT_EQ(At(picture, 20, 10), white);
    EXPECT_EQ(At(picture, 10, 29), qRgb(0, 0, 0));
    EXPECT_EQ(At(picture, 10, 30), white);
    // The box's right and bottom edges lie outside the rectangle; the frame is the pen's.
    EXPECT_EQ(At(picture, 30, 10), Rgb(kRed));
    EXPECT_EQ(At(picture, 39, 19), Rgb(kRed));
    EXPECT_EQ(At(picture, 35, 15), Rgb(kGreen));
    EXPECT_EQ(At(picture, 40, 15), white);
    EXPECT_EQ(At(picture, 35, 20), white);
    EXPECT_EQ(At(picture, 45, 15), white) << "an empty box draws nothing";
    // A box given bottom first covers the same rows 17 to 19.
    EXPECT_EQ(At(picture, 52, 16), white);
    EXPECT_EQ(At(picture, 52, 17), Rgb(kRed));
    EXPECT_EQ(At(picture, 52, 19), Rgb(kRed));
    EXPECT_EQ(At(picture, 52, 20), white);
    EXPECT_EQ(At(picture, 80, 40), Rgb(kGreen));
    EXPECT_EQ(At(picture, 80, 20), white);
    // Equal rays: the whole ellipse.
    EXPECT_EQ(At(picture, 110, 14), Rgb(kBlue));
    EXPECT_EQ(At(picture, 110, 26), Rgb(kBlue));
}

// The worked bars: bar 0 from (160, 95) to (198, 250), 9 deep.
TEST(QtGdiPainter, PaintsTheBarsFacesInTheirShades)
{
    QImage picture = WhitePicture(480, 360);
    {
        QPainter painter(&picture);
        painter.setFont(PinnedFont());
        QtGdiPainter dc(painter);
        VoteBars({10, 3, 0, 7})->Paint(dc);
    }
    EXPECT_EQ(At(picture, 179, 172), Rgb(kRed));
    EXPECT_EQ(At(picture, 202, 170), Rgb(ShadeColor(kRed, -35)));
    EXPECT_EQ(At(picture, 185, 90), Rgb(ShadeColor(kRed, 35)));
    EXPECT_EQ(At(picture, 293, 200), Rgb(BarPalette[3]));
    // The label "10" above the bar is written in black somewhere in its cell.
    bool written = false;
    for (int y = 66; y < 80 && !written; ++y)
        for (int x = 170; x < 190 && !written; ++x)
            written = qGray(At(picture, x, y)) < 128;
    EXPECT_TRUE(written);
}

// Two halves of a pie centred on (245, 155): the first answer's slice runs from nine o'clock
// down to three, its darker rim shows below it; the second answer's is the upper half.
TEST(QtGdiPainter, PaintsThePieSlicesWhereTheirAnglesSay)
{
    QImage picture = WhitePicture(480, 360);
    int r = 0;
    {
        QPainter painter(&picture);
        painter.setFont(PinnedFont());
        QtGdiPainter dc(painter);
        r = (330 - 3 * (dc.GetTextMetrics().tmMaxCharWidth + 10)) / 3;
        VotePie({2, 0, 2}, {kRed, kGreen, kBlue})->Paint(dc);
    }
    ASSERT_GT(r, 40);
    const int d = r / 10;
    EXPECT_EQ(At(picture, 245 - r / 2, 155 + r / 2), Rgb(kRed));
    EXPECT_EQ(At(picture, 245 + r / 2, 155 - r / 2), Rgb(kBlue));
    EXPECT_EQ(At(picture, 245 + d, 155 + r + d / 2 + 1), Rgb(ShadeColor(kRed, -35)));
    EXPECT_EQ(At(picture, 245, 155 + r + d + 2), qRgb(255, 255, 255));
}

TEST(QtGdiPainter, TheChartsFontsAreTheMetricTwinsOfTheirNames)
{
    EXPECT_EQ(QFontInfo(CreateFont(12, 700, 0, 16, QStringLiteral("Arial"))).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(), "Liberation Serif");
}

namespace {

// A window whose paint handler paints a chart, as an owner's does.
class ChartWindow : public QWidget {
public:
    explicit ChartWindow(CGraph& graph)
        : graph_(graph)
    {
        resize(480, 360);
        setFont(PinnedFont());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QtGdiPainter dc(painter);
        graph_.Paint(dc);
    }

private:
    CGraph& graph_;
};

} // namespace

TEST(QtGdiPainter, PaintsAChartInAWindowsPaintHandler)
{
    auto graph = VoteBars({10, 3, 0, 7});
    ChartWindow window(*graph);
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(480, 360));
    EXPECT_EQ(At(shown, 179, 172), Rgb(kRed));
    EXPECT_EQ(At(shown, 293, 200), Rgb(BarPalette[3]));
}
