#pragma once
// The almost invisible window over the screens that catches the drag of a region capture.
// The press starts the band, moves resize the selection window, the release hands the
// selection window's rectangle on; Escape cancels.

#include "platform/ui/CWnd.h"

#include <functional>

class CCaptureSelectionDialog;

class CCaptureDialog : public CWnd {
public:
    explicit CCaptureDialog(CCaptureSelectionDialog& selection);

    bool CreateWindowOnce();
    // Shown over every screen, ready for a drag.
    void ShowForCapture();
    void Cancel();

    POINT m_ptStart{-1, -1}; // x -1: no drag
    POINT m_ptCurrent{-1, -1};
    // The selected rectangle in screen coordinates (left, top, right, bottom).
    std::function<void(const RECT&)> m_pfnSelected;

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;

protected:
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnPaint(QPainter& dc) override;

private:
    CCaptureSelectionDialog& m_selection;
};
