#pragma once
// Pictures with known colours and a page to draw them on, for the picture graphic tests, and
// a graphic's element written and read back.

#include "canvas/archive/LxDocArchiver.h"
#include "canvas/archive/LxDocUNArchiver.h"
#include "canvas/document/CCanvasData.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace pictures {

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;

// A picture whose left half (or top half) is `first` and the rest `second`.
inline std::unique_ptr<paint::Bitmap> Halves(
    int width, int height, uint32_t first, uint32_t second, bool leftRight = true)
{
    auto bitmap = std::make_unique<paint::Bitmap>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inFirst = leftRight ? x < width / 2 : y < height / 2;
            bitmap->SetPixel(x, y, paint::Color(inFirst ? first : second));
        }
    return bitmap;
}

inline std::unique_ptr<paint::Bitmap> Solid(int width, int height, uint32_t colour)
{
    return Halves(width, height, colour, colour);
}

inline paint::Color PixelOf(const paint::Image& image, int x, int y)
{
    paint::Color c;
    static_cast<const paint::Bitmap&>(image).GetPixel(x, y, &c);
    return c;
}

// A page of the given size in a document, and a transparent target larger than the page to
// draw it into, so that anything painted off the page shows.
class PictureOnPage : public testing::Test {
protected:
    PictureOnPage(
        float pageWidth = 1024, float pageHeight = 768, int targetWidth = 1200, int targetHeight = 800)
        : target(targetWidth, targetHeight)
    {
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        page->size = paint::SizeF(pageWidth, pageHeight);
        document.insertCanvas(-1, {page, nullptr});
    }
    void DrawPage()
    {
        paint::Graphics graphics(&target);
        graphics.Clear(paint::Color(0));
        page->GetRootGraphic()->Draw(graphics);
    }
    paint::Color At(int x, int y) const { return PixelOf(target, x, y); }

    LxDocument document;
    Canvas* page;
    paint::Bitmap target;
};

// The graphic's element as it is written into a page list or a single-graphic file.
inline std::string Written(Graphic& graphic)
{
    LxDocArchiver writer;
    graphic.encode(writer);
    if (writer.m_parent)
        writer.encodeObject();
    return writer.m_document.text();
}

// The graphic that the registry makes for the element's class_id, after it read the element.
inline std::unique_ptr<Graphic> Reread(const std::string& text)
{
    LxDocUNArchiver reader;
    EXPECT_TRUE(reader.LoadXML(text));
    reader.decodeObject();
    reader.decodeObjectForKey("kov_graphic");
    std::unique_ptr<Graphic> graphic(
        GraphicArchive::Create(reader.GetObjectAttribute(reader.SelectObjectForID(0), "class_id")));
    if (graphic)
        graphic->decode(reader);
    return graphic;
}

} // namespace pictures
