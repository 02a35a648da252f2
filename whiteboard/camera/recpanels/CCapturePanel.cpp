/*
 * Offers screen, page and region captures and writes captured pictures as JPEG files. Screen and
 * page requests go directly to the host, while a region request first shows m_capture, which
 * reports the dragged rectangle back to OnRegionSelected. The class owns its settings panel and
 * reads folder and prefix from it at the moment of saving. CreatePanel must succeed before the
 * windows are used, since it creates all of them and links the settings panel to this one.
 */
#include "whiteboard/camera/recpanels/CCapturePanel.h"

#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/recordcore/RecPanelHost.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"

#include <QImage>

namespace {

DialogTemplate CaptureTemplate()
{
    using P = CCapturePanel;
    DialogTemplate t;
    t.rect = RECT{0, 0, 60, 300};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The 1 x 1 rectangles are placeholders; OnInitDialog moves each button to its place once the
    // pictures are loaded.
    for (UINT id : {P::IDC_SCREEN, P::IDC_PAGE, P::IDC_REGION, P::IDC_SETTINGS, P::IDC_CLOSE})
        t.controls.push_back({id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}, {}, {}, {}, 0});
    t.controls.push_back(
        {P::IDC_NEW_PAGE, ControlKind::Button, RECT{4, 160, 58, 178}, {}, {}, {}, BS_AUTOCHECKBOX});
    t.controls.push_back(
        {P::IDC_SAVE_TO_FOLDER, ControlKind::Button, RECT{4, 180, 58, 198}, {}, {}, {}, BS_AUTOCHECKBOX});
    return t;
}

} // namespace

// m_settings is declared, and so initialised, before m_installFolder. It therefore gets a copy of
// installFolder, and only the later member moves from it; moving it into m_settings would leave
// m_installFolder without the path.
CCapturePanel::CCapturePanel(std::filesystem::path installFolder, std::filesystem::path settingsFolder,
    std::filesystem::path documentsFolder, RecPanelHost& host, CriticalSection& documentLock)
    : CLxBaseDialog(CaptureTemplate())
    , m_settings(installFolder, std::move(settingsFolder), std::move(documentsFolder), host)
    , m_installFolder(std::move(installFolder))
    , m_host(host)
    , m_csDocument(documentLock)
{
    // The wrapper asks the host for its state at each click, not once at construction. It holds
    // work by value because the handler outlives this constructor.
    const auto whenRunnable = [this](auto work) {
        return [this, work] {
            if (recordrules::CaptureCanRun(m_host.Now()))
                work();
        };
    };
    AddCommandHandler(IDC_SCREEN, whenRunnable([this] { m_host.InsertScreenImage(NewPage()); }));
    AddCommandHandler(IDC_PAGE, whenRunnable([this] { m_host.InsertPageImage(NewPage()); }));
    // Starting a region needs only the main window. Whether there is a view to receive the picture
    // is checked in OnRegionSelected, when the drag is over.
    AddCommandHandler(IDC_REGION, [this] {
        if (m_host.Now().mainWindow)
            StartRegionCapture();
    });
    AddCommandHandler(IDC_SETTINGS, [this] { OpenSettings(); });
    AddCommandHandler(IDC_CLOSE, [this] { ShowWindow(SW_HIDE); });
    m_capture.m_pfnSelected = [this](const RECT& region) { OnRegionSelected(region); };
}

CCapturePanel::~CCapturePanel() = default;

// Stops at the first window that cannot be created and returns false. The link to this panel is
// set once both panels exist, because the settings panel docks against it.
bool CCapturePanel::CreatePanel(CWnd* parent)
{
    if (!Create(parent) || !m_settings.CreatePanel(parent))
        return false;
    m_settings.m_pCapturePanel = this;
    return m_capture.CreateWindowOnce();
}

void CCapturePanel::DoDataExchange()
{
    DDX_Control(IDC_SCREEN, m_btnScreen);
    DDX_Control(IDC_PAGE, m_btnPage);
    DDX_Control(IDC_REGION, m_btnRegion);
    DDX_Control(IDC_SETTINGS, m_btnSettings);
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_NEW_PAGE, m_chkNewPage);
    DDX_Control(IDC_SAVE_TO_FOLDER, m_chkSaveToFolder);
}

BOOL CCapturePanel::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    const QString pictures
        = QString::fromStdU16String(m_installFolder.u16string()) + QStringLiteral("\\ToolBarDialogImage\\");
    SetBackgroundImage(pictures + QStringLiteral("CapturePanel\\Capture-PC-PartII-Background.png"));
    struct Place {
        CHoverPNGButton* button;
        const char* stem;
        int y;
    } places[] = {{&m_btnScreen, "ScreenCapture", 26}, {&m_btnPage, "WorkspaceCapture", 71},
        {&m_btnRegion, "BoxCapture", 116}, {&m_btnSettings, "Setting", 206}};
    // Each stem names a pair of pictures: "Setting" loads Setting-Normal.png and
    // Setting-Select.png. The buttons share x 21 and differ only in y.
    for (const Place& p : places) {
        const QString stem = pictures + QStringLiteral("CapturePanel\\") + QString::fromLatin1(p.stem);
        p.button->LoadPNG(stem + QStringLiteral("-Normal.png"), 'o');
        p.button->LoadPNG(stem + QStringLiteral("-Select.png"), 'q');
        p.button->MoveTo(21, p.y);
    }
    m_btnClose.LoadPNG(pictures + QStringLiteral("Common\\Close-Normal.png"), 'o');
    m_btnClose.LoadPNG(pictures + QStringLiteral("Common\\Close-Select.png"), 'q');
    m_btnClose.MoveTo(40, 0);
    ApplyLanguage();
    return TRUE;
}

void CCapturePanel::ApplyLanguage()
{
    const char16_t* s = u"CCapturePanel";
    m_btnScreen.SetTooltip(LocalText(s, u"ScreenCapture", u"Screen Capture"));
    m_btnPage.SetTooltip(LocalText(s, u"PageCapture", u"Page Capture"));
    m_btnRegion.SetTooltip(LocalText(s, u"RegionCapture", u"Region Capture"));
    m_btnSettings.SetTooltip(LocalText(s, u"CaptureSetting", u"Setting"));
    m_btnClose.SetTooltip(LocalText(s, u"Close", u"Close"));
    m_chkNewPage.SetWindowText(LocalText(s, u"Savetoanewpage", u"Save to a new page"));
    // This caption comes from another section of the language table than the rest, so a change to
    // that entry shows here as well.
    m_chkSaveToFolder.SetWindowText(LocalText(u"CDoccamSnapshotPanel", u"SavetoFolder", u"Save to Folder"));
}

bool CCapturePanel::SaveToFolder() const
{
    return m_chkSaveToFolder.GetCheck() == BST_CHECKED;
}

void CCapturePanel::StartRegionCapture()
{
    m_capture.ShowForCapture();
}

// The state is asked anew, as the view may have gone since the drag began. EndCaptureStart is
// called in either case, after the insertion, so the host learns that the capture is over even
// when nothing was inserted.
void CCapturePanel::OnRegionSelected(const RECT& region)
{
    if (m_host.Now().currentView)
        m_host.InsertRegionImage(NewPage(), region);
    m_host.EndCaptureStart();
}

void CCapturePanel::OpenSettings()
{
    // An open panel is only raised. Going on would run LoadSettings and overwrite what the user
    // has typed but not yet confirmed.
    if (m_settings.IsWindowVisible()) {
        m_settings.BringWindowToTop();
        return;
    }
    const RECT capture = GetWindowRect();
    const RECT settings = m_settings.GetWindowRect();
    // For a settings panel 200 wide and a capture panel at left 500 this gives x 300, on the left.
    // At left 100 there is no room there, so it opens at the capture panel's right edge.
    const capturegeometry::Docking dock
        = capturegeometry::OpenBeside(capture, settings.right - settings.left);
    m_settings.m_nDockSide = dock.side;
    m_settings.SetWindowPos(nullptr, dock.x, capture.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_settings.LoadSettings();
    m_settings.ShowWindow(SW_SHOW);
}

// Returns the path only if the file was written; a path beyond the limits, a full disk and a
// failed write all give nullopt.
std::optional<std::filesystem::path> CCapturePanel::SaveCapturedImage(const QImage& picture)
{
    const std::filesystem::path folder = m_settings.m_strFolder.toStdU16String();
    std::error_code error;
    // The error is not looked at, because without the folder the picture cannot be written and the
    // result is nullopt anyway.
    std::filesystem::create_directories(folder, error);
    // The name is the prefix, a time stamp and the extension, so the prefix "class" gives a name
    // that starts with "class" followed by the year.
    const auto path = recordfile::JoinWithinLimits(
        folder, m_settings.m_strPrefix + recordfile::TimeStamp() + QStringLiteral(".jpg"));
    if (!path)
        return std::nullopt;
    bool shortage = false;
    bool saved = false;
    {
        // The space check and the write share one hold of the lock, so no other holder of it can
        // use up the space between the two.
        CriticalSectionGuard guard(m_csDocument);
        if (recordfile::FreeSpace(folder) == recordfile::Space::NotEnough)
            shortage = true;
        else
            saved = picture.save(QString::fromStdU16String(path->u16string()), "JPEG");
    }
    // Said after the lock, so that a document save never waits for the box.
    if (shortage)
        AfxMessageBox(
            LocalText(u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough disk space."));
    if (!saved)
        return std::nullopt;
    return path;
}
