#pragma once
// Text in a fixed box. The panels keep the pixel boxes they were laid out with; a text that is
// wider than its box (a longer translation, a font of other widths) is wrapped at word
// boundaries, and where it is still too large, drawn in smaller sizes down to a smallest
// readable one. Controls draw through TextFit::Draw and say what they draw through ShowsTexts.

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class QPainter;

// What a window draws: the text, its box in the window's client coordinates, the font and the
// Qt alignment and wrap flags it is drawn with.
struct ShownText {
    QString text;
    QRect box;
    QFont font;
    int flags = 0;
};

// A window that draws texts itself: each text in its box, with the font and flags it is drawn
// with. A window that draws no text is none (its children answer for theirs).
class ShowsTexts {
public:
    virtual ~ShowsTexts() = default;
    virtual std::vector<ShownText> ShownTexts() const = 0;
};

namespace TextFit {

// Below this the text is drawn cut rather than smaller.
inline constexpr int kSmallestPixelSize = 8;

// The text's size drawn with font and flags in box exceeds the box neither way.
bool Fits(const QString& text, const QFont& font, const QRect& box, int flags);

// The font and flags to draw text in box: the given ones when the text fits; else, where
// wrapping is allowed, with Qt::TextWordWrap; else the largest smaller size that fits, down to
// kSmallestPixelSize.
ShownText Fit(const QString& text, const QFont& font, const QRect& box, int flags, bool wrap = true);

// Draws the fitted text with the painter's pen; answers what it drew.
ShownText Draw(QPainter& dc, const QRect& box, int flags, const QString& text, bool wrap = true);

} // namespace TextFit
