/*
 * Lets the user pick the pointer speed with a slider whose number of positions depends on the
 * connected receiver's model. On start the dialog opens the receiver, reads its model, sizes the
 * slider and asks for the speed; the first report then places the slider and may send a corrected
 * speed back. Apply and OK turn the position into a speed and send it, while Cancel only closes
 * the receiver. The model has to be known before a report is handled or a speed is sent, since
 * both look up the speeds by model.
 */
#include "pentools/pointersetup/CPointersetupDlg.h"

#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "pentools/common/PointerSpeeds.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"
#include "support/strings/LocalText.h"

#include <QPainter>
#include <QWidget>

namespace {

constexpr int kWidth = 412;
constexpr int kHeight = 152;
// Same order as labels_ and the indexes in LoadTexts; the three must change together.
const std::array<UINT, 3> kLabelIds
    = {CPointersetupDlg::IDC_MOTION, CPointersetupDlg::IDC_SLOW, CPointersetupDlg::IDC_FAST};

// The slider is not in this list; OnInitDialog creates it in the gap between the Slow label,
// ending at 196, and the Fast label, starting at 340.
DialogTemplate pointersetupTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Pointer Setting");
    t.rect = RECT{300, 200, 300 + kWidth, 200 + kHeight};
    t.style = WS_POPUP | WS_CAPTION;
    using C = CPointersetupDlg;
    t.controls = {
        {C::IDC_MOTION_ICON, ControlKind::OwnerDrawButton, RECT{30, 34, 62, 66}, {}, {}, {}},
        {C::IDC_MOTION, ControlKind::Static, RECT{70, 38, 146, 62}, {}, {}, {}},
        {C::IDC_SLOW, ControlKind::Static, RECT{148, 38, 196, 62}, {}, {}, {}},
        {C::IDC_FAST, ControlKind::Static, RECT{340, 38, 390, 62}, {}, {}, {}},
        {IDOK, ControlKind::Button, RECT{130, 112, 210, 140}, {}, {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{220, 112, 300, 140}, {}, {}, {}},
        {C::IDC_APPLY, ControlKind::Button, RECT{310, 112, 390, 140}, {}, {}, {}},
    };
    return t;
}

} // namespace

CPointersetupDlg::CPointersetupDlg(PenToolFolders folders)
    : CDialog(pointersetupTemplate())
    , folders_(std::move(folders))
{
    AddCommandHandler(IDC_APPLY, [this] { OnApply(); });
    receiver_.onFirstSpeed = [this](BYTE speed) { OnFirstSpeed(speed); };
}

CPointersetupDlg::~CPointersetupDlg() = default;

void CPointersetupDlg::DoDataExchange()
{
    DDX_Control(IDC_MOTION_ICON, motionIcon_);
    for (size_t i = 0; i < labels_.size(); ++i)
        DDX_Control(kLabelIds[i], labels_[i]);
}

BOOL CPointersetupDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AcceptFromOtherProcesses(WM_CLOSE);
    AcceptBringToFront(*this);
    speed_.Create(WS_VISIBLE, RECT{198, 34, 336, 66}, this, IDC_SPEED);
    for (CStaticTrans& label : labels_)
        label.m_crBack = RGB(0xFF, 0xFF, 0xFF);
    LoadTexts();
    const QString icon = QString::fromStdU16String(
        (folders_.install / "ToolBarDialogImage" / "QuorPenDlgs" / "icon_Motion.png").u16string());
    motionIcon_.LoadPNG(icon, 'o');
    motionIcon_.LoadPNG(icon, 'q');
    if (!receiver_.Open()) {
        // Posted, so the box and EndDialog run from the event loop after initialisation has
        // returned, not in the middle of it.
        UiThread::Post([this] {
            MessageBox(this,
                LocalText(u"QuorStelkSetting", u"NoDongle",
                    u"No QuorPen dongles connected, this funciton cannot be executed!"),
                GetWindowText(), MB_OK);
            EndDialog(int(IDCANCEL));
        });
        return TRUE;
    }
    // Read after Open and before RequestSpeed, because OnFirstSpeed needs the model to interpret
    // the answer.
    secondModel_ = receiver_.ProductVersion() == 2;
    speed_.SetRange(1, int(PointerSetupSpeeds(secondModel_).size()));
    speed_.SetPos(1);
    receiver_.RequestSpeed();
    return TRUE;
}

void CPointersetupDlg::LoadTexts()
{
    SetWindowText(LocalText(u"pointersetup", u"DlgTitle", u"Pointer Setting"));
    labels_[0].SetWindowText(LocalText(u"QuorStelkSetting", u"Motion", u"Motion"));
    labels_[1].SetWindowText(LocalText(u"QuorStelkSetting", u"Slow", u"Slow"));
    labels_[2].SetWindowText(LocalText(u"QuorStelkSetting", u"Fast", u"Fast"));
    GetDlgItem(IDOK)->SetWindowText(LocalText(u"Public", u"OK", u"OK"));
    GetDlgItem(IDCANCEL)->SetWindowText(LocalText(u"Public", u"Cancel", u"Cancel"));
    GetDlgItem(IDC_APPLY)->SetWindowText(LocalText(u"Public", u"Apply", u"Apply"));
}

// On the first model a report of 12 gives position 2 and a correction to 10, sent at once; a
// report of 14 gives position 3 and no correction.
void CPointersetupDlg::OnFirstSpeed(BYTE speed)
{
    const PointerSetupSync sync = SyncPointerSetup(secondModel_, speed);
    if (sync.correction)
        SetSpeed(*sync.correction);
    speed_.SetPos(sync.position);
}

void CPointersetupDlg::SetSpeed(BYTE speed)
{
    // A closed receiver is passed over silently; only a failed write to an open one brings the
    // message.
    if (receiver_.IsOpen() && !receiver_.SetSpeed(speed))
        MessageBox(this,
            LocalText(u"QuorStelkSetting", u"SpeedNotSet", u"The pointer speed could not be set."),
            GetWindowText(), MB_OK);
}

void CPointersetupDlg::OnApply()
{
    const auto speeds = PointerSetupSpeeds(secondModel_);
    // Positions count from 1 and the table from 0: on the second model position 3 reads index 2,
    // speed 32. The clamp keeps the index inside the table.
    const int position = std::clamp(speed_.GetPos(), 1, int(speeds.size()));
    SetSpeed(speeds[size_t(position - 1)]);
}

// The speed is sent before the receiver is closed, since SetSpeed does nothing on a closed one. A
// failed write shows its message, but the dialog still ends with OK.
void CPointersetupDlg::OnOK()
{
    OnApply();
    ShowWindow(SW_HIDE);
    receiver_.Close();
    EndDialog(int(IDOK));
}

void CPointersetupDlg::OnCancel()
{
    receiver_.Close();
    EndDialog(int(IDCANCEL));
}

void CPointersetupDlg::OnClose()
{
    OnCancel();
}

void CPointersetupDlg::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    // For a client area of 412 by 152 the right edge is at 398 and the bottom at 101, just above
    // the buttons, which start at 112.
    const QRect box(QPoint(15, 10), QPoint(client.Width() * 29 / 30, client.Height() * 2 / 3));
    dc.fillRect(box, Qt::white);
    dc.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 2));
    dc.drawRect(box);
}
