// Repaints of a page holding one photo-sized picture, as a plain picture graphic (resampled on
// every repaint) and as a large picture (its on-page part prepared once), and the cost of one
// camera frame notice. Reported per repaint and per notice.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/document/Subject.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Graphics.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kPictureWidth = 4000;
constexpr int kPictureHeight = 3000;

std::unique_ptr<paint::Bitmap> Photo()
{
    auto photo = std::make_unique<paint::Bitmap>(kPictureWidth, kPictureHeight);
    paint::Graphics g(photo.get());
    g.Clear(paint::Color(0xFF336699));
    return photo;
}

struct PageWithPicture {
    explicit PageWithPicture(bool large)
    {
        Graphic::GraphicInit();
        page = new Canvas(nullptr, nullptr, nullptr);
        document.insertCanvas(-1, {page, nullptr});
        // Larger than the page and partly off it, as a picture file inserted and then moved.
        const paint::RectF frame(-200, -100, 1600, 1200);
        if (large) {
            auto* picture = new LargeImageGraphic(frame.X, frame.Y, frame.Width, frame.Height);
            picture->picture = Photo().release();
            page->GetRootGraphic()->AddSubgraphic(picture);
            picture->ClippingImageArea();
        } else {
            page->GetRootGraphic()->AddSubgraphic(
                new ImageGraphic(frame.X, frame.Y, frame.Width, frame.Height, Photo().release()));
        }
    }
    LxDocument document;
    Canvas* page;
};

void Repaint(benchmark::State& state, bool large)
{
    PageWithPicture scene(large);
    paint::Bitmap target(1024, 768);
    paint::Graphics graphics(&target);
    for (auto _ : state) {
        scene.page->GetRootGraphic()->Draw(graphics);
        graphics.Flush();
    }
}

void BM_RepaintPlainPicture(benchmark::State& state)
{
    Repaint(state, false);
}

void BM_RepaintLargePicture(benchmark::State& state)
{
    Repaint(state, true);
}

class Source : public Subject { };

void BM_CameraFrameNotice(benchmark::State& state)
{
    Source source;
    PageWithPicture scene(false);
    auto frame = std::make_unique<paint::Bitmap>(1280, 720);
    auto* camera = new DoCamGraphic(0, 0, 672, 530, &source, nullptr, SRC_TYPE_4_3);
    scene.page->GetRootGraphic()->AddSubgraphic(camera);
    for (auto _ : state)
        source.NotifyObservers(frame.get());
    // The camera detaches while the source still exists.
    scene.page->GetRootGraphic()->RemoveGraphics(camera);
    delete camera;
}

} // namespace

BENCHMARK(BM_RepaintPlainPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintLargePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraFrameNotice)->Unit(benchmark::kMicrosecond);
