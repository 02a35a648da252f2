#pragma once
// A scroll-bar control (window class "ScrollBar"). Its state is a SCROLLINFO that owners set and
// read with SBM_SETSCROLLINFO and SBM_GETSCROLLINFO; a bar tells its parent of the user's
// scrolling with WM_VSCROLL (SBS_VERT) or WM_HSCROLL, the code in the low word of wParam, the
// position in the high word for the thumb codes, and the bar's handle in lParam.
//
// This one is the system's plain bar, a QScrollBar: positions run from nMin to nMax - nPage + 1.
// It moves as the user scrolls; the owner's answer sets where it ends. A bar that draws itself
// makes its window with CWnd::MakeWidget and answers the two messages in its own WindowProc.

#include "platform/ui/CWnd.h"

class QScrollBar;

inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

// Scroll codes, also the part codes of a bar.
inline constexpr UINT SB_LINEUP = 0;
inline constexpr UINT SB_LINEDOWN = 1;
inline constexpr UINT SB_PAGEUP = 2;
inline constexpr UINT SB_PAGEDOWN = 3;
inline constexpr UINT SB_THUMBPOSITION = 4;
inline constexpr UINT SB_THUMBTRACK = 5;

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

class CScrollBar : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    bool IsVertical() const { return GetStyle() & SBS_VERT; }

    // Through the bar's messages; SetScrollInfo repaints when redraw is set.
    bool SetScrollInfo(SCROLLINFO* info, bool redraw = true);
    bool GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The thickness of the system's bars, in pixels.
    static int SystemThickness();

protected:
    std::unique_ptr<WindowWidget> MakeWidget(QWidget* parent) override;

private:
    void Notify(UINT code, int position);
    void Show(const SCROLLINFO& info);

    QScrollBar* bar_ = nullptr;
    SCROLLINFO info_;
};
