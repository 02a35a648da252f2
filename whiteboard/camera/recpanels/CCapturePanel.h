#pragma once
// The capture panel: a picture of the screen, of the current page or of a dragged region onto
// the page (a new one when asked), and with "Save to Folder" also a JPEG file in the capture
// folder of the settings panel.

#include "platform/base/CriticalSection.h"
#include "platform/ui/CButton.h"
#include "whiteboard/camera/recordcore/CCaptureDialog.h"
#include "whiteboard/camera/recordcore/CCaptureSelectionDialog.h"
#include "whiteboard/camera/recpanels/CCaptrueSettingPanel.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <filesystem>
#include <optional>

class QImage;
class RecPanelHost;

class CCapturePanel : public CLxBaseDialog {
public:
    enum : UINT {
        IDC_SCREEN = 3072,
        IDC_PAGE = 3071,
        IDC_REGION = 3070,
        IDC_SETTINGS = 5110,
        IDC_CLOSE = 5005,
        IDC_NEW_PAGE = 3073,
        IDC_SAVE_TO_FOLDER = 5109,
    };

    CCapturePanel(std::filesystem::path installFolder, std::filesystem::path settingsFolder,
        std::filesystem::path documentsFolder, RecPanelHost& host, CriticalSection& documentLock);
    ~CCapturePanel() override;

    // Creates the panel hidden, with its settings panel and region windows.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void ApplyLanguage();
    // The picture into the capture folder; the path written, nothing when it was not.
    std::optional<std::filesystem::path> SaveCapturedImage(const QImage& picture);
    // The region capture's window (3070, and the "capture1" start).
    void StartRegionCapture();
    void OpenSettings();
    bool SaveToFolder() const;

    CHoverPNGButton m_btnScreen, m_btnPage, m_btnRegion, m_btnSettings, m_btnClose;
    CButton m_chkNewPage, m_chkSaveToFolder;
    CCaptrueSettingPanel m_settings;
    CCaptureSelectionDialog m_selection;
    CCaptureDialog m_capture{m_selection};

protected:
    void DoDataExchange() override;

private:
    void OnRegionSelected(const RECT& region);
    bool NewPage() const { return m_chkNewPage.GetCheck() == BST_CHECKED; }

    std::filesystem::path m_installFolder;
    RecPanelHost& m_host;
    CriticalSection& m_csDocument;
};
