#pragma once
// A scroll bar drawn from one skin picture: 9 columns by 3 rows of square cells. Columns 0 to 3
// serve a vertical bar, 4 to 7 a horizontal one, each in the order first arrow, last arrow,
// thumb, track; rows are the normal, hot and pressed looks. The bar keeps its own scroll
// information, answers the owner's SBM_SETSCROLLINFO and SBM_GETSCROLLINFO from it, tells the
// parent of presses and drags, and repeats arrow and page presses (after 500 ms, every 100 ms).

#include "platform/ui/CScrollBar.h"
#include "whiteboard/shell/controls/scroll/ScrollBarGeometry.h"

#include <QString>
#include <memory>

class QImage;
class QRect;

class CSkinScrollBar : public CScrollBar {
public:
    CSkinScrollBar();

    const QImage* m_hSkin = nullptr; // not owned
    int m_nCell = 0;
    int m_nCellHeight = 0;
    int m_nLength = 0;
    SCROLLINFO m_si;
    BOOL m_bDragging = FALSE;
    POINT m_ptPress;
    int m_nPosAtPress = 0;
    int m_nPressedPart = -1;
    BOOL m_bRepeating = FALSE;
    int m_nHotPart = -1;
    BOOL m_bOutside = FALSE;
    BOOL m_bLeaveTracking = FALSE;

    // The skin stays the owner's; the bar takes the thickness of one cell.
    void SetSkinBitmap(const QImage* skin);
    // The skin read from a picture file, its transparent parts black as over a bitmap; the bar
    // keeps this copy. A picture that cannot be read leaves the bar as it was.
    void LoadSkinPicture(const QString& path);
    // The position after a scroll code: line and page steps, the tracked position while the
    // thumb is dragged, any other code leaves it; kept within [minimum, maximum - page + 1].
    static int NextPosition(UINT code, int position, int trackPosition, int minimum, int maximum, UINT page);
    // The owner's WM_VSCROLL or WM_HSCROLL step: the bar moved to the next position, returned.
    int Scroll(UINT code, int trackPosition);

    // Along the axis in client pixels, across it [0, cell).
    RECT GetPartRect(int part);
    int HitTestPart(POINT point);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static constexpr UINT_PTR kDelayTimer = 200;
    static constexpr UINT_PTR kRepeatTimer = 100;

protected:
    // A window of its own that it paints, not the system's bar.
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR id) override;

private:
    ScrollBarGeometry Geometry();
    // The cell of a part in one look (row 0 normal, 1 hot, 2 pressed), in skin pixels.
    QRect GetSkinCell(int part, int look) const;
    int LookOf(int part) const;
    void DrawThumb(QPainter& dc, const QRect& source, const QRect& target) const;
    void DrawTiled(QPainter& dc, const QRect& source, const QRect& target) const;
    void Notify(UINT code, int position = 0);
    void HoverAt(POINT point);
    void StopRepeat();
    void Repeat();
    void SetScrollInfoFrom(const SCROLLINFO& info, bool redraw);

    std::unique_ptr<QImage> m_ownSkin;
    void GetScrollInfoInto(SCROLLINFO& info) const;
};
