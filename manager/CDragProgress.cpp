/*
 * Shows the progress of work done on another thread. The worker writes m_nPercent and the dialog's
 * timer carries it to the bar, so the worker need not touch the bar's window; m_bDone travels the
 * other way and says that the dialog has ended. OnInitDialog starts the timer, and both reaching
 * 100 and pressing Cancel end in OnCancel.
 */
#include "manager/CDragProgress.h"

#include "manager/DialogPlacement.h"
#include "support/strings/LocalText.h"

#include <QPainter>

void CProgressBar::SetRange(int lower, int upper)
{
    m_nLower = lower;
    // Keeps the range at least one wide because OnPaint divides by it: SetRange(5, 5) gives 5 to
    // 6.
    m_nUpper = upper > lower ? upper : lower + 1;
    Invalidate();
}

void CProgressBar::SetPos(int position)
{
    // Clamped to the current range, so the range has to be set before the position.
    m_nPos = std::clamp(position, m_nLower, m_nUpper);
    Invalidate();
}

void CProgressBar::OnPaint(QPainter& dc)
{
    const RECT client = GetClientRect();
    const QRect box(0, 0, client.right, client.bottom);
    dc.fillRect(box, QColor(0xE6, 0xE6, 0xE6));
    // Multiplying before dividing keeps the integer result exact enough: 336 pixels at 25 in a
    // range of 0 to 100 fill 84, whereas 25 / 100 first would give 0.
    const int filled = box.width() * (m_nPos - m_nLower) / (m_nUpper - m_nLower);
    dc.fillRect(QRect(0, 0, filled, box.height()), QColor(0x06, 0xB0, 0x25));
    dc.setPen(QColor(0xBC, 0xBC, 0xBC));
    dc.drawRect(box.adjusted(0, 0, -1, -1));
}

namespace {

DialogTemplate progressTemplate()
{
    DialogTemplate t;
    t.className = QStringLiteral("#32770");
    t.title = QStringLiteral("Progress");
    t.rect = RECT{0, 0, 360, 130};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {
        {CDragProgress::IDC_ACTION, ControlKind::Static, RECT{12, 12, 348, 32}, {}, {}, {}},
        {CDragProgress::IDC_LEFT, ControlKind::Static, RECT{12, 36, 348, 56}, {}, {}, {}},
        {CDragProgress::IDC_PROGRESS, ControlKind::Static, RECT{12, 62, 348, 80}, {}, {}, {}},
        {IDCANCEL, ControlKind::Button, RECT{268, 92, 348, 118},
            LocalText(u"CMyLibraryDialog", u"Cancel", u"Cancel"), {}, {}},
    };
    return t;
}

} // namespace

CDragProgress::CDragProgress()
    : CDialog(progressTemplate())
{
}

void CDragProgress::DoDataExchange()
{
    DDX_Control(IDC_ACTION, m_action);
    DDX_Control(IDC_LEFT, m_left);
    DDX_Control(IDC_PROGRESS, m_bar);
}

BOOL CDragProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOverOwner(*this);
    m_bar.SetRange(0, 100);
    m_bar.SetPos(0);
    SetTimer(kTimer, kTimerMs);
    return TRUE;
}

void CDragProgress::SetProgressText(const QString& action, int filesLeft)
{
    // Text that comes before the two fields have windows is dropped.
    if (!m_action.GetSafeHwnd() || !m_left.GetSafeHwnd())
        return;
    m_action.SetWindowText(action);
    m_left.SetWindowText(QStringLiteral("Left %1 files...").arg(filesLeft));
}

QString CDragProgress::ActionText() const
{
    return m_action.GetWindowText();
}

QString CDragProgress::LeftText() const
{
    return m_left.GetWindowText();
}

void CDragProgress::OnTimer(UINT_PTR id)
{
    if (id != kTimer)
        return;
    // Read once, so that both tests below see the same value even if the worker writes in between.
    const int percent = m_nPercent;
    // A value above 100 leaves the bar where it was but still ends the dialog below.
    if (percent <= 100)
        m_bar.SetPos(percent);
    if (percent >= 100) {
        m_bDone = true;
        KillTimer(kTimer);
        OnCancel();
    }
}

// Also the way out of a finished import, so the dialog's result is IDCANCEL in that case too.
void CDragProgress::OnCancel()
{
    m_bDone = true;
    KillTimer(kTimer);
    EndDialog(IDCANCEL);
}
