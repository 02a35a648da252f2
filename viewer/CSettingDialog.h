#pragma once
// The "Advanced settings" dialog (resource 160, modal): the capture mode, the recording
// resolution, the continuous series' time and interval with its shot count, the save folder and
// the file-name prefix of stills. It works on a copy of the application's choices; OK stores
// the copy, Cancel leaves them as they were when it opened. The capture-mode radios act at once
// (the frame path takes the next still in that mode), and Cancel puts the mode back.

#include "platform/base/WinTypes.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"
#include "viewer/CaptureChoices.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"

#include <string>

class CWnd;

namespace viewer {

// What the settings windows read and change of the rest of the viewer.
class CaptureSettingsHost {
public:
    virtual ~CaptureSettingsHost() = default;
    // The application's choices, as the frame path uses them.
    virtual const CaptureChoices& Choices() = 0;
    // The capture mode changed (a radio, or Cancel putting it back).
    virtual void SetCaptureMode(int mode) = 0;
    // OK: the choices into the application and its frame path, and kept for the next start.
    virtual void StoreChoices(const CaptureChoices& choices) = 0;
    // The recorder's frame-size flags for a resolution.
    virtual void ApplyRecordingResolution(int resolution) = 0;
    // The recorder has an AVI file or a WMV writer open.
    virtual bool RecordingOpen() = 0;
    // The camera picture is 16:9.
    virtual bool WidePicture() = 0;
    virtual bool LocalCameraRunning() = 0;
    virtual bool RemoteCameraShown() = 0;
    // The local camera's model features.
    virtual DWORD ModelFeatures() = 0;
    // A continuous still series is running.
    virtual bool SeriesRunning() = 0;
    // The folder chooser with its write test; false when nothing was chosen.
    virtual bool ChooseFolder(CWnd* owner, std::u16string& folder) = 0;
};

class CSettingDialog : public CDialog {
public:
    enum : UINT {
        IDD = 160,
        IDC_XGA = 54,
        IDC_SVGA = 55,
        IDC_VGA = 56,
        IDC_TIME_CAPTION = 57,
        IDC_INTERVAL_CAPTION = 58,
        IDC_TIME = 59,
        IDC_BROWSE = 60,
        IDC_FOLDER = 62,
        IDC_INTERVAL = 63,
        IDC_TIME_LABEL = 64,
        IDC_INTERVAL_LABEL = 65,
        IDC_PREFIX_CAPTION = 66,
        IDC_FOLDER_CAPTION = 69,
        IDC_PREFIX = 18,
        IDC_SINGLE = 1079,
        IDC_CONTINUOUS = 1080,
        IDC_RESOLUTION_GROUP = 1091,
        IDC_CAPTURE_GROUP = 1092,
        IDC_HIGH_QUALITY = 1093,
    };
    // The feature bit of a camera that takes high-quality stills.
    static constexpr DWORD kHighQualityFeature = 0x100000;

    explicit CSettingDialog(CaptureSettingsHost& host);
    ~CSettingDialog() override;

    BOOL OnInitDialog() override;
    void InitControls();
    void OnResolution(int resolution);
    void OnHScroll(UINT sliderId);
    void OnBrowse();
    void OnSingleCapture();
    void OnHighQualityCapture();
    void OnContinuousCapture();
    void OnCancelButton();
    void OnOK() override;
    void OnCancel() override { OnCancelButton(); }
    void CommitSettings();
    void EnableSeriesControls(bool enable);
    void DisableCaptureControls();

    // The working values.
    const CaptureChoices& Working() const { return m_working; }

    CButton m_btnBrowse;
    CButton m_radio[3];
    CStatic m_prefixCaption, m_timeCaption;
    CMySliderControl m_time, m_interval;
    CStatic m_timeLabel, m_intervalLabel;
    CStatic m_intervalCaption, m_folderCaption;
    CButton m_single, m_highQuality, m_continuous;
    CEdit m_folder, m_prefix;

protected:
    void DoDataExchange() override;

private:
    void ShowFolder();
    void ShowResolution(int resolution);
    void NarrowInterval();
    void CheckMode(CButton* checked);

    CaptureSettingsHost& m_host;
    CaptureChoices m_working;
    // What Cancel puts back.
    int m_nOpeningMode = kSingleCapture;
};

} // namespace viewer
