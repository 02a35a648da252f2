/*
 * Builds the capture panel, copies the whole screen or a dragged region, and saves the picture as
 * a JPEG. Both ways hide the panel, let a single-shot timer run before the copy, and meet in
 * SaveAndHandOver, whose result decides whether the panel is shown again. Folder and name prefix
 * are read from the edit fields at save time; the settings file matters only when the dialog is
 * set up and when a folder is browsed. CreatePanel has to come before Open or a capture, since it
 * creates both the panel and the overlay.
 */
#include "tray/CCapturePanel.h"

#include "platform/paint/Bitmap.h"
#include "platform/paint/ImageCodec.h"
#include "platform/settings/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/recordcore/CRecordPanelBase.h"
#include "whiteboard/camera/recordcore/PanelRecorder.h"
#include "whiteboard/camera/recordcore/RecordingFile.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/controls/SkinPicture.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace tray {

namespace {

constexpr const char16_t* kSection = u"Quor+Control_CapturePanel";

QString TextOf(const char16_t* key, const char16_t* english)
{
    return LocalText(kSection, key, english);
}

DialogTemplate PanelTemplate()
{
    const auto control = [](UINT id, ControlKind kind, RECT rect, DWORD style = 0) {
        return DialogControl{id, kind, rect, {}, {}, {}, style};
    };
    DialogTemplate t;
    t.rect = RECT{0, 0, 140, 235};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST;
    // The 1 by 1 rectangles are placeholders: OnInitDialog loads the pictures of these seven
    // buttons and moves each to its place.
    for (UINT id : {UINT(CCapturePanel::IDC_SCREEN), UINT(CCapturePanel::IDC_PAGE),
             UINT(CCapturePanel::IDC_REGION), UINT(CCapturePanel::IDC_CLOSE), UINT(CCapturePanel::IDC_EXPAND),
             UINT(CCapturePanel::IDC_COLLAPSE), UINT(CCapturePanel::IDC_BROWSE)})
        t.controls.push_back(control(id, ControlKind::OwnerDrawButton, RECT{0, 0, 1, 1}));
    t.controls.push_back(control(
        CCapturePanel::IDC_TO_WHITEBOARD, ControlKind::Button, RECT{23, 91, 135, 109}, BS_AUTOCHECKBOX));
    t.controls.push_back(control(CCapturePanel::IDC_FOLDER, ControlKind::Edit, RECT{15, 145, 102, 163}));
    t.controls.push_back(control(CCapturePanel::IDC_PREFIX, ControlKind::Edit, RECT{15, 185, 125, 203}));
    return t;
}

} // namespace

CCapturePanel::CCapturePanel(Links links)
    : CLxBaseDialog(PanelTemplate())
    , m_links(std::move(links))
{
    AddCommandHandler(IDC_SCREEN, [this] { CaptureFullScreen(); });
    AddCommandHandler(IDC_REGION, [this] { StartRegionCapture(); });
    AddCommandHandler(IDC_CLOSE, [this] { OnClose(); });
    AddCommandHandler(IDC_PAGE, [] {}); // lies outside the panel: never clicked
    AddCommandHandler(IDC_EXPAND, [this] { OnExpand(); });
    AddCommandHandler(IDC_COLLAPSE, [this] { OnCollapse(); });
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowse(); });
    // The timer has the panel's widget as its context, so a pending capture is dropped if that
    // widget is destroyed first. The region is captured by value, because the reference need not
    // outlive this callback.
    m_capture.m_pfnSelected = [this](const RECT& region) {
        QTimer::singleShot(kRegionWaitMs, GetWidget(), [this, region] { CaptureRegion(region); });
    };
    // A cancelled drag leaves nothing to save, so the panel that StartRegionCapture hid comes
    // straight back.
    m_capture.m_pfnCancelled = [this] { ShowWindow(SW_SHOW); };
}

CCapturePanel::~CCapturePanel() = default;

QString CCapturePanel::Picture(const char* name) const
{
    return QString::fromStdU16String(m_links.installFolder.u16string())
        + QStringLiteral("\\ToolBarDialogImage\\CapturePanelfordesktop\\") + QString::fromLatin1(name);
}

// False means the panel's own window could not be created; the overlay is then not created either.
bool CCapturePanel::CreatePanel()
{
    if (!Create(nullptr))
        return false;
    m_capture.CreateWindowOnce();
    return true;
}

void CCapturePanel::DoDataExchange()
{
    DDX_Control(IDC_SCREEN, m_btnScreen);
    DDX_Control(IDC_PAGE, m_btnPage);
    DDX_Control(IDC_REGION, m_btnRegion);
    DDX_Control(IDC_CLOSE, m_btnClose);
    DDX_Control(IDC_TO_WHITEBOARD, m_chkToWhiteboard);
    DDX_Control(IDC_EXPAND, m_btnExpand);
    DDX_Control(IDC_COLLAPSE, m_btnCollapse);
    DDX_Control(IDC_FOLDER, m_editFolder);
    DDX_Control(IDC_BROWSE, m_btnBrowse);
    DDX_Control(IDC_PREFIX, m_editPrefix);
}

BOOL CCapturePanel::OnInitDialog()
{
    // The base call comes first, as is usual in MFC, where it runs DoDataExchange; the steps below
    // need the controls bound.
    CLxBaseDialog::OnInitDialog();
    SetBackgroundImage(Picture("CapturePanelfordesktop-Background.png"));
    const auto place = [this](CHoverPNGButton& button, const char* normal, const char* select, POINT at) {
        button.LoadPNG(Picture(normal), 'o');
        button.LoadPNG(Picture(select), 'q');
        button.MoveTo(at.x, at.y);
    };
    place(m_btnScreen, "ScreenCapture-Normal.png", "ScreenCapture-Select.png", POINT{33, 45});
    // At x 7000 the button lies far beyond the panel's right edge, which keeps it out of sight
    // while its id still has a bound control.
    place(m_btnPage, "ScreenCapture-Normal.png", "ScreenCapture-Select.png", POINT{7000, 40});
    place(m_btnRegion, "BoxCapture-Normal.png", "BoxCapture-Select.png", POINT{80, 45});
    place(m_btnClose, "CloseCapture-Normal.png", "CloseCapture-Select.png", POINT{112, 2});
    place(m_btnExpand, "MoreDown-Normal.png", "MoreDown-Select.png", POINT{64, 112});
    place(m_btnCollapse, "MoreTop-Normal.png", "MoreTop-Select.png", POINT{64, 215});
    // One file serves as both pictures, so this button looks the same in either state.
    place(m_btnBrowse, "Icon_Folder.png", "Icon_Folder.png", POINT{105, 147});
    m_logo = LoadSkinPicture(QString::fromStdU16String(m_links.installFolder.u16string())
        + QStringLiteral("\\toolbardialogimage\\RecordfordesktopPanel\\Quor+ControlLogo.png"));
    LoadFolder();
    m_editPrefix.SetWindowText(QStringLiteral("pic"));
    ApplyLanguage();
    return TRUE;
}

// Sets again the texts that the controls hold themselves. The captions painted on the panel are
// looked up anew at each paint, so Invalidate is enough for them.
void CCapturePanel::ApplyLanguage()
{
    m_btnScreen.SetTooltip(TextOf(u"ScreenCapture", u"Screen Capture"));
    m_btnPage.SetTooltip(TextOf(u"PageCapture", u"Page Capture"));
    m_btnRegion.SetTooltip(TextOf(u"RegionCapture", u"Region Capture"));
    m_btnClose.SetTooltip(TextOf(u"Close", u"Close"));
    m_chkToWhiteboard.SetWindowText(TextOf(u"SavetoQuor+", u"Save to boardapp"));
    Invalidate();
}

BOOL CCapturePanel::OnCopyData(CWnd* from, const COPYDATASTRUCT* data)
{
    if (data && data->dwData == kLanguageChanged) {
        // The table is picked anew before ApplyLanguage looks the texts up. The message then still
        // goes on to the base class.
        WhiteboardLanguageTable().Pick();
        ApplyLanguage();
    }
    return CLxBaseDialog::OnCopyData(from, data);
}

std::filesystem::path CCapturePanel::SettingsFile() const
{
    return m_links.documentsFolder / "boardapp" / "SystemSetting.ini";
}

// Fills the folder field from the settings file under the documents folder. If that file does not
// exist, the installed one is copied there but not read in this run, so the folder becomes the
// default Pictures folder, as it does for an empty or missing entry. The file calls report through
// an error code instead of throwing, so a failed copy does not stop the panel from coming up.
void CCapturePanel::LoadFolder()
{
    const std::filesystem::path file = SettingsFile();
    std::error_code error;
    QString folder;
    if (std::filesystem::exists(file, error)) {
        // Room for 512 characters and the terminating zero; the Windows call of this name cuts a
        // longer value to fit.
        char16_t buffer[513] = {};
        GetPrivateProfileStringW(
            u"Capture", u"traylauncher Default path", u"", buffer, 513, file.u16string().c_str());
        folder = QString::fromUtf16(buffer);
    } else {
        std::filesystem::create_directories(file.parent_path(), error);
        std::filesystem::copy_file(m_links.installFolder / "SystemSetting.ini", file,
            std::filesystem::copy_options::overwrite_existing, error);
    }
    if (folder.isEmpty())
        folder = QString::fromStdU16String(
            (m_links.documentsFolder / "boardapp" / "My Library" / "Pictures").u16string());
    std::filesystem::create_directories(std::filesystem::path(folder.toStdU16String()), error);
    m_editFolder.SetWindowText(folder);
    // An empty selection at the end puts the caret behind the last character of the path.
    m_editFolder.SetSel(int(folder.size()), int(folder.size()));
}

// Only the first opening expands the panel; later ones keep it expanded or collapsed, as it was
// left.
void CCapturePanel::Open()
{
    if (!m_bOpenedOnce) {
        m_bOpenedOnce = true;
        OnExpand();
    }
    ShowWindow(SW_SHOW);
    BringWindowToTop();
}

// Expanding changes three things that belong together: m_bExpanded, which makes ShownTexts add the
// two field labels, the background picture, and the visibility of the expand button. OnCollapse
// sets the same three back, so a change to one method needs its match in the other.
void CCapturePanel::OnExpand()
{
    m_bExpanded = true;
    SetBackgroundImage(Picture("CapturePanelfordesktop-Expend-Background.png"));
    m_chkToWhiteboard.ShowWindow(SW_SHOW);
    m_btnExpand.ShowWindow(SW_HIDE);
    Invalidate();
}

void CCapturePanel::OnCollapse()
{
    m_bExpanded = false;
    SetBackgroundImage(Picture("CapturePanelfordesktop-Background.png"));
    m_chkToWhiteboard.ShowWindow(SW_SHOW);
    m_btnExpand.ShowWindow(SW_SHOW);
    Invalidate();
}

// Closing only hides the window, so Open can show it again with its fields as they were. A prefix
// with a forbidden character is refused here, and the panel stays up so that it can be changed.
void CCapturePanel::OnClose()
{
    const QString prefix = m_editPrefix.GetWindowText();
    if (recordfile::HasForbiddenCharacter(prefix)) {
        CRecordPanelBase::ShowNameRefused(prefix);
        return;
    }
    ShowWindow(SW_HIDE);
}

// An empty answer leaves both field and file as they were. A chosen folder is written at once
// under the key LoadFolder reads; a folder typed into the field is used for saving but not stored.
void CCapturePanel::OnBrowse()
{
    const QString folder = m_links.folders.ChooseFolder(this, m_editFolder.GetWindowText());
    if (folder.isEmpty())
        return;
    m_editFolder.SetWindowText(folder);
    m_editFolder.SetSel(int(folder.size()), int(folder.size()));
    WritePrivateProfileStringW(u"Capture", u"traylauncher Default path", folder.toStdU16String().c_str(),
        SettingsFile().u16string().c_str());
}

void CCapturePanel::CaptureFullScreen()
{
    ShowWindow(SW_HIDE);
    // The panel's window is gone from the screen before it is copied.
    QTimer::singleShot(kScreenWaitMs, GetWidget(), [this] {
        // Asked for when the timer fires, not when the button is pressed, so the copy has the size
        // the screen has then.
        const SIZE size = GetScreenSize();
        const QImage picture = GrabScreenWithCursor(RECT{0, 0, size.cx, size.cy}, GrabCursor::Omitted);
        if (SaveAndHandOver(picture))
            ShowWindow(SW_SHOW);
    });
}

// The outcome comes back through the two callbacks set in the constructor: m_pfnSelected leads to
// CaptureRegion, m_pfnCancelled shows the panel again.
void CCapturePanel::StartRegionCapture()
{
    ShowWindow(SW_HIDE);
    m_capture.ShowForCapture();
}

void CCapturePanel::CaptureRegion(const RECT& region)
{
    const QImage picture = GrabScreenWithCursor(region, GrabCursor::Omitted);
    if (SaveAndHandOver(picture))
        ShowWindow(SW_SHOW);
}

// Refusals come in a fixed order: too little space, a path too long, a failed encoding or write.
// Each shows one message and returns nothing, and m_strFileName keeps the last good capture. The
// hand-over comes after the save, so the whiteboard is told only of files that were written.
std::optional<std::filesystem::path> CCapturePanel::SaveAndHandOver(const QImage& picture)
{
    const std::filesystem::path folder = m_editFolder.GetWindowText().toStdU16String();
    const QString stem = m_editPrefix.GetWindowText() + recordfile::TimeStamp();
    std::error_code error;
    // The folder may have been typed by hand or removed since start-up, so it is created before
    // its free space is asked for.
    std::filesystem::create_directories(folder, error);
    if (recordfile::FreeSpace(folder) == recordfile::Space::NotEnough) {
        AfxMessageBox(
            LocalText(u"CSettingDialog", u"alertDiskNotEnough", u"<!> There is not enough disk space."));
        return std::nullopt;
    }
    // Two captures in one second get names of their own.
    std::optional<std::filesystem::path> path;
    // The first name has no number, later ones count from 2: with prefix pic and time stamp T,
    // picT.jpg is tried, then picT-2.jpg, then picT-3.jpg. An empty result from JoinWithinLimits
    // also ends the loop and leads to the length message below.
    for (int n = 1; n < 1000; ++n) {
        path = recordfile::JoinWithinLimits(
            folder, stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".jpg"));
        if (!path || !std::filesystem::exists(*path, error))
            break;
    }
    if (!path) {
        AfxMessageBox(LocalText(u"CAnnoRecPanel", u"PathTooLong",
            u"The folder and file name are too long. Choose a shorter folder or file name."));
        return std::nullopt;
    }
    paint::CLSID jpeg;
    const std::unique_ptr<paint::Bitmap> bitmap
        = picture.isNull() ? nullptr : paint::Bitmap::FromQImage(picture);
    // The order matters: a null picture gives no bitmap and stops here, and Save runs only once
    // jpeg holds an encoder. All three failures share one message.
    if (!bitmap || paint::GetEncoderClsid(u"image/jpeg", &jpeg) < 0
        || bitmap->Save(QString::fromStdU16String(path->u16string()), jpeg) != paint::Ok) {
        // A write that broke off may leave part of a file. When there is none, remove simply does
        // nothing.
        std::filesystem::remove(*path, error);
        AfxMessageBox(LocalText(u"Quor+_Warning", u"CaptureNotSaved", u"The picture could not be saved."));
        return std::nullopt;
    }
    m_strFileName = *path;
    if (m_chkToWhiteboard.GetCheck() == BST_CHECKED)
        m_links.handOver(QString::fromStdU16String(path->u16string()));
    return path;
}

std::vector<ShownText> CCapturePanel::ShownTexts() const
{
    QFont title(QStringLiteral("Times New Roman"));
    title.setPointSize(12);
    title.setBold(true);
    QFont label(QStringLiteral("Times New Roman"));
    label.setPointSize(8);
    const QString caption = TextOf(u"Capture", u"Capture");
    const int logoWidth = m_logo.isNull() ? 0 : m_logo.width();
    const int textWidth = QFontMetrics(title).horizontalAdvance(caption);
    // Centres logo, a gap of 3 and caption in a width of 120. With a logo 20 wide and a caption 47
    // wide, g is (120 - 70) / 2 = 25, so the caption starts at 20 + 25 + 18 = 63 and OnPaint puts
    // the logo at 25 + 13 = 38.
    const int g = (120 - (textWidth + logoWidth + 3)) / 2;
    std::vector<ShownText> texts;
    const auto add = [&](int x, int y, const QString& text, const QFont& font) {
        // Boxes end at x 136, so one starting at 63 is 73 wide. The max keeps the width from going
        // negative when a wide logo pushes x past 136.
        const QRect box(x, y, std::max(0, 136 - x), QFontMetrics(font).height());
        texts.push_back(TextFit::Fit(text, font, box, Qt::AlignLeft | Qt::AlignTop, false));
    };
    add(logoWidth + g + 18, 22, caption, title);
    if (m_bExpanded) {
        add(15, 126, TextOf(u"Savein", u"Save in"), label);
        add(15, 166, TextOf(u"FileName", u"File Name"), label);
    }
    return texts;
}

void CCapturePanel::OnPaint(QPainter& dc)
{
    if (!m_pBackground)
        return;
    dc.drawImage(0, 0, *m_pBackground);
    if (!m_logo.isNull()) {
        // Font and formula must match those in ShownTexts: both places work out the same offset on
        // their own, and changing one alone moves logo and caption apart.
        QFont title(QStringLiteral("Times New Roman"));
        title.setPointSize(12);
        title.setBold(true);
        const int textWidth = QFontMetrics(title).horizontalAdvance(TextOf(u"Capture", u"Capture"));
        dc.drawImage((120 - (textWidth + m_logo.width() + 3)) / 2 + 13, 21, m_logo);
    }
    dc.setPen(Qt::white);
    // Font, box and flags come from the fitting in ShownTexts, so the painted texts are the ones
    // that method reports.
    for (const ShownText& shown : ShownTexts()) {
        dc.setFont(shown.font);
        dc.drawText(shown.box, shown.flags, shown.text);
    }
}

} // namespace tray
