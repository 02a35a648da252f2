/*
 * Pure functions on texts and sizes, without page or window. The label functions build on each
 * other, ChoiceGraphicText on ChoiceLabel, while StripChoicePrefix takes such a label off again.
 */
#include "whiteboard/response/voteedit/VoteEditRules.h"

#include <QRegularExpression>
#include <algorithm>
#include <climits>

int ParsePoints(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^[ \\t]*([+-]?[0-9]+)"));
    const QRegularExpressionMatch number = leading.match(text);
    if (!number.hasMatch())
        return 0;
    bool fits = false;
    const qlonglong value = number.captured(1).toLongLong(&fits);
    // Too many digits even for 64 bits, so the sign alone picks the end. A number such as
    // 3000000000 does fit and is clamped below to 2147483647.
    if (!fits)
        return number.captured(1).startsWith(u'-') ? INT_MIN : INT_MAX;
    return int(std::clamp<qlonglong>(value, INT_MIN, INT_MAX));
}

QString ChoiceLabel(int index, int numberType)
{
    return numberType != 0 ? QString(QChar(u'A' + index)) : QString::number(index + 1);
}

QString ChoiceGraphicText(int index, int numberType, const QString& choice)
{
    return ChoiceLabel(index, numberType) + u'.' + choice;
}

QString StripChoicePrefix(const QString& choice)
{
    // Only the first stop counts: "B.Paris" gives "Paris", and "B.St. Ives" gives "St. Ives".
    const qsizetype stop = choice.indexOf(u'.');
    return stop < 0 ? choice : choice.mid(stop + 1);
}

std::filesystem::path QuestionTemplateFile(const std::filesystem::path& installFolder, int choiceCount)
{
    return installFolder / "ToolBarDialogImage"
        / ("SRSType" + std::to_string(std::clamp(choiceCount, 0, 6)) + ".kbx");
}

QSizeF TemplateTextBox(
    QSizeF measured, int size, int textBytes, double pageWidth, double x, double templateWidth)
{
    // Four bytes that measure empty at size 30 get a box of 100 by 45.
    const bool empty = measured.width() <= 0 || measured.height() <= 0;
    const double width = empty ? 25.0 * textBytes : 2 * measured.width();
    const double height = empty ? 1.5 * size : measured.height();
    if (width <= 0.8 * pageWidth)
        return QSizeF(width, empty ? height : 2 * height);
    // Wrapped: as many lines more as the text is wider than the room, and one spare.
    const double room = pageWidth - 2 * x > 0 ? pageWidth - 2 * x : templateWidth;
    if (room <= 0)
        return QSizeF(width, empty ? height : 2 * height);
    // With 600 x 40 measured, a page of 1000 and x 100, the width of 1200 exceeds 800. The room is
    // 800, the area 48000, that is 1.5 lines, and with the spare one the height is 100.
    const double area = width * height;
    return QSizeF(room, height * (area / room / height + 1));
}
