#pragma once
// One of desktop mode's three layer windows: a full-screen window under the board that never
// takes input (clicks reach whatever lies below) and shows nothing of its own: the plain layer
// stays clear, and a white layer keys its white out. Where no compositor can show a translucent
// window it would cover the desktop opaque, so there it is never shown and desktop mode goes on
// without it.

#include "platform/ui/CDialog.h"

#include <QImage>

class CLAYER_DIALOG : public CDialog {
public:
    static constexpr UINT IDD = 3130;

    CLAYER_DIALOG();

    // Made hidden over the whole screen.
    bool CreateLayer() { return Create(nullptr) != FALSE; }
    // Shows or hides the layer; showing does nothing where translucency is not available.
    void ShowLayer(bool show);
    // Over the whole screen at (0, 0).
    void CoverScreen();
    // The colour that shows as see-through; white for the white layers.
    void SetColorKey(COLORREF key);
    // Opaque white over the whole window, unless white is its key.
    void FillWhite();
    bool IsFilledWhite() const { return m_bFilledWhite; }
    bool HasColorKey() const { return m_bColorKeyed; }

    // Desktop mode's page: a picture with transparency, at `at` in layer pixels, over the clear
    // layer, with a dark frame round the layer's edge; only `changed` (layer pixels) repaints.
    void ShowPage(const QImage& page, POINT at, const RECT& changed);
    void ClearPage();
    const QImage& Page() const { return m_page; }
    POINT PagePosition() const { return m_pageAt; }

protected:
    void DoDataExchange() override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;

private:
    bool m_bFilledWhite = false;
    bool m_bColorKeyed = false;
    COLORREF m_colorKey = 0;
    QImage m_page;
    POINT m_pageAt{};
};
