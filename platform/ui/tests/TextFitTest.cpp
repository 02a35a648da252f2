// Texts in fixed boxes: kept where they fit, wrapped where the lines fit, smaller where they
// must be, never below the smallest size; a control draws what it says it draws.
#include "platform/ui/TextFit.h"

#include "platform/ui/CButton.h"
#include "platform/ui/CStatic.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Sized in pixels, not points, so that results can be compared directly with the size asked for
// and with kSmallestPixelSize.
QFont fitTestFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

// Measures the text with Qt's own metrics, apart from TextFit, so the tests have a second opinion
// to hold against TextFit::Fits. The box is moved to the origin, as only its size matters.
bool fitsWithin(const ShownText& shown)
{
    const QRect needed
        = QFontMetrics(shown.font)
              .boundingRect(QRect(0, 0, shown.box.width(), shown.box.height()), shown.flags, shown.text);
    return needed.width() <= shown.box.width() && needed.height() <= shown.box.height();
}

TEST(TextFit, KeepsWrapsOrShrinksAndSaysWhenNothingHelps)
{
    const QFont font = fitTestFont(12);
    const int line = QFontMetrics(font).height();
    const int wide = QFontMetrics(font).horizontalAdvance(QStringLiteral("Capture to new page"));
    // Boxes are built from the measured line height and text width, so the cases do not depend on
    // exact font metrics. At two thirds of the width the text needs two lines, and the box has
    // them. At three quarters with a single line, or with wrapping not allowed, the font has to
    // shrink instead.
    const struct {
        const char* what;
        QRect box;
        bool wrap;
        bool wrapped;
        bool smaller;
        bool fits;
    } cases[] = {
        {"room enough", QRect(0, 0, wide + 4, line), true, false, false, true},
        {"two lines", QRect(0, 0, wide * 2 / 3, 2 * line + 2), true, true, false, true},
        {"one short line", QRect(0, 0, wide * 3 / 4, line + 2), true, false, true, true},
        {"no wrapping asked", QRect(0, 0, wide * 3 / 4, 3 * line), false, false, true, true},
        {"far too small", QRect(0, 0, 12, 6), true, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ShownText shown = TextFit::Fit(
            QStringLiteral("Capture to new page"), font, c.box, Qt::AlignLeft | Qt::AlignVCenter, c.wrap);
        EXPECT_EQ(bool(shown.flags & Qt::TextWordWrap), c.wrapped);
        EXPECT_EQ(shown.font.pixelSize() < 12, c.smaller);
        // Holds for the 12 x 6 box too: shrinking stops at the smallest size and the text is
        // returned although it does not fit.
        EXPECT_GE(shown.font.pixelSize(), TextFit::kSmallestPixelSize);
        EXPECT_EQ(fitsWithin(shown), c.fits);
        EXPECT_EQ(TextFit::Fits(shown.text, shown.font, shown.box, shown.flags), c.fits);
        EXPECT_EQ(shown.box, c.box);
    }
}

TEST(TextFit, ControlsDrawTheirTextAsTheySayAndCheckBoxesBesideTheBox)
{
    CStatic parent;
    ASSERT_TRUE(
        parent.CreateEx(0, QStringLiteral("Static"), QString(), WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
    CStatic label;
    ASSERT_TRUE(label.CreateEx(
        0, QStringLiteral("Static"), QString(), WS_CHILD | WS_VISIBLE, RECT{0, 0, 60, 40}, &parent, 1));
    // Set before the texts are read or drawn, since both depend on the widget's font.
    label.GetWidget()->setFont(fitTestFont(12));
    label.SetWindowText(QStringLiteral("A label much wider than its box"));
    CButton box;
    ASSERT_TRUE(box.Create(
        QStringLiteral("Save to Folder"), WS_VISIBLE | BS_AUTOCHECKBOX, RECT{0, 50, 70, 74}, &parent, 2));
    box.GetWidget()->setFont(fitTestFont(12));

    // The label's picture is its said text drawn alone: what the layout tests measure is what
    // the user sees.
    const std::vector<ShownText> shown = label.ShownTexts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(fitsWithin(shown[0]));
    EXPECT_TRUE(shown[0].flags & Qt::TextWordWrap);
    // Renders the label onto a white image of its own size, so that two pictures can be compared
    // pixel by pixel.
    const auto picture = [&label] {
        QImage image(label.GetWidget()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        label.GetWidget()->render(&image);
        return image;
    };
    const QImage drawn = picture();
    const QString text = label.GetWindowText();
    // Emptying the label gives its background without text. The text ShownTexts reported is then
    // painted onto that, with the reported font, box and flags.
    label.SetWindowText(QString());
    QImage said = picture();
    label.SetWindowText(text);
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&said);
        painter.setFont(shown[0].font);
        painter.drawText(shown[0].box, shown[0].flags, shown[0].text);
    }
    // Any difference in font size, wrapping or alignment between the report and the real drawing
    // would show here as a differing pixel.
    EXPECT_EQ(drawn, said);

    ASSERT_EQ(box.ShownTexts().size(), 1u);
    EXPECT_TRUE(fitsWithin(box.ShownTexts()[0]));
    EXPECT_GE(box.ShownTexts()[0].box.left(), 13) << "the text lies beside the tick box";
}

} // namespace
