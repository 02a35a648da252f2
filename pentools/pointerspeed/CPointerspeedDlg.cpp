/*
 * Offers three pointer speeds as buttons, of which the pressed one is the current choice. A report
 * from the receiver only changes which button looks pressed, while a click also records the choice
 * in chosen_. Apply and OK send a speed only if a choice was recorded and the receiver is present,
 * so opening the dialog and confirming it changes nothing. Without a receiver the dialog still
 * opens and Apply does nothing.
 */
#include "pentools/pointerspeed/CPointerspeedDlg.h"

#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PointerSpeeds.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kWidth = 414;
constexpr int kHeight = 128;
const char16_t* const kSection = u"QuorPenPointerSpeedSettingDlg";
// Index i belongs to speed i + 1, here and in speeds_.
const std::array<UINT, 3> kSpeedIds
    = {CPointerspeedDlg::IDC_SLOW, CPointerspeedDlg::IDC_NORMAL, CPointerspeedDlg::IDC_FAST};

DialogTemplate pointerspeedTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Pointer Setting");
    t.rect = RECT{300, 200, 300 + kWidth, 200 + kHeight};
    t.style = WS_POPUP | WS_CAPTION;
    using C = CPointerspeedDlg;
    t.controls = {
        {C::IDC_CURSOR, ControlKind::OwnerDrawButton, RECT{30, 30, 78, 78}, {}, {}, {}},
        {C::IDC_SLOW, ControlKind::OwnerDrawButton, RECT{100, 36, 190, 66}, {}, {}, {}},
        {C::IDC_NORMAL, ControlKind::OwnerDrawButton, RECT{198, 36, 288, 66}, {}, {}, {}},
        {C::IDC_FAST, ControlKind::OwnerDrawButton, RECT{296, 36, 386, 66}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{130, 92, 210, 120}, {}, {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{220, 92, 300, 120}, {}, {}, {}},
        {C::IDC_APPLY, ControlKind::Button, RECT{310, 92, 390, 120}, {}, {}, {}},
    };
    return t;
}

} // namespace

CPointerspeedDlg::CPointerspeedDlg(PenToolFolders folders)
    : CDialog(pointerspeedTemplate())
    , folders_(std::move(folders))
{
    for (int speed = 1; speed <= 3; ++speed)
        AddCommandHandler(kSpeedIds[size_t(speed - 1)], [this, speed] { Choose(speed); });
    AddCommandHandler(IDC_APPLY, [this] { OnApply(); });
    // Goes to Press and not Choose, so a reported speed never counts as a choice to be sent.
    receiver_.onFirstSpeed = [this](BYTE speed) { Press(PointerSpeedButtonFor(speed)); };
    // Once the receiver is removed, Apply and OK stop sending; the flag is set only while the
    // dialog starts.
    receiver_.onRemoved = [this] { receiverPresent_ = false; };
}

CPointerspeedDlg::~CPointerspeedDlg() = default;

void CPointerspeedDlg::DoDataExchange()
{
    DDX_Control(IDC_CURSOR, cursor_);
    for (size_t i = 0; i < speeds_.size(); ++i)
        DDX_Control(kSpeedIds[i], speeds_[i]);
}

BOOL CPointerspeedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AcceptFromOtherProcesses(WM_CLOSE);
    PenToolLanguageTable().Pick();
    // Normal looks pressed until the first report arrives; chosen_ stays empty, so it is not sent.
    speeds_[1].m_bPressed = true;
    const QString picture = QString::fromStdU16String(
        (folders_.install / "ToolBarDialogImage" / "QuorPenDlgs" / "CursorNormal.png").u16string());
    cursor_.LoadPNG(picture, 'o');
    cursor_.LoadPNG(picture, 'q');
    // The button takes the picture's size, which is known only after loading.
    cursor_.MoveWindow(30, 30, cursor_.m_nWidth, cursor_.m_nHeight, true);
    LoadTexts();
    if (receiver_.Open(true)) {
        receiverPresent_ = true;
        receiver_.RequestSpeed();
    }
    return TRUE;
}

void CPointerspeedDlg::LoadTexts()
{
    SetWindowText(LocalText(kSection, u"DlgTitle", u"Pointer Setting"));
    GetDlgItem(IDOK)->SetWindowText(LocalText(kSection, u"BtnOK", u"OK"));
    GetDlgItem(IDC_APPLY)->SetWindowText(LocalText(kSection, u"BtnApply", u"Apply"));
    GetDlgItem(IDCANCEL)->SetWindowText(LocalText(kSection, u"BtnCancel", u"Cancel"));
    speeds_[0].SetWindowText(LocalText(kSection, u"SlowSpeed", u"Slow"));
    speeds_[1].SetWindowText(LocalText(kSection, u"NormalSpeed", u"Normal"));
    speeds_[2].SetWindowText(LocalText(kSection, u"FastSpeed", u"Fast"));
}

// Counts from 1, and gives nothing when no button is pressed.
std::optional<int> CPointerspeedDlg::PressedButton() const
{
    for (size_t i = 0; i < speeds_.size(); ++i)
        if (speeds_[i].m_bPressed)
            return int(i) + 1;
    return std::nullopt;
}

// Presses one button and releases the others; an empty value releases all three. Press(3) sets
// index 2 only.
void CPointerspeedDlg::Press(std::optional<int> button)
{
    for (size_t i = 0; i < speeds_.size(); ++i) {
        speeds_[i].m_bPressed = button && *button == int(i) + 1;
        speeds_[i].Invalidate(false);
    }
}

void CPointerspeedDlg::Choose(int speed)
{
    chosen_ = speed;
    Press(speed);
}

void CPointerspeedDlg::OnApply()
{
    // Only a speed the teacher clicked is sent; the one shown from the receiver is already set.
    if (!receiverPresent_ || !chosen_)
        return;
    // The choice is kept after sending: clicking Fast, then Apply, then OK sends that speed twice.
    if (!receiver_.SetSpeed(PointerSpeedValue(*chosen_)))
        MessageBox(this, LocalText(kSection, u"SpeedNotSet", u"The pointer speed could not be set."),
            GetWindowText(), MB_OK);
}

void CPointerspeedDlg::OnOK()
{
    // Sending comes before closing, as it needs the open receiver. A failed write shows its
    // message and the dialog still ends with OK.
    OnApply();
    receiver_.Close();
    EndDialog(int(IDOK));
}

void CPointerspeedDlg::OnCancel()
{
    receiver_.Close();
    EndDialog(int(IDCANCEL));
}

void CPointerspeedDlg::OnClose()
{
    OnCancel();
}

BOOL CPointerspeedDlg::OnCopyData(CWnd*, const COPYDATASTRUCT*)
{
    // The whiteboard's speed level (123) and language change (3) need nothing here.
    return TRUE;
}

void CPointerspeedDlg::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    // The height is divided before it is doubled: 128 gives 42, then 84, above the buttons at 92.
    // A width of 414 gives a right edge of 393.
    dc.fillRect(
        QRect(QPoint(15, 15), QPoint(client.Width() * 19 / 20, (client.Height() / 3) * 2)), Qt::white);
}
