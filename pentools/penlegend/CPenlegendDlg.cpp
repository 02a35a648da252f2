/*
 * Shows what the pen's three buttons do for the program in front. In automatic mode a one-second
 * timer and the loss of activation both lead to DetectForeground, which relabels when the kind of
 * front window changes. Other programs steer the legend by copy data: they end it, reload its
 * texts or switch automatic mode. The legend reports its own state to the teacher pen's window,
 * which it finds by its translated title.
 */
#include "pentools/penlegend/CPenlegendDlg.h"

#include "pentools/common/CopyDataCodec.h"
#include "pentools/common/PenSettingsFiles.h"
#include "pentools/common/PenToolFonts.h"
#include "pentools/common/PenToolLanguages.h"
#include "pentools/common/PenToolProcess.h"
#include "platform/ui/ForegroundWindow.h"
#include "support/strings/LocalText.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int kWidth = 282;
constexpr int kHeight = 256;
// Index i here, in labels_ and in the list from PenButtonLabels means the same button, so the
// three must keep one order.
const std::array<UINT, 3> kLabelIds
    = {CPenlegendDlg::IDC_FIRST_BUTTON, CPenlegendDlg::IDC_SECOND_BUTTON, CPenlegendDlg::IDC_THIRD_BUTTON};

DialogTemplate penLegendTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Stelk buttonlegend");
    // RECT takes edges, not sizes: the bottom is 200 + 256 = 456.
    t.rect = RECT{0, 200, kWidth, 200 + kHeight};
    t.style = WS_POPUP;
    using C = CPenlegendDlg;
    t.controls = {
        {C::IDC_PEN, ControlKind::OwnerDrawButton, RECT{20, 40, 110, 196}, {}, {}, {}},
        {C::IDC_CLOSE, ControlKind::OwnerDrawButton, RECT{258, 4, 274, 20}, {}, {}, {}},
        {C::IDC_FIRST_BUTTON, ControlKind::Static, RECT{118, 52, 266, 76}, {}, {}, {}},
        {C::IDC_SECOND_BUTTON, ControlKind::Static, RECT{118, 106, 266, 130}, {}, {}, {}},
        {C::IDC_THIRD_BUTTON, ControlKind::Static, RECT{118, 160, 266, 184}, {}, {}, {}},
        {C::IDC_AUTO_HIDE, ControlKind::Button, RECT{14, 221, 30, 237}, {}, {}, {}, BS_AUTOCHECKBOX},
        {C::IDC_AUTO_HIDE_TEXT, ControlKind::Static, RECT{34, 217, 132, 241}, {}, {}, {}},
        {C::IDC_OTHER_SETTINGS, ControlKind::Button, RECT{140, 215, 270, 243}, {}, {}, {}},
    };
    return t;
}

} // namespace

CPenlegendDlg::CPenlegendDlg(PenToolFolders folders)
    : CLegendPanel(penLegendTemplate())
    , folders_(std::move(folders))
{
    AddCommandHandler(IDC_AUTO_HIDE, [this] { SetAutoHide(autoHide_.GetCheck() == BST_CHECKED); });
    AddCommandHandler(IDC_OTHER_SETTINGS, [this] { StartPenTool(folders_.install, "pensetup"); });
    AddCommandHandler(IDC_CLOSE, [this] {
        // The teacher pen's window hears 0 before the dialog ends, while this window's handle can
        // still be sent along.
        NotifyTeacherPenWindow(0);
        EndProgram();
    });
}

CPenlegendDlg::~CPenlegendDlg()
{
    // The connection's lambda holds this and has no receiver object that would end it, so without
    // this a later state change would call into a destroyed dialog.
    QObject::disconnect(activation_);
}

void CPenlegendDlg::DoDataExchange()
{
    DDX_Control(IDC_PEN, pen_);
    DDX_Control(IDC_CLOSE, close_);
    for (size_t i = 0; i < labels_.size(); ++i)
        DDX_Control(kLabelIds[i], labels_[i]);
    DDX_Control(IDC_AUTO_HIDE_TEXT, autoHideText_);
    DDX_Control(IDC_AUTO_HIDE, autoHide_);
}

BOOL CPenlegendDlg::OnInitDialog()
{
    CLegendPanel::OnInitDialog();
    // Lets another program's WM_CLOSE through to OnClose.
    AcceptFromOtherProcesses(WM_CLOSE);
    GetWidget()->setWindowFlag(Qt::Tool, true);
    StartAutoHide();
    const auto skin = folders_.install / "ToolBarDialogImage";
    const auto path = [&](const char* folder, const char* file) {
        return QString::fromStdU16String((skin / folder / file).u16string());
    };
    // Both states get the same picture, so the pen looks alike in either, unlike the close button.
    pen_.LoadPNG(path("QuorPenDlgs", "img_QuorStelk_info.png"), 'o');
    pen_.LoadPNG(path("QuorPenDlgs", "img_QuorStelk_info.png"), 'q');
    close_.LoadPNG(path("Common", "Close-Normal.png"), 'o');
    close_.LoadPNG(path("Common", "Close-Select.png"), 'q');
    for (CHoverPNGButton* button : {&pen_, &close_})
        button->m_nHoverStyle = 2;
    for (CStaticTrans& label : labels_) {
        label.GetWidget()->setFont(SansSerifFont(9));
        // The label backgrounds repeat the colours OnPaint puts beneath them: white here, the
        // grey-blue of the lower area for the Auto Hide text. Change them together.
        label.m_crBack = RGB(0xFF, 0xFF, 0xFF);
    }
    autoHideText_.GetWidget()->setFont(SansSerifFont(9));
    autoHideText_.m_crBack = RGB(0xE7, 0xEA, 0xF1);
    // The state is set before LoadTexts, which labels by kind_, and the notice comes after it,
    // because LoadTexts supplies the title used to find the window.
    showCommand_ = kShown;
    kind_ = ForegroundOther;
    LoadTexts();
    NotifyTeacherPenWindow(kShown);
    automatic_ = ReadAutoDetect(folders_);
    if (automatic_)
        SetTimer(kDetectTimer, 1000);
    // Losing activation in automatic mode looks at the new front window at once.
    activation_ = QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive && automatic_)
                DetectForeground();
        });
    return TRUE;
}

void CPenlegendDlg::LoadTexts()
{
    // The language is picked before the texts are read. The teacher pen's title is read again as
    // well, since a search with the old language's title would miss the window.
    PenToolLanguageTableEnglishVariants().Pick();
    teacherPenTitle_ = LocalText(u"QuorStelkSetting", u"DlgTitle", u"Teacher Pen Setting");
    autoHideText_.SetWindowText(LocalText(u"QuorPenButtonInfoDlg", u"AutoHide", u"Auto Hide"));
    GetDlgItem(IDC_OTHER_SETTINGS)
        ->SetWindowText(LocalText(u"QuorPenButtonInfoDlg", u"OtherSettings", u"Other Settings"));
    Relabel();
}

void CPenlegendDlg::Relabel()
{
    const auto& labels = PenButtonLabels(kind_);
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i].SetWindowText(LocalText(labels[i].section, labels[i].key, labels[i].defaultText));
}

bool CPenlegendDlg::OwnWindowInFront(uint32_t window) const
{
    // internalWinId does not create a native window and gives 0 for a widget without one, so a
    // zero handle would match such a widget.
    if (window == 0)
        return false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->internalWinId() == WId(window))
            return true;
    return false;
}

void CPenlegendDlg::DetectForeground()
{
    const auto front = ForegroundWindow();
    // Nothing changes while the teacher works with the legend itself.
    if (front && OwnWindowInFront(front->window))
        return;
    // With no foreground window the kind is decided from an empty title.
    const ForegroundKind kind
        = DetectForegroundKind(front ? std::u16string_view(front->title) : std::u16string_view());
    // The timer comes here every second; an unchanged kind leaves the labels alone.
    if (kind == kind_)
        return;
    kind_ = kind;
    Relabel();
}

void CPenlegendDlg::NotifyTeacherPenWindow(int command)
{
    // The result is dropped: without such a window there is nobody to tell. The command goes as
    // the message's code and this window's handle as its sender.
    SendCopyDataTo(std::nullopt, teacherPenTitle_, uint64_t(command), Int32Payload(9), GetSafeHwnd());
}

BOOL CPenlegendDlg::OnCopyData(CWnd*, const COPYDATASTRUCT* data)
{
    // A null pointer gives an empty payload whatever length the message claims.
    const std::span<const BYTE> payload(
        static_cast<const BYTE*>(data->lpData), data->lpData ? data->cbData : 0);
    switch (data->dwData) {
    case 0:
        // A payload too short for a number is ignored. Zero ends the legend without notifying the
        // teacher pen's window; another number marks it as shown and reports that.
        if (const auto value = ReadInt32Payload(payload)) {
            if (*value == 0) {
                EndProgram();
                break;
            }
            showCommand_ = kShown;
            NotifyTeacherPenWindow(showCommand_);
        }
        break;
    case 2:
        NotifyTeacherPenWindow(showCommand_);
        break;
    case 3:
        LoadTexts();
        // The controls got their new texts in LoadTexts, but the heading is drawn in OnPaint and
        // needs a repaint.
        Invalidate();
        break;
    case 10:
        // A repeated request changes nothing. The first one detects at once, so the labels do not
        // wait a second for the timer.
        if (!automatic_) {
            automatic_ = true;
            DetectForeground();
            SetTimer(kDetectTimer, 1000);
        }
        break;
    case 11:
        if (automatic_) {
            automatic_ = false;
            KillTimer(kDetectTimer);
            // Without detection the labels go back to those for other programs, the ones the
            // legend starts with.
            if (kind_ != ForegroundOther) {
                kind_ = ForegroundOther;
                Relabel();
            }
        }
        break;
    default:
        break;
    }
    return TRUE;
}

void CPenlegendDlg::EndProgram()
{
    // Ends the dialog directly, because OnCancel is empty and would leave it open.
    EndDialog(int(IDCANCEL));
}

void CPenlegendDlg::OnCancel()
{
    // Esc does not end the legend.
}

void CPenlegendDlg::OnClose()
{
    EndProgram();
}

BOOL CPenlegendDlg::OnEraseBkgnd(QPainter&)
{
    // Reports the background as done: the first two fills in OnPaint cover the whole client area.
    return TRUE;
}

void CPenlegendDlg::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const int w = client.Width();
    const int h = client.Height();
    // Later fills lie over earlier ones, so the order counts: the two background areas, then the
    // white field behind pen and labels, then the double line under the heading.
    dc.fillRect(QRect(0, 0, w, 12), QColor(0xF4, 0xF6, 0xF9));
    dc.fillRect(QRect(0, 12, w, h - 12), QColor(0xE7, 0xEA, 0xF1));
    dc.fillRect(QRect(11, 33, 260, 170), Qt::white);
    dc.fillRect(QRect(0, 24, w, 1), QColor(0xB4, 0xB4, 0xB4));
    dc.fillRect(QRect(0, 25, w, 1), Qt::white);
    dc.setFont(SansSerifPixelFont(14, QFont::Bold));
    dc.setPen(QColor(0x64, 0x64, 0x64));
    // At the width of 282 the text gets 282 - 45 = 237 pixels from x = 15 and ends at 252, just
    // before the close button at 258.
    dc.drawText(QRect(15, 3, w - 45, 20), Qt::AlignLeft | Qt::AlignTop,
        LocalText(u"QuorStelkBtnInfo", u"DlgTitle", u"buttonlegend"));
}

void CPenlegendDlg::OnTimer(UINT_PTR id)
{
    // Both timers arrive here and are told apart by id; detection runs in automatic mode only, as
    // its timer is stopped otherwise.
    if (id == kDetectTimer)
        DetectForeground();
    else if (id == kAutoHideTimer)
        RunAutoHide();
}
