/*
 * Computes icon positions, label position and strip width from an activity mask.
 */
#include "whiteboard/camera/indicator/IndicatorLayout.h"

#include <cstddef>

namespace {

constexpr int kFirstX = 5, kStep = 30, kLabelGap = 10, kLabelGrowth = 55, kRightEdge = 10;

} // namespace

// Mask 0x05 puts icons at 5 and 35, leaving x at 65; the label starts at 75 and the width is 65 +
// 55 + 10 = 130.
IndicatorLayout IndicatorLayout::For(unsigned mask)
{
    IndicatorLayout layout;
    int x = kFirstX;
    for (size_t i = 0; i < kPlaced.size(); ++i) {
        if (!(mask & kPlaced[i])) {
            layout.iconX[i] = kOffPanel;
            continue;
        }
        layout.iconX[i] = x;
        x += kStep;
    }
    layout.labelShown = (mask & kIndicateContinuousCapture) != 0;
    layout.labelX = layout.labelShown ? x + kLabelGap : kOffPanel;
    layout.width = x + (layout.labelShown ? kLabelGrowth : 0) + kRightEdge;
    layout.visible = mask != 0;
    return layout;
}
