#pragma once
// The warning before a page with a background picture switches to virtual transparency, which
// removes the picture: Yes (IDOK) goes on, No (IDCANCEL) keeps the page as it is. Centred
// across the work area's width and 100 pixels from the top of the screen.

#include "whiteboard/shell/dialogs/YesNoQuestion.h"

class CSwitchToTransDialog : public CDialog {
public:
    static constexpr UINT IDD = 8170;

    CSwitchToTransDialog();
    BOOL OnInitDialog() override;

    // Where a dialog of the width goes: half the space the work area's width leaves, as a
    // screen coordinate (the work area's left edge is not added), and 100 down.
    static POINT Placement(const RECT& workArea, LONG dialogWidth);
};
