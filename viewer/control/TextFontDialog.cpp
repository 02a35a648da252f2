#include "viewer/control/TextFontDialog.h"

#include "platform/ui/CWnd.h"
#include "support/strings/Langtable.h"

#include <QColor>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace viewer {

namespace {

// The colours the system's font dialog offers, 0x00BBGGRR.
constexpr COLORREF kColours[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

QColor qtColour(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

std::optional<ChosenFont> ChooseFontWithColour(const ChosenFont& initial, CWnd* owner)
{
    QFont font(initial.face);
    // The dialog lists the installed families only: a face the system stands in for (Times New
    // Roman shown in a metric twin) would leave it on the list's first family and style. It
    // proposes the family the text is drawn in.
    font.setFamily(QFontInfo(font).family());
    font.setPointSizeF(initial.pointSizeTenths / 10.0);
    font.setWeight(initial.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    font.setStrikeOut(initial.strikeOut);
    QFontDialog dialog(font, owner ? owner->GetWidget() : nullptr);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    auto* colours = new QComboBox(&dialog);
    for (COLORREF c : kColours) {
        QPixmap swatch(24, 12);
        swatch.fill(qtColour(c));
        colours->addItem(QIcon(swatch), QString(), QVariant::fromValue(uint(c)));
    }
    colours->setCurrentIndex(0);
    for (int i = 0; i < colours->count(); ++i)
        if (colours->itemData(i).toUInt() == initial.colour)
            colours->setCurrentIndex(i);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(
            new QLabel(QString::fromUtf16(zynGetString(u"Camviewer3", u"FontColor", u"Color:")), &dialog),
            row, 0);
        grid->addWidget(colours, row, 1);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    ChosenFont result;
    result.face = chosen.family();
    result.pointSizeTenths = int(chosen.pointSizeF() * 10.0 + 0.5);
    result.weight = chosen.bold() ? 700 : 400;
    result.italic = chosen.italic();
    result.underline = chosen.underline();
    result.strikeOut = chosen.strikeOut();
    result.colour = COLORREF(colours->currentData().toUInt());
    return result;
}

} // namespace viewer
