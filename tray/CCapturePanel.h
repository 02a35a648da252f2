#pragma once
// The tray launcher's screen capture panel: the whole screen or a dragged region saved as a
// JPEG file named by date and time in the capture folder, and handed to the whiteboard
// ("capture3 <file>") when "Save to boardapp" is ticked. Created hidden at start-up, shown by
// the tray's "Capture".

#include "platform/ui/CButton.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/TextFit.h"
#include "tray/CCaptureDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class RecordFolderChooser;

namespace tray {

class CCapturePanel : public CLxBaseDialog, public ShowsTexts {
public:
    enum : UINT {
        IDD = 134,
        IDC_SCREEN = 1000,
        IDC_PAGE = 1005,
        IDC_REGION = 1001,
        IDC_CLOSE = 1002,
        IDC_TO_WHITEBOARD = 1003,
        IDC_EXPAND = 5028,
        IDC_COLLAPSE = 5059,
        IDC_BROWSE = 5068,
        IDC_FOLDER = 421,
        IDC_PREFIX = 1004,
        IDC_SAVE_IN = 1030,
        IDC_FILE_NAME = 1031,
    };
    static constexpr DWORD kLanguageChanged = 475;
    // The waits between hiding the windows and copying the screen.
    static constexpr int kScreenWaitMs = 100;
    static constexpr int kRegionWaitMs = 50;

    struct Links {
        std::filesystem::path installFolder;
        std::filesystem::path documentsFolder;
        RecordFolderChooser& folders;
        // "capture3 <file>" to the whiteboard, or the whiteboard started with it.
        std::function<void(const QString& file)> handOver;
    };

    explicit CCapturePanel(Links links);
    ~CCapturePanel() override;

    bool CreatePanel();
    // The tray's "Capture": shown, expanded the first time.
    void Open();
    void CaptureFullScreen();
    void StartRegionCapture();
    void OnExpand();
    void OnCollapse();
    void OnClose();
    void OnBrowse();

    // The picture saved as JPEG under a new name and handed over as the box says; the file,
    // or nothing after a refusal (too little space, a name too long, a failed save), which a
    // message has told.
    std::optional<std::filesystem::path> SaveAndHandOver(const QImage& picture);
    // The last capture's file.
    const std::filesystem::path& LastFile() const { return m_strFileName; }

    std::vector<ShownText> ShownTexts() const override;

    CHoverPNGButton m_btnScreen, m_btnPage, m_btnRegion, m_btnClose, m_btnExpand, m_btnCollapse, m_btnBrowse;
    CButton m_chkToWhiteboard;
    CEdit m_editFolder, m_editPrefix;
    CCaptureSelectionDialog m_selection;
    CCaptureDialog m_capture{m_selection};
    bool m_bExpanded = false;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnPaint(QPainter& dc) override;

private:
    void ApplyLanguage();
    QString Picture(const char* name) const;
    std::filesystem::path SettingsFile() const;
    void LoadFolder();
    void CaptureRegion(const RECT& region);

    Links m_links;
    bool m_bOpenedOnce = false;
    std::filesystem::path m_strFileName;
    QImage m_logo;
};

} // namespace tray
