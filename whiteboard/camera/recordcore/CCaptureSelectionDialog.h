#pragma once
// The rubber band of a region capture: a translucent, click-through window that the capture
// window moves over the dragged rectangle.

#include "platform/ui/CWnd.h"

#include <QRgb>
#include <functional>

class CCaptureSelectionDialog : public CWnd {
public:
    bool CreateWindowOnce();
    int m_bSelectionShown = 0;
    QRgb m_crBorder = 0xFF90AFFF;

protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

public:
    // Escape here cancels the drag as it does in the capture window.
    std::function<void()> m_pfnCancel;
};
