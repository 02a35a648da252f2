/*
 * Lets the user choose the second pen's mode and pointer speed and show or hide its legend. At
 * start the dialog fills itself from the stored mode and then opens the receiver, whose report
 * moves the speed slider; without a suitable receiver it closes again. A chosen mode changes only
 * the view until it is applied, when it is stored and announced to the other programs and the
 * speed goes to the receiver. The legend box works at once through messages, and the legend's
 * notices set the box in turn.
 */
#include "pentools/pensetup/CPensetupDlg.h"

#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/common/PenToolFonts.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "pentools/common/PointerSpeeds.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "support/strings/LocalText.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 400;
const QString kLegendTitle = QStringLiteral("Stelk buttonlegend");

// The labels in the order of labels_.
struct LabelPlace {
    UINT id;
    RECT rect;
};
// The scroll and right-click labels share their area with the presenter labels, for example 112 to
// 136 against 108 to 136 from the top, so only one of the two groups may be visible at a time.
const std::array<LabelPlace, 10> kLabels = {{
    {CPensetupDlg::IDC_MODE_LABEL, RECT{30, 29, 104, 55}},
    {CPensetupDlg::IDC_SCROLL_UP, RECT{150, 112, 392, 136}},
    {CPensetupDlg::IDC_SCROLL_DOWN, RECT{150, 162, 392, 186}},
    {CPensetupDlg::IDC_RIGHT_CLICK, RECT{150, 212, 392, 236}},
    {CPensetupDlg::IDC_PRESENTER_TITLE, RECT{150, 108, 392, 136}},
    {CPensetupDlg::IDC_PRESENTER_TEXT, RECT{150, 144, 392, 250}},
    {CPensetupDlg::IDC_MOTION, RECT{70, 290, 146, 314}},
    {CPensetupDlg::IDC_SLOW, RECT{148, 290, 194, 314}},
    {CPensetupDlg::IDC_FAST, RECT{340, 290, 392, 314}},
    {CPensetupDlg::IDC_LEGEND_TEXT, RECT{50, 335, 330, 359}},
}};
// These numbers index both kLabels and labels_. Moving a row in the table means changing its
// number here, or texts and fonts land on the wrong label.
constexpr size_t kModeLabel = 0;
constexpr size_t kScrollUp = 1;
constexpr size_t kScrollDown = 2;
constexpr size_t kRightClick = 3;
constexpr size_t kPresenterTitle = 4;
constexpr size_t kPresenterText = 5;
constexpr size_t kMotion = 6;
constexpr size_t kSlow = 7;
constexpr size_t kFast = 8;
constexpr size_t kLegendText = 9;

DialogTemplate pensetupTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Teacher Pen Setting");
    t.rect = RECT{260, 140, 260 + kWidth, 140 + kHeight};
    t.style = WS_POPUP | WS_CAPTION;
    using C = CPensetupDlg;
    t.controls = {
        {C::IDC_PEN, ControlKind::OwnerDrawButton, RECT{350, 18, 378, 66}, {}, {}, {}},
        {C::IDC_MODE_PICTURE, ControlKind::OwnerDrawButton, RECT{40, 96, 130, 252}, {}, {}, {}},
        {C::IDC_MOTION_ICON, ControlKind::OwnerDrawButton, RECT{30, 286, 62, 318}, {}, {}, {}},
        {C::IDC_SHOW_LEGEND, ControlKind::Button, RECT{30, 339, 46, 355}, {}, {}, {}, BS_AUTOCHECKBOX},
        {IDOK, ControlKind::Button, RECT{130, 366, 210, 394}, {}, {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{220, 366, 300, 394}, {}, {}, {}},
        {C::IDC_APPLY, ControlKind::Button, RECT{310, 366, 390, 394}, {}, {}, {}},
    };
    // The static controls come from the same table that DoDataExchange binds from, so every label
    // in it has a control to attach to.
    for (size_t i = 0; i < kLabels.size(); ++i)
        t.controls.push_back({kLabels[i].id, ControlKind::Static, kLabels[i].rect, {}, {}, {}});
    return t;
}

} // namespace

CPensetupDlg::CPensetupDlg(PenToolFolders folders)
    : CDialog(pensetupTemplate())
    , folders_(std::move(folders))
{
    AddCommandHandler(IDC_MODE, CBN_SELCHANGE, [this] { OnModeChosen(); });
    AddCommandHandler(IDC_APPLY, [this] { OnApply(); });
    AddCommandHandler(IDC_SHOW_LEGEND, [this] { OnShowLegend(); });
    // Runs when the receiver reports a speed, after RequestSpeed() has asked for it. The device's
    // byte is turned into a slider position, which replaces the one set at start.
    receiver_.onFirstSpeed = [this](BYTE speed) {
        speed_.SetPos(PenSetupPosition(speed));
        Invalidate();
    };
}

CPensetupDlg::~CPensetupDlg() = default;

void CPensetupDlg::DoDataExchange()
{
    DDX_Control(IDC_PEN, pen_);
    DDX_Control(IDC_MODE_PICTURE, modePicture_);
    DDX_Control(IDC_MOTION_ICON, motionIcon_);
    DDX_Control(IDC_SHOW_LEGEND, showLegend_);
    for (size_t i = 0; i < kLabels.size(); ++i)
        DDX_Control(kLabels[i].id, labels_[i]);
}

BOOL CPensetupDlg::OnInitDialog()
{
    // The base class goes first, because the bound controls are needed for the fonts, texts and
    // pictures below.
    CDialog::OnInitDialog();
    AcceptFromOtherProcesses(WM_CLOSE);
    AcceptBringToFront(*this);
    // The mode list and the speed slider are not in the template, so they are created here and
    // must exist before LoadTexts() and SetPos() use them.
    mode_.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{110, 26, 300, 58}, this, IDC_MODE);
    speed_.Create(WS_VISIBLE, RECT{196, 286, 336, 318}, this, IDC_SPEED);
    mode_.SetFont(SansSerifPixelFont(18, QFont::Bold));
    labels_[kModeLabel].GetWidget()->setFont(SansSerifPixelFont(16));
    for (size_t i : {kScrollUp, kScrollDown, kRightClick, kPresenterText})
        labels_[i].GetWidget()->setFont(SansSerifPixelFont(16));
    labels_[kPresenterTitle].GetWidget()->setFont(SansSerifPixelFont(16, QFont::Bold));
    // The legend text starts at 335 from the top, below the white panel that OnPaint draws, so it
    // gets a transparent back while the others match the panel.
    for (size_t i = 0; i < kLabels.size(); ++i)
        labels_[i].m_crBack = i == kLegendText ? kTransparentBack : RGB(0xFF, 0xFF, 0xFF);

    // The legend's state is asked for; its answer (5 or 0) sets the box.
    if (WindowExists(std::nullopt, kLegendTitle)) {
        SendCopyDataTo(std::nullopt, kLegendTitle, 2, Int32Payload(0));
        showLegend_.SetCheck(BST_CHECKED);
    } else {
        showLegend_.SetCheck(BST_UNCHECKED);
    }
    const auto folder = folders_.install / "ToolBarDialogImage" / "QuorPenDlgs";
    for (auto [button, file] :
        {std::pair{&pen_, "img_QuorStelk.png"}, std::pair{&motionIcon_, "icon_Motion.png"}}) {
        const QString path = QString::fromStdU16String((folder / file).u16string());
        button->LoadPNG(path, 'o');
        button->LoadPNG(path, 'q');
    }
    // The range must stay 1 to 4, since OnApply() subtracts one and uses the result as an index.
    // Position 2 stands until the receiver reports its speed.
    speed_.SetRange(1, 4);
    speed_.SetPos(2);
    // The texts come before the selection because LoadTexts() empties and refills the mode list,
    // which would lose an item chosen earlier.
    LoadTexts();
    presenter_ = ReadAutoDetect(folders_);
    mode_.SetCurSel(presenter_ ? 1 : 0);
    ShowModeView();
    OpenReceiver();
    return TRUE;
}

void CPensetupDlg::LoadTexts()
{
    // The language is picked before the first text is looked up, so that all of them come from the
    // same language.
    PenToolLanguageTableEnglishVariants().Pick();
    const auto text = [](const char16_t* key, const char16_t* defaultText) {
        return LocalText(u"QuorStelkSetting", key, defaultText);
    };
    SetWindowText(text(u"DlgTitle", u"Teacher Pen Setting"));
    labels_[kModeLabel].SetWindowText(text(u"Mode", u"Mode"));
    labels_[kScrollUp].SetWindowText(text(u"ScrollPgUp", u"Scroll Page Up"));
    labels_[kScrollDown].SetWindowText(text(u"ScrollPgDn", u"Scroll Page Down"));
    labels_[kRightClick].SetWindowText(text(u"RightClick", u"Right Click"));
    labels_[kPresenterTitle].SetWindowText(text(u"PresenterMode", u"Presenter Mode"));
    labels_[kPresenterText].SetWindowText(
        text(u"PresenterText", u"The button function varies between Quor+, PowerPoint, and Media Player."));
    labels_[kMotion].SetWindowText(text(u"Motion", u"Motion"));
    labels_[kSlow].SetWindowText(text(u"Slow", u"Slow"));
    labels_[kFast].SetWindowText(text(u"Fast", u"Fast"));
    labels_[kLegendText].SetWindowText(text(u"BtnInfoText", u"Show buttonlegend Window"));
    GetDlgItem(IDOK)->SetWindowText(LocalText(u"Public", u"OK", u"OK"));
    GetDlgItem(IDCANCEL)->SetWindowText(LocalText(u"Public", u"Cancel", u"Cancel"));
    GetDlgItem(IDC_APPLY)->SetWindowText(LocalText(u"Public", u"Apply", u"Apply"));
    // Emptying the list first keeps a repeated call from doubling the entries. The order matters:
    // item 0 is the mouse mode and item 1 the presenter mode, as OnInitDialog() and OnModeChosen()
    // assume.
    mode_.ResetContent();
    mode_.AddString(text(u"MouseMode", u"Mouse Mode"));
    mode_.AddString(text(u"PresenterMode", u"Presenter Mode"));
}

// Brings picture and labels in line with presenter_: one label group is shown and the other
// hidden. It stores and sends nothing, so it can be called whenever presenter_ has changed.
void CPensetupDlg::ShowModeView()
{
    const QString path = QString::fromStdU16String((folders_.install / "ToolBarDialogImage" / "QuorPenDlgs"
        / (presenter_ ? "img_QuorStelk_info1.png" : "img_QuorStelk_info.png"))
                                                       .u16string());
    modePicture_.LoadPNG(path, 'o');
    modePicture_.LoadPNG(path, 'q');
    for (size_t i : {kScrollUp, kScrollDown, kRightClick})
        labels_[i].ShowWindow(presenter_ ? SW_HIDE : SW_SHOW);
    for (size_t i : {kPresenterTitle, kPresenterText})
        labels_[i].ShowWindow(presenter_ ? SW_SHOW : SW_HIDE);
    modePicture_.Invalidate();
}

// Succeeds only for a receiver that opens and reports product version 2. In both other cases it is
// closed, the user is told why and the dialog ends with IDCANCEL.
bool CPensetupDlg::OpenReceiver()
{
    const auto fail = [this](const char16_t* key, const char16_t* defaultText) {
        receiver_.Close();
        // The dialog closes once it runs, as a dialog closing itself from its start does.
        UiThread::Post([this, text = LocalText(u"QuorStelkSetting", key, defaultText)] {
            MessageBox(this, text, GetWindowText(), MB_OK);
            closing_ = true;
            EndDialog(int(IDCANCEL));
        });
        return false;
    };
    if (!receiver_.Open())
        return fail(u"NoDongle", u"No QuorPen dongles connected, this funciton cannot be executed!");
    secondModel_ = receiver_.ProductVersion() == 2;
    if (!secondModel_)
        return fail(u"NotStelkDongle", u"This funciton can only be executed for stelk!");
    // Only the request is made here; the answer reaches the slider through onFirstSpeed.
    receiver_.RequestSpeed();
    return true;
}

void CPensetupDlg::OnModeChosen()
{
    const int item = mode_.GetCurSel();
    // A negative item means that nothing is selected. Choosing the current mode again also ends
    // here, which saves reloading the picture.
    if (item < 0 || (item == 1) == presenter_)
        return;
    presenter_ = item == 1;
    ShowModeView();
}

// Announces the mode as a terminated text to each program that may act on it, always under code 0.
void CPensetupDlg::SendAutoSwitch()
{
    const std::vector<BYTE> text
        = TerminatedTextPayload(presenter_ ? "STELKButtonAutoSwitchEnable" : "STELKButtonAutoSwitchDisable");
    // The outside window first, then the tray launcher and both titles of the whiteboard's menu.
    SendCopyDataTo(std::nullopt, QStringLiteral("COPYDATADIALOG"), 0, text);
    SendCopyDataTo(std::nullopt, QStringLiteral("DongleReceiver"), 0, text);
    SendCopyDataTo(u"CMenuDialog", QStringLiteral("Quor+"), 0, text);
    SendCopyDataTo(u"CMenuDialog", QStringLiteral("boardapp"), 0, text);
}

void CPensetupDlg::OnApply()
{
    // The mode is stored here because the legend, told by code 10 or 11 below, switches itself
    // without writing the setting.
    WriteAutoDetect(folders_, presenter_);
    SendAutoSwitch();
    SendCopyDataTo(std::nullopt, kLegendTitle, presenter_ ? 10 : 11, {}, GetSafeHwnd());
    // Slider positions count from 1 and the speed table from 0, so position 2 takes entry 1.
    const BYTE speed = PenSetupSpeeds()[size_t(speed_.GetPos() - 1)];
    // Without an open receiver the speed is skipped silently. If setting it fails, the user is
    // told, but the mode stays stored and announced.
    if (receiver_.IsOpen() && !receiver_.SetSpeed(speed))
        MessageBox(this,
            LocalText(u"QuorStelkSetting", u"SpeedNotSet", u"The pointer speed could not be set."),
            GetWindowText(), MB_OK);
}

void CPensetupDlg::OnOK()
{
    OnApply();
    // Closed only after OnApply(), which still needs the open receiver to set the speed.
    receiver_.Close();
    EndDialog(int(IDOK));
}

// Drops a mode or speed not yet applied. What the legend box or an earlier Apply has done stays in
// force.
void CPensetupDlg::OnCancel()
{
    receiver_.Close();
    EndDialog(int(IDCANCEL));
}

void CPensetupDlg::OnClose()
{
    receiver_.Close();
    EndDialog(int(IDCANCEL));
}

// Ticking the box with no legend window starts the program, whose notice at start confirms the
// tick. Otherwise a running legend is sent 1 to show itself or 0, which ends it.
void CPensetupDlg::OnShowLegend()
{
    if (LegendBoxChecked() && !WindowExists(std::nullopt, kLegendTitle)) {
        StartPenTool(folders_.install, "penlegend");
        return;
    }
    SendCopyDataTo(std::nullopt, kLegendTitle, 0, Int32Payload(LegendBoxChecked() ? 1 : 0));
}

// Notices from the legend: 0 clears the box and 5 ticks it, while other codes leave it alone. A
// legend ended by a hide request sends no notice, but the user's click has already cleared the box
// by then.
BOOL CPensetupDlg::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    if (data->dwData == 0)
        showLegend_.SetCheck(BST_UNCHECKED);
    else if (data->dwData == 5)
        showLegend_.SetCheck(BST_CHECKED);
    return TRUE;
}

void CPensetupDlg::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    // Multiplying before dividing keeps the whole-number result useful, since 29 / 30 alone would
    // be 0. A client area of 420 by 400 puts the panel's lower right corner at 406, 333.
    dc.fillRect(QRect(QPoint(15, 10), QPoint(w * 29 / 30, h * 5 / 6)), Qt::white);
    dc.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 2));
    dc.drawLine(25, 75, 390, 75);
    dc.drawLine(25, 275, 390, 275);
}
