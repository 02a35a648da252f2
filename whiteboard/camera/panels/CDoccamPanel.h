#pragma once
// The camera panel: the narrow button bar shown with the live camera (zoom, focus, freeze,
// rotate, the side panels, recording, sharing, another camera picture). It opens the image
// adjustment, snapshot and capture settings panels docked at its side and takes them along
// when it moves, and its refresh decides every 50 ms what is usable (CameraPanelRules).

#include "whiteboard/camera/panels/CameraPanelRules.h"
#include "whiteboard/camera/panels/PanelDocking.h"
#include "whiteboard/camera/panels/WindowMoves.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <array>
#include <filesystem>
#include <memory>

class CameraPanelsHost;
class CDoccamCommonControlPanel;
class CDoccamSnapshotPanel;
class SettingPanelHost;

class CDoccamPanel : public CLxBaseDialog {
public:
    static constexpr int kButtons = 13;

    CDoccamPanel(std::filesystem::path installFolder, CameraPanelsHost& host);
    ~CDoccamPanel() override;

    // The side panels, made by their owner; any may be null. The settings panel is the program's.
    void SetSidePanels(
        CDoccamCommonControlPanel* adjustment, CDoccamSnapshotPanel* snapshot, SettingPanelHost* setting);
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void ApplyLanguage();
    void UpdateFromCamera();

    void OnZoomIn();
    void OnZoomOut();
    void OnZoomReset();
    void OnAutoFocus();
    void OnFreeze();
    void OnRotate();
    void OnImageAdjustment();
    void OnRecord();
    void OnSnapshot();
    void OnSetting();
    void OnLiveVideoSharing();
    void OnAddAnotherDocCam();
    // WM_MOVE: the docked side panels come along.
    void OnMove();
    // After the user dragged the panel: a docked side panel that would leave the screen flips.
    void OnMovedByUser();

    CHoverPNGButton& Button(UINT id);
    std::array<CHoverPNGButton, kButtons> m_buttons;
    QString m_strText;
    int m_nSoftwareRotation = 0;
    int m_nDisplayFlag = 0;

protected:
    void DoDataExchange() override;

private:
    enum class Side { Adjustment, Snapshot, Setting };
    void OpenSidePanel(Side side);
    CLxBaseDialog* SidePanel(Side side);
    DockSide& DockStateOf(Side side);
    void ApplyRefresh(const camerapanel::Refresh& refresh, bool localChosen, bool remoteReceived);
    void Centre(CWnd& panel);

    std::filesystem::path m_installFolder;
    CameraPanelsHost& m_host;
    CDoccamCommonControlPanel* m_pAdjustment = nullptr;
    CDoccamSnapshotPanel* m_pSnapshot = nullptr;
    SettingPanelHost* m_pSetting = nullptr;
    BYTE m_nLastFrozen = 0;
    std::unique_ptr<WindowMoves> m_moves;
    std::unique_ptr<WindowMoves> m_sideMoves[3];
};
