#pragma once
// A track bar (window class "msctls_trackbar32"), horizontal or with TBS_VERT vertical (the
// minimum at the top): a channel, tick marks at both ends (or every SetTicFreq positions) and a
// thumb between min and max. The mouse drags the thumb, the arrow keys and the wheel move it a
// line; each change reaches the parent as WM_HSCROLL (WM_VSCROLL when vertical) with the bar's
// handle in lParam. The end of a drag also reaches it as WM_NOTIFY NM_RELEASEDCAPTURE.
//
// Drawing goes through custom-draw stages, as NM_CUSTOMDRAW reflected to the control: one
// pre-paint, then the items tics, channel and thumb in that order. OnCustomDraw answers each;
// the default draws the item unless the answer has CDRF_SKIPDEFAULT. The stages paint into a
// picture of the whole bar (hdc's device is a QImage), shown when the last one is done.

#include "platform/ui/CWnd.h"

inline constexpr DWORD TBS_AUTOTICKS = 0x0001;
inline constexpr DWORD TBS_VERT = 0x0002;

inline constexpr UINT TB_LINEUP = 0;
inline constexpr UINT TB_LINEDOWN = 1;
inline constexpr UINT TB_THUMBPOSITION = 4;
inline constexpr UINT TB_THUMBTRACK = 5;
inline constexpr UINT TB_ENDTRACK = 8;

inline constexpr UINT NM_RELEASEDCAPTURE = UINT(-16);

inline constexpr DWORD CDDS_PREPAINT = 0x00000001;
inline constexpr DWORD CDDS_ITEM = 0x00010000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr LRESULT CDRF_DODEFAULT = 0x0;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x4;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
inline constexpr ULONG_PTR TBCD_TICS = 1;
inline constexpr ULONG_PTR TBCD_THUMB = 2;
inline constexpr ULONG_PTR TBCD_CHANNEL = 3;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    QPainter* hdc = nullptr;
    RECT rc;
    ULONG_PTR dwItemSpec = 0;
};

class CSliderCtrl : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(int min, int max, bool redraw = false);
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    void SetPos(int pos);
    int GetPos() const { return pos_; }
    // A tick every freq positions from the minimum; 0: at the ends only.
    void SetTicFreq(int freq);

    RECT GetChannelRect() const;
    RECT GetThumbRect() const;

protected:
    // One custom-draw stage; answers CDRF_ values.
    virtual LRESULT OnCustomDraw(NMCUSTOMDRAW& draw);

    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawDefault(QPainter& dc, ULONG_PTR item, const RECT& rect) const;
    // A client point's position along the bar.
    int PositionAt(POINT point) const;
    // A rectangle of the horizontal bar's geometry turned for a vertical one.
    RECT Turned(const RECT& r) const;
    void MoveTo(int pos, UINT code);

    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    int ticFreq_ = 0;
    bool tracking_ = false;
    bool vertical_ = false;
};
