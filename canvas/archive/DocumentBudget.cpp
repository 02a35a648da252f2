/*
 * Limits how many pixels and bytes the reading of one document may take. TakePicture and TakeBytes
 * either charge the full amount or leave the totals alone and record a refusal, which Error later
 * puts into words. Foresee tests stated amounts without charging them. A flag shared by all
 * budgets makes further takes fail once CancelEveryRead has run.
 */
#include "canvas/archive/DocumentBudget.h"

#include <atomic>
#include <utility>

namespace {

// Nothing here sets the flag back, not even Restart. Relaxed access is enough because no other
// data is published through it.
std::atomic<bool> everyReadCancelled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int64_t kBytesPerPixel = 4;

// a + b, or a value past every budget when the sum would overflow.
int64_t saturatedSum(int64_t a, int64_t b)
{
    if (a < 0 || b < 0)
        return INT64_MAX;
    return b > INT64_MAX - a ? INT64_MAX : a + b;
}

int64_t pictureBytes(int64_t pixels, int64_t storedBytes)
{
    // Tested by division before multiplying, so the product cannot overflow. 1000 pixels with 200
    // stored bytes cost 4200.
    if (pixels < 0 || pixels > INT64_MAX / kBytesPerPixel)
        return INT64_MAX;
    return saturatedSum(pixels * kBytesPerPixel, storedBytes);
}

} // namespace

void DocumentBudget::Refuse(Refusal why)
{
    // A damaged part says more than a full budget.
    if (m_refusal != Refusal::Damaged)
        m_refusal = why;
}

void DocumentBudget::CancelEveryRead()
{
    everyReadCancelled.store(true, std::memory_order_relaxed);
}

bool DocumentBudget::Cancelled()
{
    if (!everyReadCancelled.load(std::memory_order_relaxed))
        return false;
    // Set directly instead of through Refuse, so cancelling replaces even a recorded damage.
    m_refusal = Refusal::Cancelled;
    return true;
}

bool DocumentBudget::TakePicture(int64_t pixels, int64_t storedBytes)
{
    if (Cancelled())
        return false;
    const int64_t bytes = pictureBytes(pixels, storedBytes);
    // Compares with what is left instead of adding to the total, which could overflow. Both limits
    // are tested before either total changes, so a refused picture uses up nothing.
    if (pixels > m_pixels - m_pixelsTaken) {
        ++m_refusedPictures;
        Refuse(Refusal::OverBudget);
        return false;
    }
    if (bytes > m_bytes - m_bytesTaken) {
        ++m_refusedParts;
        Refuse(Refusal::OverBudget);
        return false;
    }
    m_pixelsTaken += pixels;
    m_bytesTaken += bytes;
    return true;
}

bool DocumentBudget::TakeBytes(int64_t bytes)
{
    if (Cancelled())
        return false;
    if (bytes < 0 || bytes > m_bytes - m_bytesTaken) {
        ++m_refusedParts;
        Refuse(Refusal::OverBudget);
        return false;
    }
    m_bytesTaken += bytes;
    return true;
}

bool DocumentBudget::Fits(int64_t pixels, int64_t bytes) const
{
    // Compares with the whole limits and ignores what has already been taken.
    return pixels <= m_pixels && bytes >= 0 && bytes <= m_bytes;
}

bool DocumentBudget::Foresee(int64_t pixels, int64_t bytes)
{
    if (Fits(pixels, bytes))
        return true;
    m_foreseenOver = true;
    Refuse(Refusal::OverBudget);
    return false;
}

void DocumentBudget::RefuseDamaged(std::string why)
{
    // The first description is kept; later damage does not replace it.
    if (m_damage.empty())
        m_damage = std::move(why);
    m_refusal = Refusal::Damaged;
}

void DocumentBudget::Restart()
{
    m_pixelsTaken = 0;
    m_bytesTaken = 0;
    m_refusedPictures = 0;
    m_refusedParts = 0;
    m_foreseenOver = false;
    m_damage.clear();
    m_refusal = Refusal::None;
}

std::string DocumentBudget::Error() const
{
    switch (m_refusal) {
    case Refusal::None:
        return {};
    case Refusal::Damaged:
        return m_damage;
    case Refusal::Cancelled:
        return "the program is ending";
    case Refusal::OverBudget:
        break;
    }
    // Refused pictures are reported ahead of a foreseen excess, and refused parts only when
    // neither applies.
    if (m_refusedPictures > 0)
        return "the pictures of the document hold more than " + std::to_string(m_pixels) + " pixels; "
            + std::to_string(m_refusedPictures) + (m_refusedPictures == 1 ? " picture was" : " pictures were")
            + " not read";
    if (m_foreseenOver)
        return "the document states more than " + std::to_string(m_pixels) + " pixels or "
            + std::to_string(m_bytes) + " bytes of pictures, strokes and media";
    return "the pictures, strokes and media of the document need more than " + std::to_string(m_bytes)
        + " bytes; " + std::to_string(m_refusedParts) + (m_refusedParts == 1 ? " part was" : " parts were")
        + " not read";
}
