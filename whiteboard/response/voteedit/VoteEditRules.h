#pragma once
// The question editor's plain rules: the points typed, the choices' labels and the texts their
// graphics show, the question template of a number of choices, and the box a template's text
// graphic gets for its text.

#include <QSizeF>
#include <QString>
#include <filesystem>

// The points edit's text as the page keeps it: the leading decimal number ("12a" is 12), 0
// when there is none; beyond the int range the nearest end of it.
int ParsePoints(const QString& text);

// A choice's label in the list: "A".."F" with letters (numberType non-zero), else "1".."6".
QString ChoiceLabel(int index, int numberType);
// The text of a choice graphic: the label, a full stop and the choice ("B.Paris").
QString ChoiceGraphicText(int index, int numberType, const QString& choice);
// A choice as the editor lists it: everything up to and including the first full stop goes
// (a label the text once carried).
QString StripChoicePrefix(const QString& choice);

// ToolBarDialogImage/SRSType<n>.kbx of the install folder, n the number of choices (0 to 6).
std::filesystem::path QuestionTemplateFile(const std::filesystem::path& installFolder, int choiceCount);

// The box of a template's text graphic. measured: the text's size at size pixels in a
// 1000 x 1000 box (empty when nothing measured); textBytes: its length in 8-bit text; x: the
// graphic's left edge on the page; templateWidth: the width the template gave it. Twice the
// measured width, at most 0.8 of the page: wider texts wrap to the page less twice x, growing
// in height; a graphic right of the page's middle keeps its template width to wrap in.
QSizeF TemplateTextBox(
    QSizeF measured, int size, int textBytes, double pageWidth, double x, double templateWidth);
