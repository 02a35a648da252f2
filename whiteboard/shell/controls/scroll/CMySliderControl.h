#pragma once
// A track bar whose thumb is a picture and whose background shows the parent's pixels (the
// panel's skin), tick marks kept black. Only the mouse moves it: keys are swallowed and the
// wheel is ignored.

#include "platform/ui/CSliderCtrl.h"

#include <QImage>
#include <memory>

class CMySliderControl : public CSliderCtrl {
public:
    CMySliderControl();
    ~CMySliderControl() override;

    // The parent's pixels under the bar, copied on the first channel drawing and kept.
    QImage m_parentPixels;
    bool m_bParentCached = false;
    std::unique_ptr<QImage> m_pThumb;

    // A picture that cannot be read draws no thumb.
    void SetThumbImage(const QString& path);

    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    LRESULT OnCustomDraw(NMCUSTOMDRAW& draw) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    void CacheParentPixels();
    void DrawChannel(QPainter& dc, const RECT& channel);
};
