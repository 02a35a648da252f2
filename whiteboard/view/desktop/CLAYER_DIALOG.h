#pragma once
// One of desktop mode's three layer windows: a full-screen window under the board that never
// takes input (clicks reach whatever lies below) and shows nothing of its own. Where no
// compositor can show a translucent window it would cover the desktop opaque, so there it is
// never shown and desktop mode goes on without it.

#include "platform/ui/CDialog.h"

class CLAYER_DIALOG : public CDialog {
public:
    static constexpr UINT IDD = 3130;

    CLAYER_DIALOG();

    // Shows or hides the layer; showing does nothing where translucency is not available.
    void ShowLayer(bool show);
    // Over the whole screen at (0, 0).
    void CoverScreen();

protected:
    void DoDataExchange() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
};
