#pragma once
// The decoded pixels that the pictures of one document may take together. Each picture is
// bounded on its own (platform/paint/ImageCodec.h); without a bound over all of them a small
// file of many small pictures that each state the largest size would still open into
// gigabytes.

#include <cstdint>
#include <string>

class PictureBudget {
public:
    // 2^28 pixels, 1 GiB at 32 bits a pixel: a real class document stays far below it (a
    // hundred full-HD screen pictures are 207 million pixels, twenty 12-megapixel photos 240
    // million), while a hostile one cannot make a machine of a classroom swap.
    static constexpr int64_t kDocumentPixels = int64_t(1) << 28;

    explicit PictureBudget(int64_t pixels = kDocumentPixels)
        : m_pixels(pixels)
    {
    }

    // Takes a picture's pixels from what is left. False, taking nothing, when they do not fit;
    // the budget is then broken.
    bool Take(int64_t pixels);
    // Everything is left again, for a new document.
    void Restart();
    bool Broken() const { return m_refused > 0; }
    // Why pictures were refused, or empty.
    std::string Error() const;

private:
    int64_t m_pixels;
    int64_t m_taken = 0;
    int m_refused = 0;
};
