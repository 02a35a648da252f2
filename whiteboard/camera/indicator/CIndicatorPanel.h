#pragma once
// The activity indicator: a small strip with one icon per background activity that runs
// (camera recording, camera sharing, continuous capture, screen recording, watching a remote
// camera, the two page-sharing roles). A click on an icon stops its activity through the
// host; the strip never stops anything by itself. The application's timer sets the active
// flags and calls UpdateIndicators; the strip hides while nothing runs.

#include "whiteboard/camera/indicator/IndicatorLayout.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <array>
#include <filesystem>

class IndicatorPanelHost;

class CIndicatorPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_DOCCAM_RECORD = 5001,
        IDC_NETWORK_SHARING_IN = 5087,
        IDC_CONTINUE_CAPTURE = 5085,
        IDC_SCREEN_RECORD = 5086,
        IDC_PAGE_SHARING_IN = 6647,
        IDC_PAGE_SHARING_OUT = 6646,
        IDC_NETWORK_SHARING_OUT = 6648,
        IDC_CLOSE = 5089,
        IDC_LABEL = 5088,
    };
    // The activities in the order of their mask bits.
    enum Activity {
        CameraRecording,
        CameraSharing,
        ContinuousCapture,
        ScreenRecording,
        PageSharingIn,
        PageSharingOut,
        RemoteCamera,
        kActivities
    };

    CIndicatorPanel(std::filesystem::path installFolder, IndicatorPanelHost& host);
    ~CIndicatorPanel() override;

    // Creates the hidden strip with its pictures, every icon off the strip.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void SetActive(Activity activity, bool active) { m_bActive[activity] = active ? 1 : 0; }
    void UpdateIndicators();
    // Leaving the page being watched (6646).
    void OnStopNetworkSharing();

    std::array<int, kActivities> m_bActive{};
    unsigned m_nLastMask = 0;
    CHoverPNGButton m_btnDocCamRecord;
    CHoverPNGButton m_btnNetworkSharingIn;
    CHoverPNGButton m_btnContinueCapture;
    CHoverPNGButton m_btnScreenRecord;
    CHoverPNGButton m_btnPageSharingIn;
    CHoverPNGButton m_btnPageSharingOut;
    CHoverPNGButton m_btnNetworkSharingOut;
    CHoverPNGButton m_btnClose;
    CStaticTrans m_label;

protected:
    void DoDataExchange() override;

private:
    // Every button, in the order of the icon table.
    std::array<CHoverPNGButton*, 8> Buttons();
    // The buttons of IndicatorLayout::kPlaced, in its order.
    std::array<CHoverPNGButton*, 5> PlacedButtons();

    std::filesystem::path m_installFolder;
    IndicatorPanelHost& m_host;
};
