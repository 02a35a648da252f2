#pragma once
// Until the control panel comes to host them: its Network and Setting buttons (their pictures
// and tooltips), with the sharing sub-panel beside them, under the camera button panel.
// Network shows or hides the sub-panel; Setting runs the "Advanced settings" dialog.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <filesystem>
#include <functional>

namespace viewer {

class CNetWorkControlPanel;

class InterimControls : public CLxBaseDialog {
public:
    enum : UINT { IDC_NETWORK = 1007, IDC_SETTING = 1008 };
    static constexpr int kButtonsWidth = 66;

    InterimControls(
        std::filesystem::path skinFolder, CNetWorkControlPanel& network, std::function<void()> openSettings);

    // Made with the sub-panel inside, shown below the window under.
    bool CreatePanel(CWnd* owner, const RECT& under);
    BOOL OnInitDialog() override;
    void ApplyLanguage();
    void OnNetwork();

    CHoverPNGButton m_btnNetwork, m_btnSetting;

protected:
    void DoDataExchange() override;

private:
    std::filesystem::path m_skinFolder;
    CNetWorkControlPanel& m_network;
    std::function<void()> m_openSettings;
};

} // namespace viewer
