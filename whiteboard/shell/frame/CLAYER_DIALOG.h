#pragma once
// A full-screen layer window of desktop mode: one plain layer and two white ones lie under
// the almost invisible main frame. A white layer keys its white out, so it shows nothing of
// its own; none of them takes the pointer or the keyboard.

#include "platform/ui/CWnd.h"

class CLAYER_DIALOG : public CWnd {
public:
    // Created hidden.
    bool CreateLayer();
    // The colour that shows as see-through (LWA_COLORKEY); white for the white layers.
    void SetColorKey(COLORREF key);
    // Opaque white over the whole window, then repainted.
    void FillWhite();
    // Covers the primary screen.
    void SizeToScreen();
    bool IsFilledWhite() const { return m_bFilledWhite; }
    bool HasColorKey() const { return m_bColorKeyed; }

protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    bool m_bFilledWhite = false;
    bool m_bColorKeyed = false;
    COLORREF m_colorKey = 0;
};
