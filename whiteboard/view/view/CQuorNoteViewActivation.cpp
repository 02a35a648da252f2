// CQuorNoteView: activation, ping mode and the spotlight's options.

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewContextMenus.h"
#include "whiteboard/view/view/ViewHost.h"

namespace {

// Handles activation of the view, switches ping mode and applies the spotlight's menu commands.
// TogglePingMode goes through SetPingMode, which adjusts the page's ping level and refreshes the
// menus. Spotlight commands act on the current page's spotlight, and a change of shape or shade
// ends in one notification and repaint.
constexpr int kSquare = 0, kCircle = 1, kTriangle = 2;
constexpr uint32_t kShadeGrey = 0x808080;

// How many steps of square, circle, triangle, square ... lead from one shape to the other.
int StepsBetween(int from, int to)
{
    // A C++ remainder keeps its sign, hence the added 3: from triangle to square, -2 % 3 is -2,
    // which becomes 1 step.
    return ((to - from) % 3 + 3) % 3;
}

} // namespace

void CQuorNoteView::OnActivate(UINT state)
{
    if (state != WaActive && state != WaClickActive)
        return;
    host_.EndTextEditing();
    host_.ViewActivated(this);
}

void CQuorNoteView::OnActivateView(BOOL activate, CQuorNoteView* activated, CQuorNoteView*)
{
    if (activate)
        host_.OcrViewActivated(activated);
}

void CQuorNoteView::SetPingMode(int on)
{
    // Only switching off is refused while a vote runs; switching on still goes through.
    if (on == 0 && host_.VoteRunning())
        return;
    pingMode = on;
    if (page) {
        if (on == 1)
            page->Increase_Ping_Level();
        else
            page->Decrease_Ping_Level();
    }
    host_.RefreshMenuState();
}

void CQuorNoteView::TogglePingMode()
{
    if (!pingMode)
        SetPingMode(1);
    else if (!host_.VoteRunning())
        SetPingMode(0);
    // Comes after the switch, so the mode is already settled; it runs even when a vote blocked the
    // change.
    host_.StoreActivePaneState(this);
    InvalidateView();
}

void CQuorNoteView::OnSpotlightCommand(UINT id)
{
    auto* spotlight = page ? static_cast<SpotlightGraphic*>(page->GetSpotlightGraphic()) : nullptr;
    if (!spotlight)
        return;
    using namespace ViewCommand;
    if (id == SpotlightCircle || id == SpotlightSquare || id == SpotlightTriangle) {
        const int wanted = id == SpotlightCircle ? kCircle : id == SpotlightSquare ? kSquare : kTriangle;
        for (int steps = StepsBetween(spotlight->pathType, wanted); steps > 0; --steps)
            spotlight->ChangePathType();
    } else if (id >= SpotlightShade20 && id <= SpotlightShade100) {
        if (!page->IsSpotlightVisible())
            return;
        // Relies on consecutive ids: the first shade gives alpha 0x33, the third 0x99 and the
        // fifth 0xFF, making the colour 0xFF808080.
        const uint32_t alpha = 0x33 * (id - SpotlightShade20 + 1);
        spotlight->graphicData.fillColor = alpha << 24 | kShadeGrey;
    } else if (id == SpotlightApplyToBrowser) {
        spotlight->applyToPageBrowser = !spotlight->applyToPageBrowser;
        // The thumbnails show the spotlight as the option now says.
        host_.SyncPageBrowser(this);
        return;
    } else {
        return;
    }
    page->rootGraphic->subjectDidChanged();
    InvalidateView();
}
