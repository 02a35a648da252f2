#pragma once
// The playback window's video area (template 155, a child of the window): it owns the clip
// player, whose frames it shows, and follows the clip on its timer 1; it holds the frame shown
// when playback stopped, and the still the camera handed over until the window keeps or drops
// it. It paints the picture of what the window shows.

#include "platform/ui/CDialog.h"
#include "support/aviplayer/ZynAviPlayer.h"

#include <QImage>
#include <memory>

namespace paint {
class Bitmap;
}

namespace viewer {

class CVideoPlayBackDialog;

class CVideoPlayBackView : public CDialog {
public:
    enum : UINT { IDD = 155 };
    static constexpr UINT_PTR kProgressTimer = 1;

    explicit CVideoPlayBackView(CVideoPlayBackDialog& dialog);
    ~CVideoPlayBackView() override;

    bool CreateView();

    // The view's pixels now, the player's frame included, in place of the held picture.
    void HoldCurrentFrame();
    const QImage& HeldFrame() const { return m_held; }

    // The still comes from the camera; the view owns it until it is saved or discarded.
    void SetStill(std::unique_ptr<paint::Bitmap> still);
    paint::Bitmap* Still() const { return m_pStill.get(); }
    void DiscardStill();

    ZynAviPlayer m_player;

protected:
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnMouseMove(UINT flags, POINT point) override;

private:
    CVideoPlayBackDialog& m_dialog;
    QImage m_held;
    std::unique_ptr<paint::Bitmap> m_pStill;
};

} // namespace viewer
