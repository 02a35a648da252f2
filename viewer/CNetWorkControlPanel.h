#pragma once
// The sharing sub-panel (resource 149): starts and stops sharing this viewer's camera, lets a
// sharing viewer allow or refuse remote control, sets the quality of the shared pictures and
// holds the video sources, the local camera and the other viewers' shared cameras, of which
// the user picks one. The sharing itself is the sharing panel's (CNetWorkPanel), which this
// drives; the sources and the status line follow that panel's on every refresh.

#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/lists/CHListBox.h"

#include <filesystem>

class CNetWorkPanel;

namespace viewer {

class NetworkControlHost {
public:
    virtual ~NetworkControlHost() = default;
    // The sharing panel; null before it is made.
    virtual CNetWorkPanel* SharingPanel() = 0;
    // Another source was chosen: a running continuous still series stops.
    virtual void StopStillSeries() = 0;
};

class CNetWorkControlPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDD = 149,
        IDC_LABEL_SOURCE = 15,
        IDC_SOURCES = 16,
        IDC_LABEL_NAME = 17,
        IDC_LABEL_REMOTE = 20,
        IDC_STATUS = 21,
        IDC_QUALITY = 22,
        IDC_LABEL_QUALITY = 28,
        IDC_START = 140,
        IDC_REMOTE_ENABLE = 1071,
        IDC_REMOTE_DISABLE = 1072,
        IDC_SERVER_NAME = 1082,
    };
    static constexpr int kWidth = 450;
    static constexpr int kHeight = 112;

    CNetWorkControlPanel(std::filesystem::path skinFolder, NetworkControlHost& host);
    ~CNetWorkControlPanel() override;

    // A hidden child of the panel that hosts it, at (28, 91).
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void ApplyLanguage();

    void OnStartSharing();
    void OnRemoteEnable();
    void OnRemoteDisable();
    void OnQualityChange();
    void OnSourceChange();

    // The refresh timer: the sources, the chosen one and the status line as the sharing panel
    // has them.
    void FollowSharingPanel();
    // No camera to share (start-up without one, the camera pulled out): back to not sharing,
    // with the start button, the quality box, both remote-control buttons and the name field
    // disabled.
    void NoCameraToShare();
    // A camera came: sharing may start.
    void CameraToShare();

    CHoverPNGButton m_btnStart, m_btnEnable, m_btnDisable;
    CHListBox m_sources;
    CEdit m_serverName;
    CComboBox m_quality;
    CStatic m_status;
    // 1 while this viewer does not share its camera.
    int m_bNotSharing = 1;

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT point) override;

private:
    void ShowStartPictures(bool sharing);
    void SetRemoteButtons(bool allowEnabled, bool refuseEnabled);

    std::filesystem::path m_skinFolder;
    NetworkControlHost& m_host;
};

} // namespace viewer
