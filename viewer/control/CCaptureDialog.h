#pragma once
// The viewer's region capture: an almost invisible overlay (resource 151) lying exactly over
// the live view that follows a drag with the selection window one pixel inside it, and on the
// release grabs the screen inside the selection one to one and saves it as a BMP file the
// user names. Esc or a click without movement ends the drag and saves nothing; the tool stays
// region capture for the next drag.

#include "platform/ui/CWnd.h"

#include <QImage>
#include <QString>

class CCaptureSelectionDialog;

namespace viewer {

// What the overlay reads of the viewer's windows.
class RegionCaptureHost {
public:
    virtual ~RegionCaptureHost() = default;
    // The live view's window on the screen.
    virtual RECT LiveViewRect() = 0;
    virtual void RaiseMainDialog() = 0;
    // The screen inside source (screen coordinates) one to one.
    virtual QImage GrabScreen(const RECT& source) = 0;
};

// The selection window's screen rectangle for a drag from anchor to current (the overlay's
// client coordinates) over the overlay at overlay (screen coordinates): the current point
// clamped to the overlay, one pixel inside the dragged rectangle, at least 1 x 1.
RECT RegionSelection(POINT anchor, POINT current, const RECT& overlay);

class CCaptureDialog : public CWnd {
public:
    enum : UINT { IDD = 151 };

    CCaptureDialog(CCaptureSelectionDialog& selection, RegionCaptureHost& host);

    // Both windows made hidden: the overlay at (0, 0) 1 x 1, layered with alpha 1.
    bool CreateOverlay();
    // Over rect (screen coordinates), shown, layered with alpha 1, on top.
    void ShowOver(const RECT& rect);
    // The overlay and the selection window hidden, the drag ended.
    void HideAll();
    bool Dragging() const { return m_ptAnchor.x != -1; }

    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    POINT m_ptAnchor{-1, -1};
    POINT m_ptCurrent{-1, -1};

protected:
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;

private:
    void PlaceSelection();
    void ParkSelection();
    // The grab saved where the user says; false when the save failed.
    bool SaveCapture(const QImage& picture);

    CCaptureSelectionDialog& m_selection;
    RegionCaptureHost& m_host;
    bool m_bMoved = false;
};

} // namespace viewer
