#pragma once
// The image adjustment side panel of the camera panel: brightness, contrast, white balance,
// manual focus, exposure, colour effect, auto image, image enhancement, wide angle and the
// three preview modes. A press acts on the local camera, or goes as a one-byte DocCamCmd to
// the camera another computer shares; the decisions are AdjustmentRules'. The camera panel
// drives its enabling and looks every tick.

#include "whiteboard/camera/panels/AdjustmentRules.h"
#include "whiteboard/camera/panels/PanelDocking.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"
#include "whiteboard/shell/controls/text/CEditTrans.h"

#include <array>
#include <filesystem>
#include <functional>

class CameraPanelsHost;

class CDoccamCommonControlPanel : public CLxBaseDialog {
public:
    static constexpr int kButtons = 25;
    static constexpr int kLabels = 7;

    CDoccamCommonControlPanel(std::filesystem::path installFolder, CameraPanelsHost& host);
    ~CDoccamCommonControlPanel() override;

    bool CreatePanel(CWnd* parent);

    void EnableControls(bool enable);
    // The toggle looks and the two level bars from the camera; cameraPanelFreeze is the
    // camera panel's Freeze button, whose look follows the camera too.
    void ReflectCameraState(CHoverPNGButton* cameraPanelFreeze);
    void ApplyLanguage();
    // The docking test against the camera panel, after the user moved this panel.
    void OnMoved(const CWnd* cameraPanel);

    CHoverPNGButton& Button(UINT id);
    std::array<CHoverPNGButton, kButtons> m_buttons;
    std::array<CEditTrans, kLabels> m_labels;
    CMySliderControl m_brightnessBar;
    CMySliderControl m_contrastBar;
    QString m_strText;
    DockSide m_nDockState = DockSide::Floating;
    // A wide-angle warning is open.
    bool m_bWarningShown = false;
    // The snapshot panel, which freezing hides.
    CWnd* m_pSnapshotPanel = nullptr;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;

private:
    void OnButton(UINT id);
    // Sends code to the remote camera when the routing rule says so.
    bool SendRemote(BYTE code);
    void OnWideAngle();
    void SetLook(UINT id, bool selected);
    void ReflectFrozen(bool frozen, CHoverPNGButton* freeze, bool local);

    std::filesystem::path m_installFolder;
    CameraPanelsHost& m_host;
};
