#pragma once
// The live camera image of the whiteboard: the latest frame as an opaque 32-bit picture (so
// that drawing it needs no blending), and the camera graphics and views that observe it. The frame callback
// writes the picture under the program's live-image lock; a notice hands the picture itself as its data.

#include "canvas/document/Subject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace paint {
class Bitmap;
}

class LiveImageSubject : public Subject {
public:
    // The picture starts 1024 x 768 opaque black.
    LiveImageSubject();
    ~LiveImageSubject();

    // A new width x height picture, opaque black; the old one is gone.
    void ResetImage(int width, int height);

    paint::Bitmap* picture() const { return picture_.get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Top row first, one 0xFFRRGGBB value a pixel.
    uint32_t* Pixels() { return pixels_.data(); }
    // Pixels of the picture's size become the picture and the old ones are handed back, so a
    // picture made apart is shown without a copy; false, with nothing changed, for another
    // size. picture() is then another bitmap.
    bool SwapPixels(std::vector<uint32_t>& pixels);

    // A view asks for the next picture: the frame path builds one and tells the observers.
    void RequestRefresh() { refresh_ = 1; }
    bool RefreshRequested() const { return refresh_ != 0; }
    // The request taken: true once for each one made.
    bool TakeRefreshRequest() { return refresh_.exchange(0) != 0; }

    int spare = 0;

private:
    std::vector<uint32_t> pixels_;
    std::unique_ptr<paint::Bitmap> picture_;
    int width_ = 0, height_ = 0;
    std::atomic<int> refresh_{0};
};
