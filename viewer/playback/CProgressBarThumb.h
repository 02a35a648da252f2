#pragma once
// The progress bar's thumb (template 172): a small skinned child of the playback window that
// the user drags along the bar to seek; the clip pauses while it is held.

#include "whiteboard/shell/controls/CLxBaseDialog.h"

namespace viewer {

class CVideoPlayBackDialog;

class CProgressBarThumb : public CLxBaseDialog {
public:
    enum : UINT { IDD = 172 };

    explicit CProgressBarThumb(CVideoPlayBackDialog& dialog);
    ~CProgressBarThumb() override;

    bool CreateThumb(const QString& background);

    int m_bDragging = 0;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    LRESULT OnNcHitTest(POINT point) override;

private:
    CVideoPlayBackDialog& m_dialog;
};

} // namespace viewer
