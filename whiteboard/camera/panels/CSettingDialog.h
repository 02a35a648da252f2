#pragma once
// The capture and record settings panel: the camera recording's frame size, the continuous
// capture's total time and interval, the camera folder and the pictures' file-name prefix.
// Its values are CaptureSettingsModel's; OK stores them, closing any other way drops them.

#include "platform/ui/CEdit.h"
#include "whiteboard/camera/panels/CaptureSettingsModel.h"
#include "whiteboard/camera/panels/PanelDocking.h"
#include "whiteboard/camera/panels/SettingPanelHost.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/scroll/CMySliderControl.h"
#include "whiteboard/shell/controls/text/CButtonTrans.h"
#include "whiteboard/shell/controls/text/CStaticTrans.h"

#include <filesystem>
#include <functional>

class CameraPanelsHost;

class CSettingDialog : public CLxBaseDialog, public SettingPanelHost {
public:
    enum : UINT {
        IDC_XGA = 1022,
        IDC_SVGA = 1023,
        IDC_VGA = 1024,
        IDC_BROWSE = 1025,
        IDC_CLOSE = 5090,
        IDC_TOTAL_TIME = 469,
        IDC_INTERVAL = 483,
        IDC_TOTAL_LABEL = 1034,
        IDC_INTERVAL_LABEL = 1035,
        IDC_DISK_WARNING = 1033,
        IDC_PREFIX = 407,
        IDC_FOLDER = 421,
    };

    // Where a program's panel differs: its texts' section, where its folder is kept (the user's
    // SystemSetting.ini [Capture] unless read and write are given) and its first prefix.
    struct Options {
        const char16_t* section = u"CSettingDialog";
        std::function<std::filesystem::path()> readFolder;
        std::function<void(const std::filesystem::path&)> writeFolder;
        QString prefix;
    };

    CSettingDialog(std::filesystem::path installFolder, CameraPanelsHost& host);
    CSettingDialog(std::filesystem::path installFolder, CameraPanelsHost& host, Options options);
    ~CSettingDialog() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void LoadSettings() override;
    void ApplyLanguage();
    void OnOK() override;
    void OnCancel() override;
    void OnHScroll(UINT sliderId);
    void OnBrowse();
    void OnResolution(int choice);
    void OnMoved(const CWnd* cameraPanel);

    CLxBaseDialog& SettingPanel() override { return *this; }
    DockSide& SettingDockState() override { return m_nDockState; }
    void CloseKeepingSettings() override { OnOK(); }
    void SettingPanelMoved(const CWnd* cameraPanel) override { OnMoved(cameraPanel); }

    const capturesettings::Values& Stored() const { return m_model.Stored(); }
    const std::filesystem::path& Folder() const { return m_folder; }

    CButtonTrans m_radio[3];
    CMySliderControl m_totalTime;
    CMySliderControl m_interval;
    CStaticTrans m_totalLabel;
    CStaticTrans m_intervalLabel;
    CStaticTrans m_diskWarning;
    CEdit m_prefix;
    CEdit m_folderEdit;
    CHoverPNGButton m_btnBrowse;
    CHoverPNGButton m_btnClose;
    DockSide m_nDockState = DockSide::Floating;

protected:
    void DoDataExchange() override;

private:
    void ShowChoice(CStaticTrans& label, const capturesettings::Choice& choice);
    void ShowResolution(int choice);
    void NarrowInterval();
    void CheckDiskSpace();
    void ApplyRecorderFlags(int choice);

    std::filesystem::path m_installFolder;
    CameraPanelsHost& m_host;
    Options m_options;
    capturesettings::Model m_model;
    std::filesystem::path m_folder;
};
