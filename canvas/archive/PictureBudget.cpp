/*
 * Counts pixels against one limit and words the refusal.
 */
#include "canvas/archive/PictureBudget.h"

bool PictureBudget::Take(int64_t pixels)
{
    // Subtracting from the limit avoids the overflow that adding a huge stated size could cause;
    // an exact fit passes.
    if (pixels > m_pixels - m_taken) {
        ++m_refused;
        return false;
    }
    m_taken += pixels;
    return true;
}

void PictureBudget::Restart()
{
    m_taken = 0;
    m_refused = 0;
}

std::string PictureBudget::Error() const
{
    if (!Broken())
        return {};
    return "the pictures of the document hold more than " + std::to_string(m_pixels) + " pixels; "
        + std::to_string(m_refused) + (m_refused == 1 ? " picture was" : " pictures were") + " not read";
}
