/*
 * Runs a timed full-screen dialog whose whole state is the number of seconds left. OnInitDialog
 * stretches the window over the screen, gives the first beep and starts the timer; OnTimer hands
 * each tick to Tick, which counts down, asks for a repaint and ends the dialog at zero. OnPaint
 * draws from that number and from the page's style, which it reads anew each time, so the page has
 * to outlive the dialog.
 */
#include "whiteboard/response/votepanel/CVoteCountDown.h"

#include "canvas/document/Canvas.h"
#include "platform/ui/ScreenMetrics.h"

#include <QFont>
#include <QPainter>

namespace {

constexpr int kPictureWidth = 197, kPictureHeight = 55;
constexpr int kDigitX = 140;

DialogTemplate countDownTemplate()
{
    // One unit square is enough here, as OnInitDialog resizes the window to the screen.
    DialogTemplate t;
    t.rect = RECT{0, 0, 1, 1};
    t.style = WS_POPUP;
    t.exStyle = WS_EX_TOPMOST | WS_EX_LAYERED;
    return t;
}

} // namespace

CVoteCountDown::CVoteCountDown(
    std::filesystem::path installFolder, const Canvas* page, std::function<void()> beep)
    : CDialog(countDownTemplate())
    , m_installFolder(std::move(installFolder))
    , m_pPage(page)
    , m_beep(std::move(beep))
{
}

CVoteCountDown::~CVoteCountDown() = default;

QString CVoteCountDown::PictureName(int seconds, int style)
{
    if (style == 2)
        return QStringLiteral("Voting-StatusCountdownC-0.png");
    const QChar letter = style == 0 ? QLatin1Char('A') : style == 1 ? QLatin1Char('B') : QLatin1Char('D');
    // Seconds 5, 4, 3 and 2 give steps 0 to 3; 1 and anything out of range give 4. So 3 seconds in
    // style 0 is "Voting-StatusCountdownA-2.png".
    const int step = seconds >= 2 && seconds <= 5 ? 5 - seconds : 4;
    return QStringLiteral("Voting-StatusCountdown%1-%2.png").arg(letter).arg(step);
}

BOOL CVoteCountDown::OnInitDialog()
{
    CDialog::OnInitDialog();
    const SIZE screen = GetScreenSize();
    m_nScreenWidth = screen.cx;
    m_nScreenHeight = screen.cy;
    MoveWindow(0, 0, m_nScreenWidth, m_nScreenHeight, false);
    SetLayeredWindowAttributes(0xFFFFFF, kAlpha, LWA_ALPHA);
    m_nSecondsLeft = kSeconds;
    if (m_beep)
        m_beep();
    // Even without a page to draw, the five seconds end the count-down.
    SetTimer(kTimer, kSecondMs);
    return TRUE;
}

void CVoteCountDown::OnTimer(UINT_PTR id)
{
    if (id == kTimer)
        Tick();
}

void CVoteCountDown::Tick()
{
    --m_nSecondsLeft;
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    Invalidate(false);
    // The first beep came in OnInitDialog and ticks one to four add theirs; returning here keeps
    // the fifth tick silent, which makes five in all. The timer is stopped before the dialog ends
    // so that the count cannot go below zero.
    if (m_nSecondsLeft <= 0) {
        KillTimer(kTimer);
        EndDialog(IDOK);
        return;
    }
    if (m_beep)
        m_beep();
}

void CVoteCountDown::OnPaint(QPainter& dc)
{
    // The grey fill comes before the page check, so without a page the screen is plain grey.
    dc.fillRect(QRect(0, 0, m_nScreenWidth, m_nScreenHeight), QColor(0xED, 0xED, 0xED));
    if (!m_pPage)
        return;
    const int style = m_pPage->votingTable.countdownIndicatorType;
    // Centres the picture: on a 1920 x 1080 screen left is (1920 - 197) / 2 = 861 and top is (1080
    // - 55) / 2 = 512.
    const int left = (m_nScreenWidth - kPictureWidth) / 2;
    const int top = (m_nScreenHeight - kPictureHeight) / 2;
    QString path = QString::fromStdU16String(m_installFolder.u16string())
        + QStringLiteral("/ToolBarDialogImage/VoteCountDown/") + PictureName(m_nSecondsLeft, style);
    const QImage picture(path);
    // A missing picture is left out; the seconds still show.
    if (!picture.isNull())
        dc.drawImage(left, top, picture);
    if (!DrawsDigit(style))
        return;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(60);
    dc.setFont(font);
    dc.setRenderHint(QPainter::TextAntialiasing);
    dc.setPen(Qt::black);
    const QString digit = QString::number(m_nSecondsLeft);
    // Style C has its digit below the picture, since top + 55 is the picture's lower edge; A and B
    // have it beside the left part, 140 from the picture's corner.
    if (style == 2)
        dc.drawText(QRect(left + 40, top + 55, 80, 70), Qt::AlignLeft | Qt::AlignTop, digit);
    else
        dc.drawText(QRect(left + kDigitX, top - 8, 60, 70), Qt::AlignLeft | Qt::AlignTop, digit);
}
