#pragma once
// The screen and page recording panel, the camera recording panel's twin: the whole screen, or
// the current page, into an AVI file whose name carries the date and time. The screen
// recorder's frames come from the frame pump through ScreenRecordSource.

#include "whiteboard/camera/recordcore/CRecordPanelBase.h"

class CAnnoRecPanel : public CBoardRecordPanel {
public:
    enum : UINT {
        IDC_RECORD = 3100,
        IDC_PAUSE = 3101,
        IDC_STOP = 3102,
        IDC_SOUND = 3105,
        IDC_MUTE = 8046,
        IDC_STEP_UP = 3097,
        IDC_STEP_DOWN = 3098,
        IDC_SCREEN_RECORD = 3106,
        IDC_PAGE_RECORD = 3107,
        IDC_SHORTCUT = 3103,
        IDC_EXPAND = 5028,
        IDC_COLLAPSE = 5059,
        IDC_CLOSE = 3095,
    };

    // The panel's own labels, drawn over its background.
    std::vector<ShownText> ShownTexts() const override;
    enum Mode { ScreenMode = 0, PageMode = 1 };

    CAnnoRecPanel(Paths paths, CVideoPanel& recorder, RecPanelHost& host);

    void Open();
    void OnStopRecording() override;
    void OnPanelTimer();
    void ApplyLanguage() override;
    int RecordingMode() const { return m_nMode; }

    CButton m_radScreen, m_radPage;
    CHoverPNGButton m_btnStepUp, m_btnStepDown;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnRecord() override;
    std::vector<CWnd*> Inputs() override;

private:
    void SetMode(int mode);
    void StepSelected(int delta);

    int m_nMode = ScreenMode;
};
