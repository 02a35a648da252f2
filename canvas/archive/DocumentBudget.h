#pragma once
// What one document may take of the machine while it is read. Each picture is bounded on its
// own (platform/paint/ImageCodec.h) and each stroke by its point limit
// (canvas/graphics/StrokeLimits.h); without a bound over all of them a small file of many
// parts that each state the largest size would still open into gigabytes. Two bounds hold
// for the whole document: the decoded pixels of its pictures, and the memory of its pictures,
// strokes and media together. Each part is counted from what the file states before anything
// is allocated for it, and the reader looks over the whole file first (Foresee), so that a
// document past a bound is refused before its first page is built.
//
// A document is opened whole or not at all: opened without the parts that did not fit and
// saved again, it would lose them. A part the reader finds damaged beyond reading (a stroke
// past its point limit) breaks the budget too, as a format error.

#include <cstdint>
#include <string>

class DocumentBudget {
public:
    // 2^28 pixels, 1 GiB at 32 bits a pixel: a real class document stays far below it (a
    // hundred full-HD screen pictures are 207 million pixels, twenty 12-megapixel photos 240
    // million), while a hostile one cannot make a machine of a classroom swap.
    static constexpr int64_t kDocumentPixels = int64_t(1) << 28;
    // 1.5 GiB of pictures (at four bytes a pixel, with their stored bytes), strokes and media:
    // room for the largest picture budget and the rest of a real document beside it.
    static constexpr int64_t kDocumentBytes = int64_t(3) << 29;
    // What one stored point of a stroke takes once read.
    static constexpr int64_t kBytesPerPoint = 8;

    enum class Refusal { None, OverBudget, Damaged, Cancelled };

    explicit DocumentBudget(int64_t pixels = kDocumentPixels, int64_t bytes = kDocumentBytes)
        : m_pixels(pixels)
        , m_bytes(bytes)
    {
    }

    // Takes a picture's stated pixels, and its memory (four bytes a pixel and its stored
    // bytes), from what is left. False, taking nothing, when either does not fit; the budget is
    // then broken.
    bool TakePicture(int64_t pixels, int64_t storedBytes);
    // Takes memory for a stroke's points, a media item's data or a text, as TakePicture.
    bool TakeBytes(int64_t bytes);
    // Whether a document stating these totals fits at all; breaks the budget when not.
    bool Foresee(int64_t pixels, int64_t bytes);
    // The same, changing nothing.
    bool Fits(int64_t pixels, int64_t bytes) const;
    // A part that cannot be read as stored; why, in a few words.
    void RefuseDamaged(std::string why);
    // Everything is left again, for a new document.
    void Restart();

    // The program is ending (a logout or a kill): every read in progress stops at its next page
    // or part instead of holding the end up, and refuses its document. Safe in a signal
    // handler; there is no way back.
    static void CancelEveryRead();
    // Breaks the budget when the reads are cancelled; true then.
    bool Cancelled();

    bool Broken() const { return m_refusal != Refusal::None; }
    Refusal Why() const { return m_refusal; }
    // Why the document is refused, or empty.
    std::string Error() const;

private:
    void Refuse(Refusal why);

    int64_t m_pixels;
    int64_t m_bytes;
    int64_t m_pixelsTaken = 0;
    int64_t m_bytesTaken = 0;
    int m_refusedPictures = 0;
    int m_refusedParts = 0;
    bool m_foreseenOver = false;
    std::string m_damage;
    Refusal m_refusal = Refusal::None;
};
