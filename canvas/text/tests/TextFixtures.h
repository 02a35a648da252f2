#pragma once
// Small helpers of the text graphic tests: RTF of known sizes, the sizes the editor's control
// holds, a page in a document, and a text box's drawing as a picture.

#include "canvas/document/Canvas.h"
#include "canvas/document/CodingObject.h"
#include "canvas/document/LxDocument.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/TextGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"
#include "platform/paint/Pen.h"

#include <QImage>
#include <QString>
#include <memory>
#include <vector>

namespace textfixtures {

// One paragraph in the font, each piece at its size in points (RTF counts half points).
struct Piece {
    const char* text;
    int points;
    bool bold = false;
};

inline QString Rtf(const std::vector<Piece>& pieces, const char* face = "DejaVu Sans")
{
    QString rtf
        = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 %1;}}{\\colortbl;\\red0\\green0\\blue0;}")
              .arg(QString::fromUtf8(face));
    for (const Piece& p : pieces)
        rtf += QStringLiteral("\\f0\\cf1\\fs%1%2 %3")
                   .arg(p.points * 2)
                   .arg(p.bold ? "\\b" : "\\b0")
                   .arg(p.text);
    return rtf + QStringLiteral("}");
}

inline QString Rtf(const char* text, int points, const char* face = "DejaVu Sans")
{
    return Rtf({{text, points}}, face);
}

inline CAutoRichEditCtrl& Control(Graphic& graphic)
{
    return graphic.editor->richEdit;
}

// The whole-point size of every character of the control, in order.
inline std::vector<int> Sizes(Graphic& graphic)
{
    CAutoRichEditCtrl& rich = Control(graphic);
    std::vector<int> sizes;
    const long length = rich.GetTextLength();
    for (long i = 0; i < length; ++i) {
        rich.SetSel(i, i + 1);
        if (rich.GetSelText() != QStringLiteral("\r"))
            sizes.push_back(rich.GetSelectionFontSize());
    }
    rich.SetSel(0, 0);
    return sizes;
}

// A box holding the RTF at zoom 1, with its picture made.
inline std::unique_ptr<TextGraphic> MadeBox(const QString& rtf, paint::RectF frame = {10, 10, 300, 60})
{
    auto box = std::make_unique<TextGraphic>(frame.X, frame.Y, frame.Width, frame.Height);
    box->SetRTFString(rtf);
    box->SaveBaseRicheditRtf();
    box->GenerateImage();
    return box;
}

// A page of a document, as text boxes find their page and its document.
struct Page {
    Page()
    {
        CodingObject::RegisterRunTimeClasses();
        Graphic::GraphicInit();
        page.document = &document;
    }
    LxDocument document;
    Canvas page{nullptr, nullptr, nullptr};
};

// What DrawReally paints, centred in a transparent picture of the frame's size plus a margin.
inline std::unique_ptr<paint::Bitmap> Drawn(TextGraphic& box, int margin = 10)
{
    auto picture = std::make_unique<paint::Bitmap>(
        int(box.frame.Width) + 2 * margin, int(box.frame.Height) + 2 * margin);
    paint::Graphics graphics(picture.get());
    graphics.TranslateTransform(box.frame.Width / 2 + float(margin), box.frame.Height / 2 + float(margin));
    paint::Pen pen(paint::Color(255, 0, 0, 0));
    box.DrawReally(graphics, pen);
    return picture;
}

// The largest alpha and the number of pixels with at least the given alpha.
struct Ink {
    int maxAlpha = 0;
    int pixels = 0;
};

inline Ink InkOf(const paint::Bitmap& picture, int leastAlpha = 1)
{
    Ink ink;
    for (int y = 0; y < int(picture.GetHeight()); ++y) {
        for (int x = 0; x < int(picture.GetWidth()); ++x) {
            paint::Color c;
            picture.GetPixel(x, y, &c);
            if (c.GetA() >= leastAlpha) {
                ++ink.pixels;
                ink.maxAlpha = std::max<int>(ink.maxAlpha, c.GetA());
            }
        }
    }
    return ink;
}

} // namespace textfixtures
