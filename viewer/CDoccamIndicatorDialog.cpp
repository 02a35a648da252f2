/*
 * Paints one line of camera state into a small black box and keeps a skinned label window stacked
 * on it. ShowAt stores the item number, places and raises both windows and starts the hide timer;
 * OnPaint later turns that number into text with the values read at that moment. CreateIndicator
 * has to run first, since the windows exist only after it.
 */
#include "viewer/CDoccamIndicatorDialog.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace viewer {

namespace {

constexpr UINT_PTR kHideTimer = 1;

DialogTemplate popupTemplate(const QString& title, DWORD exStyle)
{
    DialogTemplate t;
    t.title = title;
    t.rect = RECT{0, 0, CDoccamIndicatorDialog::kWidth, CDoccamIndicatorDialog::kHeight};
    t.style = WS_POPUP;
    t.exStyle = exStyle;
    return t;
}

// Times New Roman, 10 points, bold and italic; a sans-serif face where it is missing.
QFont indicatorFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    if (!QFontDatabase::families().contains(font.family()))
        font = QFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPointSize(10);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

} // namespace

CDoccamIndicatorLogo::CDoccamIndicatorLogo(std::filesystem::path skinFolder)
    : CLxBaseDialog(popupTemplate(QStringLiteral("CDoccamIndicatorLogo"), WS_EX_TOPMOST))
    , m_skinFolder(std::move(skinFolder))
{
}

BOOL CDoccamIndicatorLogo::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    // Going through UTF-16 keeps folder names with non-ASCII characters intact.
    SetBackgroundImage(QString::fromStdU16String((m_skinFolder / "Border" / "InfoLabel.png").u16string()));
    return TRUE;
}

CDoccamIndicatorDialog::CDoccamIndicatorDialog(
    std::filesystem::path skinFolder, std::function<IndicatorValues()> values)
    : CDialog(popupTemplate(QStringLiteral("CDoccamIndicatorDialog"), WS_EX_TOPMOST))
    , m_values(std::move(values))
    , m_logo(std::move(skinFolder))
{
}

// The label is created only once the box exists, so a failure can leave the box alone; the other
// methods therefore test the label's handle before using it.
bool CDoccamIndicatorDialog::CreateIndicator()
{
    return Create(nullptr) && m_logo.Create(nullptr);
}

BOOL CDoccamIndicatorDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bReady = 1;
    return TRUE;
}

void CDoccamIndicatorDialog::PlaceAt(const RECT& view)
{
    // For a view ending at (1000, 700) the box goes to (838, 668) and the label, one height
    // further up, to (838, 636).
    SetWindowPos(nullptr, view.right - kWidth, view.bottom - kHeight, kWidth, kHeight, SWP_NOZORDER);
    if (m_logo.GetSafeHwnd())
        m_logo.SetWindowPos(
            nullptr, view.right - kWidth, view.bottom - 2 * kHeight, kWidth, kHeight, SWP_NOZORDER);
}

void CDoccamIndicatorDialog::ShowAt(const RECT& view, int item)
{
    m_nItem = item;
    PlaceAt(view);
    ShowWindow(SW_SHOW);
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    if (m_logo.GetSafeHwnd()) {
        m_logo.ShowWindow(SW_SHOW);
        m_logo.SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Reusing the same timer id restarts the countdown, so a press during the three seconds
    // extends the showing instead of adding a second timer.
    SetTimer(kHideTimer, kShownMs);
    Invalidate(true);
}

QImage CDoccamIndicatorDialog::Picture(int item) const
{
    QImage picture(kWidth, kHeight, QImage::Format_ARGB32);
    picture.fill(QColor(0, 0, 0));
    const QString line = IndicatorText(item, m_values ? m_values() : IndicatorValues{});
    if (line.isEmpty())
        return picture;
    QPainter painter(&picture);
    const QFont font = indicatorFont();
    painter.setFont(font);
    const QRectF box = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, 100), 0, line);
    painter.setPen(QColor(255, 255, 255));
    const int x = int((kWidth - box.width()) * 0.5);
    const int y = int((kHeight - box.height()) * 0.5);
    painter.drawText(QRectF(x, y, box.width() + 1, box.height()), 0, line);
    return picture;
}

void CDoccamIndicatorDialog::OnPaint(QPainter& dc)
{
    dc.drawImage(0, 0, Picture(m_nItem));
}

void CDoccamIndicatorDialog::OnTimer(UINT_PTR id)
{
    // The timer would otherwise keep firing; each showing needs just one hide.
    KillTimer(id);
    ShowWindow(SW_HIDE);
    if (m_logo.GetSafeHwnd())
        m_logo.ShowWindow(SW_HIDE);
}

void CDoccamIndicatorDialog::OnDestroy()
{
    // The label was created without an owner, so it has to be destroyed here explicitly.
    if (m_logo.GetSafeHwnd())
        m_logo.DestroyWindow();
    CDialog::OnDestroy();
}

} // namespace viewer
