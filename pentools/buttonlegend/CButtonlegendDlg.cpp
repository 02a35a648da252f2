/*
 * Shows which function each pen button has, in a small rounded panel, and lets other programs
 * control it through copy-data messages. Two objects of the class work together: a hidden window
 * with a title receives the messages, and the panel without one is what the user sees; Panel()
 * leads to the window to act on. The button functions are read from the settings file at
 * construction, may be replaced by a message, and are turned into names by ShownNames whenever
 * Relabel runs. Changes of visibility are reported to the setup window, which is found by its
 * translated title.
 */
#include "pentools/buttonlegend/CButtonlegendDlg.h"

#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/common/PenToolFonts.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "platform/ui/WindowRegion.h"
#include "support/strings/LocalText.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 300;
constexpr int kCorner = 20;
// Rows start at 44, so the sixth has its top at 44 + 5 * 34 = 214 and its picture ends at 246,
// just above the controls that begin at 251. Taller rows would run into them.
constexpr int kRowHeight = 34;

// Listed in button order, since OnInitDialog uses the same index for the picture, its control and
// its name.
const std::array<const char*, kPenButtonCount> kPictures = {"BtnInfo_A1T.png", "BtnInfo_B2F.png",
    "BtnInfo_C3.png", "BtnInfo_D4.png", "BtnInfo_E5.png", "BtnInfo_F6.png"};

DialogTemplate legendTemplate(bool hidden)
{
    DialogTemplate t;
    // Only the hidden window has the title, so a search for it cannot end at the panel.
    t.title = hidden ? QStringLiteral("buttonlegend") : QString();
    t.rect = RECT{0, 200, kWidth, 200 + kHeight};
    t.style = WS_POPUP;
    using C = CButtonlegendDlg;
    t.controls = {
        {C::IDC_TITLE, ControlKind::Static, RECT{16, 8, 250, 36}, {}, {}, {}},
        {C::IDC_HIDE, ControlKind::Button, RECT{260, 10, 286, 34}, QStringLiteral("X"), {}, {}},
        {C::IDC_AUTO_HIDE, ControlKind::Button, RECT{18, 257, 34, 273}, {}, {}, {}, BS_AUTOCHECKBOX},
        {C::IDC_AUTO_HIDE_TEXT, ControlKind::Static, RECT{38, 253, 140, 277}, {}, {}, {}},
        {C::IDC_OTHER_SETTINGS, ControlKind::Button, RECT{148, 251, 286, 279}, {}, {}, {}},
    };
    for (int button = 0; button < kPenButtonCount; ++button) {
        const int top = 44 + kRowHeight * button;
        t.controls.push_back({C::kPictureIds[size_t(button)], ControlKind::OwnerDrawButton,
            RECT{16, top, 48, top + 32}, {}, {}, {}});
        t.controls.push_back(
            {C::kNameIds[size_t(button)], ControlKind::Static, RECT{56, top + 4, 286, top + 28}, {}, {}, {}});
    }
    return t;
}

} // namespace

CButtonlegendDlg::CButtonlegendDlg(PenToolFolders folders, CButtonlegendDlg* panel)
    : CLegendPanel(legendTemplate(panel != nullptr))
    , folders_(std::move(folders))
    , panel_(panel)
{
    // Read here, before any window exists, so that the first Relabel in OnInitDialog already has
    // the functions.
    functions_ = ReadButtonSettings(folders_, kCurrentSettingFile);
    AddCommandHandler(IDC_AUTO_HIDE, [this] { SetAutoHide(autoHide_.GetCheck() == BST_CHECKED); });
    AddCommandHandler(IDC_OTHER_SETTINGS, [this] { OnOtherSettings(); });
    AddCommandHandler(IDC_HIDE, [this] { Show(kHidden); });
}

CButtonlegendDlg::~CButtonlegendDlg() = default;

void CButtonlegendDlg::DoDataExchange()
{
    for (int button = 0; button < kPenButtonCount; ++button) {
        DDX_Control(kPictureIds[size_t(button)], pictures_[size_t(button)]);
        DDX_Control(kNameIds[size_t(button)], names_[size_t(button)]);
    }
    DDX_Control(IDC_TITLE, title_);
    DDX_Control(IDC_AUTO_HIDE_TEXT, autoHideText_);
    DDX_Control(IDC_AUTO_HIDE, autoHide_);
}

BOOL CButtonlegendDlg::OnInitDialog()
{
    CLegendPanel::OnInitDialog();
    // Esc is ignored by OnCancel, so this message is how another program ends the legend.
    AcceptFromOtherProcesses(WM_CLOSE);
    // No task-bar entry for the panel.
    GetWidget()->setWindowFlag(Qt::Tool, true);
    // From here on the timer's ticks reach OnTimer, which passes them to RunAutoHide.
    StartAutoHide();
    const RECT client = GetClientRect();
    SetWindowRgn(RoundRectRegion(0, 0, client.Width(), client.Height(), kCorner, kCorner), true);
    const auto folder = folders_.install / "ToolBarDialogImage" / "QuorPenDlgs";
    for (int button = 0; button < kPenButtonCount; ++button) {
        const QString path = QString::fromStdU16String((folder / kPictures[size_t(button)]).u16string());
        CHoverPNGButton& picture = pictures_[size_t(button)];
        picture.LoadPNG(path, 'o');
        picture.LoadPNG(path, 'q');
        picture.m_nHoverStyle = 2;
        names_[size_t(button)].GetWidget()->setFont(TimesNewRomanFont(9));
        names_[size_t(button)].m_crBack = RGB(0xC3, 0xC3, 0xC3);
    }
    title_.GetWidget()->setFont(TimesNewRomanFont(14));
    autoHideText_.GetWidget()->setFont(TimesNewRomanFont(10));
    for (CStaticTrans* label : {&title_, &autoHideText_}) {
        label->m_crText = RGB(0xFF, 0xFF, 0xFF);
        label->m_crBack = RGB(0x80, 0x80, 0x80);
    }
    showCommand_ = kShown;
    // Loading the texts also picks the language, so it is done before Relabel asks for the
    // function names.
    LoadTexts();
    Relabel();
    return TRUE;
}

void CButtonlegendDlg::LoadTexts()
{
    // The language has to be picked before the lookups below.
    PenToolLanguageTable().Pick();
    // This title is also the search key for the setup window. If it were not reloaded after a
    // language change, the window would be looked for under its old title.
    setupTitle_ = LocalText(u"QuorPenButtonSettingDlg", u"DlgTitle", u"Button Setting");
    title_.SetWindowText(LocalText(u"QuorPenButtonInfoDlg", u"Buttonlegend ", u"buttonlegend"));
    autoHideText_.SetWindowText(LocalText(u"QuorPenButtonInfoDlg", u"AutoHide", u"Auto Hide"));
    GetDlgItem(IDC_OTHER_SETTINGS)
        ->SetWindowText(LocalText(u"QuorPenButtonInfoDlg", u"OtherSettings", u"Other Settings"));
}

QStringList CButtonlegendDlg::ShownNames() const
{
    const QStringList names = LoadButtonFunctionNames();
    QStringList shown;
    // A value that is not a known function shows the name at index 0 instead of reading outside
    // the list.
    for (int32_t function : functions_)
        shown << names[IsButtonFunction(function) ? function : 0];
    return shown;
}

void CButtonlegendDlg::Relabel()
{
    const QStringList shown = ShownNames();
    // Sets only labels whose text differs. OnPaint calls this method, and setting every label each
    // time could ask for yet another paint.
    for (int button = 0; button < kPenButtonCount; ++button)
        if (names_[size_t(button)].GetWindowText() != shown[button])
            names_[size_t(button)].SetWindowText(shown[button]);
}

void CButtonlegendDlg::Show(int command)
{
    // Stored before the notification, which sends this value on to the setup window.
    showCommand_ = command;
    Panel().ShowWindow(command == kHidden ? SW_HIDE : SW_SHOW);
    NotifySetupWindow();
}

void CButtonlegendDlg::NotifySetupWindow()
{
    SendCopyDataTo(std::nullopt, setupTitle_, uint64_t(showCommand_), Int32Payload(9), GetSafeHwnd());
}

void CButtonlegendDlg::OnOtherSettings()
{
    // An open setup window is left as it is; the tool is started only when none is found, which
    // avoids a second one.
    if (!WindowExists(std::nullopt, setupTitle_))
        StartPenTool(folders_.install, "buttonsetup");
}

BOOL CButtonlegendDlg::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    // Without a data pointer the span is empty whatever cbData says, so the readers below never
    // see a length without data.
    const std::span<const BYTE> payload(
        static_cast<const BYTE*>(data->lpData), data->lpData ? data->cbData : 0);
    switch (data->dwData) {
    case 0:
        // A payload that cannot be read changes nothing; otherwise 0 hides the panel and any other
        // value shows it.
        if (const auto value = ReadInt32Payload(payload))
            Show(*value != 0 ? kShown : kHidden);
        break;
    case 1:
        if (const auto functions = ReadAssignmentPayload(payload)) {
            // The functions are stored in the panel, as its labels are the ones the user sees.
            Panel().functions_ = *functions;
            Panel().Relabel();
            Panel().Invalidate();
        }
        break;
    case 2:
        // Applies the stored command once more, which also sends the setup window a new
        // notification. A sender can use it to learn the current state.
        Show(showCommand_);
        break;
    case 3:
        LoadTexts();
        // Both windows need the new language: this one for the setup title it searches by, the
        // panel for its visible texts. The check avoids loading twice when they are the same
        // object.
        if (&Panel() != this)
            Panel().LoadTexts();
        Panel().Relabel();
        Panel().Invalidate();
        break;
    default:
        break;
    }
    // Unknown codes and unreadable payloads get the same answer, so the sender cannot tell from it
    // whether anything changed.
    return TRUE;
}

void CButtonlegendDlg::OnCancel()
{
    // Esc does not end the legend; only WM_CLOSE does.
}

void CButtonlegendDlg::OnClose()
{
    // Ends the panel's modal loop even when the hidden window got the message. The main function
    // then returns from DoModal, destroys the hidden window and exits.
    Panel().EndDialog(int(IDCANCEL));
}

BOOL CButtonlegendDlg::OnEraseBkgnd(QPainter&)
{
    // Reports the background as done, because OnPaint fills the whole panel itself; erasing first
    // would only add flicker.
    return TRUE;
}

void CButtonlegendDlg::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(0x80, 0x80, 0x80));
    // Qt takes the corner radius, while the window region was given the full corner width of 20.
    // Half of it, 10, makes the painted edge follow the clipped one.
    dc.drawRoundedRect(QRectF(0, 0, client.Width(), client.Height()), kCorner / 2.0, kCorner / 2.0);
    Relabel();
}

void CButtonlegendDlg::OnTimer(UINT_PTR id)
{
    if (id == kAutoHideTimer)
        RunAutoHide();
}
