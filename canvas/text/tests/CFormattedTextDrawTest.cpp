/*
 * Checks the text drawer: storing RTF, measuring and painting it, and the answers it gives as host
 * of the text engine. Create must succeed before anything can be measured or drawn; until then
 * put_RTFText keeps the string but returns S_FALSE. The drawing test counts dark pixels inside and
 * outside the target rectangle.
 */
#include "canvas/text/CFormattedTextDraw.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/Font.h"
#include "platform/paint/Graphics.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QString kText
    = QStringLiteral(R"({\rtf1{\fonttbl{\f0 DejaVu Sans;}}\f0\fs24 several words that wrap})");

// Counts mostly opaque pixels with a low red value in the half-open area from left, top up to but
// not including right, bottom. Red alone is enough to tell dark text from the white background.
int darkPixels(const paint::Bitmap& bitmap, int left, int top, int right, int bottom)
{
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            paint::Color colour;
            bitmap.GetPixel(x, y, &colour);
            dark += colour.GetA() > 128 && colour.GetR() < 128;
        }
    }
    return dark;
}

} // namespace

TEST(FormattedTextDrawTest, WithoutAnEngineTheTextIsKeptAndNothingIsMeasured)
{
    CFormattedTextDraw draw;
    EXPECT_EQ(draw.put_RTFText(kText), S_FALSE);
    QString back;
    EXPECT_EQ(draw.get_RTFText(&back), S_OK);
    EXPECT_EQ(back, kText);
    // The odd start value shows that a refused measurement leaves the output alone.
    LONG height = -7;
    EXPECT_EQ(draw.get_NaturalHeight(100, &height), S_FALSE);
    EXPECT_EQ(height, -7);
    paint::Bitmap bitmap(10, 10);
    paint::Graphics graphics(&bitmap);
    RECT rect{0, 0, 10, 10};
    EXPECT_EQ(draw.Draw(&graphics, &rect), S_FALSE);
}

TEST(FormattedTextDrawTest, TextComesBackAsGivenEvenWhenTheEngineRefusesIt)
{
    CFormattedTextDraw draw;
    ASSERT_EQ(draw.Create(), S_OK);
    // The group lacks its closing brace. The getter returns the string as given, not text read
    // back from the engine.
    const QString broken = QStringLiteral("{\\rtf1 never closed");
    EXPECT_EQ(draw.put_RTFText(broken), S_OK);
    QString back;
    draw.get_RTFText(&back);
    EXPECT_EQ(back, broken);
}

TEST(FormattedTextDrawTest, NaturalSizeFollowsTheWrapping)
{
    CFormattedTextDraw draw;
    ASSERT_EQ(draw.Create(), S_OK);
    draw.put_RTFText(kText);
    LONG oneLine = 0;
    LONG wrapped = 0;
    ASSERT_EQ(draw.get_NaturalHeight(2000, &oneLine), S_OK);
    ASSERT_EQ(draw.get_NaturalHeight(60, &wrapped), S_OK);
    EXPECT_GT(oneLine, 10);
    // The four words need at least three lines at width 60, against one at 2000.
    EXPECT_GE(wrapped, 3 * oneLine);
    LONG width = 0;
    ASSERT_EQ(draw.get_NaturalWidth(oneLine, &width), S_OK);
    EXPECT_GT(width, 150);
    EXPECT_LT(width, 400);
}

TEST(FormattedTextDrawTest, TextLongerThanOneStreamChunkArrivesWhole)
{
    CFormattedTextDraw draw;
    ASSERT_EQ(draw.Create(), S_OK);
    QString rtf = QStringLiteral("{\\rtf1 ");
    // 1500 pieces of 9 characters, with the 7 before and the brace after, make 13508, above 3 *
    // 4096 = 12288.
    for (int i = 0; i < 1500; ++i)
        rtf += QStringLiteral("word\\par ");
    rtf += u'}';
    ASSERT_GT(rtf.size(), 3 * 4096);
    draw.put_RTFText(rtf);
    LONG height = 0;
    draw.get_NaturalHeight(200, &height);
    EXPECT_GT(height, 1400 * 10); // every paragraph is there; a cut stream reads nothing
}

TEST(FormattedTextDrawTest, DrawsInsideTheRectangleOnly)
{
    CFormattedTextDraw draw;
    ASSERT_EQ(draw.Create(), S_OK);
    draw.put_RTFText(kText);
    paint::Bitmap bitmap(300, 100);
    paint::Graphics graphics(&bitmap);
    graphics.Clear(paint::Color(255, 255, 255, 255));
    RECT rect{20, 10, 120, 40};
    EXPECT_EQ(draw.Draw(&graphics, &rect), S_OK);
    // Drawing may be pending until the flush, so it comes before the pixels are read.
    graphics.Flush();
    EXPECT_GT(darkPixels(bitmap, 20, 10, 120, 40), 20);
    EXPECT_EQ(darkPixels(bitmap, 0, 40, 300, 100), 0);
    EXPECT_EQ(darkPixels(bitmap, 120, 0, 300, 100), 0);
}

TEST(FormattedTextDrawTest, DefaultCharacterFormatOfAFont)
{
    CFormattedTextDraw draw;
    CHARFORMAT2 cf;
    const paint::Font font(
        QStringLiteral("DejaVu Sans"), 16, paint::FontStyleBold | paint::FontStyleItalic, paint::UnitPixel);
    ASSERT_EQ(draw.CharFormatFromHFONT(&cf, &font), S_OK);
    // 16 pixels * 72 / 96 = 12 points, and 12 * 20 = 240 twips.
    EXPECT_EQ(cf.yHeight, 240); // a 12-point font of height -16 at 96 dpi
    EXPECT_EQ(cf.cbSize, sizeof(CHARFORMAT2));
    EXPECT_EQ(cf.dwMask, 0xFC08003Fu);
    EXPECT_EQ(cf.dwEffects, CFE_AUTOBACKCOLOR | CFE_BOLD | CFE_ITALIC);
    EXPECT_EQ(QString::fromUtf16(cf.szFaceName), "DejaVu Sans");

    const paint::Font none(QString(), 16);
    EXPECT_EQ(draw.CharFormatFromHFONT(&cf, &none), E_FAIL);

    const CHARFORMAT2* current = nullptr;
    draw.TxGetCharFormat(&current);
    ASSERT_NE(current, nullptr);
    EXPECT_GT(current->yHeight, 0); // from the system font
}

TEST(FormattedTextDrawTest, HostAnswers)
{
    CFormattedTextDraw draw;
    // The same bits come back for an empty, a single-bit and a full mask: the answer does not
    // depend on the mask.
    for (DWORD mask : {0u, TXTBIT_WORDWRAP, 0xFFFFFFFFu}) {
        DWORD bits = 0;
        EXPECT_EQ(draw.TxGetPropertyBits(mask, &bits), S_OK);
        EXPECT_EQ(bits, 0x403u);
    }
    const PARAFORMAT2* para = nullptr;
    draw.TxGetParaFormat(&para);
    EXPECT_EQ(para->dwMask, 0x8001003Fu);
    EXPECT_EQ(para->cTabCount, 1);
    EXPECT_EQ(para->rgxTabs[0], 720);
    LONG width = 0;
    draw.TxGetSelectionBarWidth(&width);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(draw.TxGetExtent(nullptr), E_NOTIMPL);
    // Starting from a non-null pointer shows that a refused query clears it.
    void* object = &width;
    EXPECT_EQ(draw.QueryInterface(QUuid(), &object), S_FALSE);
    EXPECT_EQ(object, nullptr);

    PARAFORMAT2 centred;
    centred.wAlignment = PFA_CENTER;
    // A format reported by this call is what TxGetParaFormat hands out afterwards.
    draw.OnTxParaFormatChange(&centred);
    draw.TxGetParaFormat(&para);
    EXPECT_EQ(para->wAlignment, PFA_CENTER);
}
