/*
 * Draws the parts the vote panels share and keeps no state between calls. A pen's cell is painted
 * in layers onto the caller's painter, at an origin the caller works out. The scroll bar helper
 * writes the corrected position back through its reference, so it has to run before that position
 * is used to place cells.
 */
#include "whiteboard/response/votepanel/VotePanelDrawing.h"

#include "platform/ui/CScrollBar.h"
#include "whiteboard/response/vote/PenRecord.h"
#include "whiteboard/response/votepanel/VotePanelRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <QImage>
#include <QPainter>

QFont TimesFont(int points)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(points);
    return font;
}

QString InstallPicturePath(const std::filesystem::path& installFolder, const QString& relative)
{
    // No separator is put between the two, so relative must bring its own leading backslash.
    QString path = QString::fromStdU16String(installFolder.u16string()) + relative;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void LoadButtonPictures(
    CHoverPNGButton& button, const std::filesystem::path& installFolder, const QString& stem)
{
    button.LoadPNG(InstallPicturePath(installFolder, stem + QStringLiteral("-Normal.png")), 'o');
    button.LoadPNG(InstallPicturePath(installFolder, stem + QStringLiteral("-Select.png")), 'q');
}

void DrawPenCell(QPainter& dc, POINT origin, const PenRecord& pen, const QImage& heard, const QImage& silent,
    bool showAnswer)
{
    const QImage& face = pen.alive == 1 ? heard : silent;
    if (!face.isNull())
        dc.drawImage(origin.x, origin.y, face);
    if (showAnswer && pen.answer != 0)
        dc.fillRect(QRect(origin.x, origin.y, 33, 32), QColor::fromRgba(0x96359CD6));
    // The disc comes after face and tint so that neither covers the number. NoPen spares it an
    // outline, and the white pen must follow because text drawn with NoPen would not appear.
    dc.setPen(Qt::NoPen);
    dc.setBrush(Qt::black);
    const QRect disc(origin.x + 8, origin.y + 12, 18, 18);
    dc.drawEllipse(disc);
    dc.setPen(Qt::white);
    dc.drawText(disc, Qt::AlignCenter, QString::number(pen.penId));
}

bool ShowPenScrollBar(CScrollBar& bar, int pens, int& scroll)
{
    if (!PenGrid::Scrolls(pens)) {
        scroll = 0;
        bar.ShowWindow(SW_HIDE);
        return false;
    }
    // When the pens drop from 90 to 31, a scroll of 13 comes back as 1.
    scroll = PenGrid::ClampScroll(scroll, pens);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = PenGrid::ScrollMax(pens);
    info.nPage = 1;
    info.nPos = scroll;
    bar.SetScrollInfo(&info);
    bar.ShowWindow(SW_SHOW);
    return true;
}
