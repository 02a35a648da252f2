#pragma once
// What the two legends share: a panel without a title that the teacher drags by its body and
// that can tuck itself away at the left screen edge ("Auto Hide"), leaving an 8-pixel strip.
// Once a second the pointer is looked at: a panel the pointer left more than a second ago
// slides out, and a pointer on the strip brings it back.

#include "platform/ui/CDialog.h"

#include <cstdint>
#include <optional>

inline constexpr int kVisibleStrip = 8;
inline constexpr UINT_PTR kAutoHideTimer = 1;

struct AutoHideState {
    bool autoHide = false;
    // The pointer has left the panel since...
    bool left = false;
    int64_t leftAt = 0; // seconds
};

// One look at the pointer (client coordinates) at now (seconds): where the panel moves, or
// nothing. client is the panel's size, screenHeight the screen's.
std::optional<POINT> AutoHideStep(
    AutoHideState& state, POINT pointer, SIZE client, int screenHeight, int64_t nowSeconds);

// Where the Auto Hide box puts the panel at once: tucked away or at the edge.
POINT AutoHidePlace(bool autoHide, SIZE client, int screenHeight);

class CLegendPanel : public CDialog {
public:
    using CDialog::CDialog;

    const AutoHideState& AutoHide() const { return autoHide_; }

protected:
    // Starts the auto-hide timer ("SetTimer failed" when it cannot) and takes the sizes.
    void StartAutoHide();
    // The Auto Hide box was clicked.
    void SetAutoHide(bool on);
    void RunAutoHide();

    // The body drags the panel.
    LRESULT OnNcHitTest(POINT screenPoint) override;

private:
    void MoveTo(POINT place);

    AutoHideState autoHide_;
    SIZE client_{};
    int screenHeight_ = 0;
};
