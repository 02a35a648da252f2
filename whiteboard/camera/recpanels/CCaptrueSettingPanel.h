#pragma once
// The capture folder and file-name prefix of the capture panel's "Save to Folder", beside the
// capture panel and snapping to its edges.

#include "platform/ui/CEdit.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/camera/recordcore/CaptureGeometry.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <filesystem>

class RecPanelHost;

class CCaptrueSettingPanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_FOLDER = 407,
        IDC_PREFIX = 421,
        IDC_BROWSE = 1025,
        IDC_CLOSE = 5090,
        IDC_LABEL_CAPTURE = 5111,
        IDC_LABEL_FOLDER = 1030,
        IDC_LABEL_NAME = 1031,
    };

    CCaptrueSettingPanel(std::filesystem::path installFolder, std::filesystem::path settingsFolder,
        std::filesystem::path documentsFolder, RecPanelHost& host);

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void LoadSettings();
    // The prefix holds none of the forbidden characters: folder and prefix are taken over.
    bool Validate();
    // The panel was moved: it snaps to the capture panel when dropped near it.
    void OnMoved(const CWnd* capturePanel);

    QString m_strFolder;
    QString m_strPrefix;
    QString m_strEditedFolder, m_strEditedPrefix; // of the last validation
    int m_nDockSide = capturegeometry::NotDocked;
    CEdit m_editFolder, m_editPrefix;
    CHoverPNGButton m_btnBrowse, m_btnClose;
    CStatic m_labelCapture, m_labelFolder, m_labelName;
    // Which panel it docks to; set by the capture panel.
    const CWnd* m_pCapturePanel = nullptr;

protected:
    void DoDataExchange() override;

private:
    void OnBrowse();
    void OnClosePanel();
    std::filesystem::path SettingsFile() const;

    std::filesystem::path m_installFolder, m_settingsFolder, m_documentsFolder;
    RecPanelHost& m_host;
};
