/*
 * Reduces a colour matrix to one alpha factor: 1 with none set, m[3][3] when the other 24 entries
 * are identity, else -1.
 */
#include "platform/paint/ImageAttributes.h"

namespace paint {

float ImageAttributes::AlphaFactorOnly() const
{
    if (!hasMatrix_)
        return 1.0f;
    const ColorMatrix identity;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            if ((r != 3 || c != 3) && matrix_.m[r][c] != identity.m[r][c])
                return -1.0f;
        }
    }
    return matrix_.m[3][3];
}

} // namespace paint
