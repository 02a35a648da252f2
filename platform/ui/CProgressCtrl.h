#pragma once
// A progress bar (window class "msctls_progress32"): a position within a range, drawn in the
// style's progress-bar look.

#include "platform/ui/CWnd.h"

class CProgressCtrl : public CWnd {
public:
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(int min, int max);
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    // Kept within the range; the previous position is returned.
    int SetPos(int pos);
    int GetPos() const { return pos_; }

protected:
    void OnPaint(QPainter& dc) override;

private:
    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
};
