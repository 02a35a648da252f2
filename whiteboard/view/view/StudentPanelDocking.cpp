/*
 * Plans, without touching a window, what should happen to each student panel when a pane changes.
 * Panels are taken in array order, and a running top stacks those that belong to this pane. The
 * caller gets one step for each panel, at the same index.
 */
#include "whiteboard/view/view/StudentPanelDocking.h"

#include <algorithm>
#include <cstdlib>

std::array<StudentPanelDocking::Step, StudentPanelDocking::PanelCount> StudentPanelDocking::Plan(RECT pane,
    const void* frame, int paneIndex, const std::array<Panel, PanelCount>& panels, Companions companions)
{
    std::array<Step, PanelCount> steps{};
    LONG top = std::max(pane.top, HighestTop);
    for (size_t i = 0; i < panels.size(); ++i) {
        const Panel& panel = panels[i];
        Step& step = steps[i];
        if (panel.boundToPen && panel.frame == frame && panel.pane == paneIndex) {
            POINT at{panel.rect.left, panel.rect.top};
            if (std::labs(at.x - pane.left) > SnapDistance || std::labs(at.y - top) > SnapDistance) {
                at = {pane.left, top};
                step.moveTo = at;
            }
            // The companion gets the panel's final corner, which is the current one if the panel
            // was close enough to stay.
            if (companions == Companions::Moved)
                step.companionTo = at;
            step.show = !panel.visible;
            // Advances from the planned top, not the panel's actual one, so small offsets do not
            // add up. A panel 100 pixels high at 37 puts the next at 138.
            top += panel.rect.bottom - panel.rect.top + 1;
        } else if (panel.boundToPen && panel.frame) {
            // A panel of another pane is left alone, but its companion must not stay behind when
            // the panel itself is hidden.
            step.hideCompanion = !panel.visible;
        } else {
            step.hide = panel.visible;
            step.hideCompanion = panel.companionVisible;
        }
    }
    return steps;
}
