/*
 * Lets the user choose the folder and the file-name prefix for saved pictures. The folder is
 * loaded from an INI file, with a path under the documents folder as the fallback, and is written
 * back when the user browses to another one. Text typed into the two edits reaches m_strFolder and
 * m_strPrefix only through Validate, which must succeed before the panel closes. While the panel
 * is dragged, OnMoved keeps its docking to the capture panel up to date.
 */
#include "whiteboard/camera/recpanels/CCaptrueSettingPanel.h"

#include "platform/settings/Profile.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"

namespace {

constexpr int kPrefixLimit = 20;

DialogTemplate SettingTemplate()
{
    using P = CCaptrueSettingPanel;
    DialogTemplate t;
    t.rect = RECT{0, 0, 200, 160};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The controls carry no captions here, because LoadSettings fills in the translated texts.
    t.controls = {
        {P::IDC_LABEL_CAPTURE, ControlKind::Static, RECT{10, 4, 150, 20}, {}, {}, {}, 0},
        {P::IDC_LABEL_FOLDER, ControlKind::Static, RECT{10, 30, 190, 46}, {}, {}, {}, 0},
        {P::IDC_FOLDER, ControlKind::Edit, RECT{10, 48, 160, 66}, {}, {}, {}, 0},
        {P::IDC_BROWSE, ControlKind::OwnerDrawButton, RECT{164, 48, 190, 66}, {}, {}, {}, 0},
        {P::IDC_LABEL_NAME, ControlKind::Static, RECT{10, 80, 190, 96}, {}, {}, {}, 0},
        {P::IDC_PREFIX, ControlKind::Edit, RECT{10, 98, 190, 116}, {}, {}, {}, 0},
        {P::IDC_CLOSE, ControlKind::OwnerDrawButton, RECT{180, 0, 196, 16}, {}, {}, {}, 0},
    };
    return t;
}

} // namespace

CCaptrueSettingPanel::CCaptrueSettingPanel(std::filesystem::path installFolder,
    std::filesystem::path settingsFolder, std::filesystem::path documentsFolder, RecPanelHost& host)
    : CLxBaseDialog(SettingTemplate())
    , m_installFolder(std::move(installFolder))
    , m_settingsFolder(std::move(settingsFolder))
    , m_documentsFolder(std::move(documentsFolder))
    , m_host(host)
{
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClosePanel(); });
}

bool CCaptrueSettingPanel::CreatePanel(CWnd* parent)
{
    return Create(parent);
}

void CCaptrueSettingPanel::DoDataExchange()
{
    DDX_Control(IDC_FOLDER, m_editFolder);
    DDX_Control(IDC_PREFIX, m_editPrefix);
    DDX_Control(IDC_BROWSE, m_btnBrowse);
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_LABEL_CAPTURE, m_labelCapture);
    DDX_Control(IDC_LABEL_FOLDER, m_labelFolder);
    DDX_Control(IDC_LABEL_NAME, m_labelName);
}

BOOL CCaptrueSettingPanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const QString pictures
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    SetBackgroundImage(pictures + QStringLiteral("CapturePanel\\CaptureSettingPanel-Background.png"));
    m_btnBrowse.LoadPNG(pictures + QStringLiteral("SettingPanel\\Icon_OpenFile.png"), 'o');
    m_btnClose.LoadPNG(pictures + QStringLiteral("Common\\Close-Normal.png"), 'o');
    m_btnClose.LoadPNG(pictures + QStringLiteral("Common\\Close-Select.png"), 'q');
    // Filling m_strFolder already at creation gives SaveCapturedImage a folder even if the user
    // never opens this panel.
    LoadSettings();
    // The member is read when the callback runs. CCapturePanel::CreatePanel sets it only after
    // this window's CreatePanel has returned, so a pointer copied here would be too early.
    m_pfnAfterHitTest = [this] { OnMoved(m_pCapturePanel); };
    return TRUE;
}

std::filesystem::path CCaptrueSettingPanel::SettingsFile() const
{
    return m_settingsFolder / "SystemSetting.ini";
}

// Runs at creation and again whenever OpenSettings shows the hidden panel. The prefix edit is
// refilled from m_strPrefix, while the folder is read anew from the INI file.
void CCaptrueSettingPanel::LoadSettings()
{
    const char16_t* s = u"CSettingDialog";
    m_btnBrowse.SetTooltip(LocalText(s, u"SelectDirectory", u"Select Directory"));
    m_btnClose.SetTooltip(LocalText(s, u"Close", u"Close"));
    m_labelCapture.SetWindowText(LocalText(s, u"labelCapture", u"Capture"));
    m_labelFolder.SetWindowText(LocalText(s, u"labelSaveDirectory", u"Save Directory"));
    m_btnBrowse.SetWindowText(LocalText(s, u"labelBrowse", u"Browse"));
    m_labelName.SetWindowText(LocalText(s, u"labelFileName", u"File Name"));
    m_editPrefix.SetLimitText(kPrefixLimit);
    m_editPrefix.SetWindowText(m_strPrefix);

    const std::filesystem::path file = SettingsFile();
    // The error_code overloads keep file trouble from throwing. Errors are not examined: folder
    // then simply stays empty and the documents path takes over.
    std::error_code error;
    QString folder;
    if (std::filesystem::exists(file, error)) {
        // Room for 512 characters and the terminating null, which the size passed below counts
        // too.
        char16_t buffer[513] = {};
        GetPrivateProfileStringW(u"Capture", u"Default path", u"", buffer, 513, file.u16string().c_str());
        folder = QString::fromUtf16(buffer);
    } else {
        // The first use copies the installed defaults. skip_existing leaves a file that is already
        // there untouched, and folder stays empty on this path, so the documents path is used for
        // now.
        std::filesystem::create_directories(m_settingsFolder, error);
        std::filesystem::copy_file(
            m_installFolder / "SystemSetting.ini", file, std::filesystem::copy_options::skip_existing, error);
    }
    if (folder.isEmpty())
        folder = QString::fromStdU16String(
            (m_documentsFolder / "boardapp" / "My Library" / "Pictures").u16string());
    m_strFolder = folder;
    m_editFolder.SetWindowText(folder);
    // Equal start and end select nothing and put the caret after the last character, so the end of
    // a long path is in view.
    m_editFolder.SetSel(int(folder.size()), int(folder.size()));
}

void CCaptrueSettingPanel::OnBrowse()
{
    // An empty answer means that nothing was chosen, and then the edit, the member and the INI
    // file all keep the old folder.
    const QString folder = m_host.ChooseFolder(this, m_strFolder);
    if (folder.isEmpty())
        return;
    m_strFolder = folder;
    m_editFolder.SetWindowText(folder);
    m_editFolder.SetSel(int(folder.size()), int(folder.size()));
    WritePrivateProfileStringW(
        u"Capture", u"Default path", folder.toStdU16String().c_str(), SettingsFile().u16string().c_str());
}

// Reads both edits first, then tests the prefix. On refusal m_strFolder and m_strPrefix keep their
// last accepted values: with "class" accepted, typing "a:b" brings up the box and leaves "class"
// in force.
bool CCaptrueSettingPanel::Validate()
{
    m_strEditedPrefix = m_editPrefix.GetWindowText();
    m_strEditedFolder = m_editFolder.GetWindowText();
    if (recordfile::HasForbiddenCharacter(m_strEditedPrefix)) {
        AfxMessageBox(LocalText(u"Quor+_Warning", u"Incorrectfilename", u"The name  ") + m_strEditedPrefix
            + LocalText(u"Quor+_Warning", u"Incorrectfilename1",
                u"  cannot be used. Try using another name, with fewer characters or no punctuation marks."));
        return false;
    }
    m_strFolder = m_strEditedFolder;
    m_strPrefix = m_strEditedPrefix;
    return true;
}

void CCaptrueSettingPanel::OnClosePanel()
{
    // A refused prefix keeps the window open for correction. Closing only hides it, so it can be
    // shown again without being created anew.
    if (Validate())
        ShowWindow(SW_HIDE);
}

void CCaptrueSettingPanel::OnMoved(const CWnd* capturePanel)
{
    if (!capturePanel || !capturePanel->IsWindowVisible()) {
        m_nDockSide = capturegeometry::NotDocked;
        return;
    }
    // Only the horizontal position is corrected. With the capture panel's right edge at 560,
    // settings dropped at left 574 move to 560 and keep their top.
    const RECT capture = capturePanel->GetWindowRect();
    const RECT settings = GetWindowRect();
    const capturegeometry::Docking dock = capturegeometry::Snap(capture, settings);
    m_nDockSide = dock.side;
    if (dock.side != capturegeometry::NotDocked && dock.x != settings.left)
        SetWindowPos(nullptr, dock.x, settings.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
