/*
 * Relabels one voting choice and keeps its page's voting table in step. The text is read from the
 * choice's rich edit control, stored in the table without its label, and the new label is written
 * over the old one in the control. The picture is regenerated last, once text and index agree.
 */
#include "whiteboard/view/view/QuestionChoiceLabel.h"

#include "canvas/document/Canvas.h"
#include "canvas/text/CRicheditDialog.h"
#include "canvas/text/VotingChoiceGraphic.h"
#include "whiteboard/view/document/UndoRecording.h"

#include <iterator>

namespace {

bool StartsWithLabel(const QString& text)
{
    // Digits and letters both count, so a page that changes its numbering style gets the old label
    // replaced, not doubled.
    if (text.size() < 2 || text[1] != QLatin1Char('.'))
        return false;
    const QChar first = text[0];
    return (first >= QLatin1Char('1') && first <= QLatin1Char('6'))
        || (first >= QLatin1Char('A') && first <= QLatin1Char('F'));
}

} // namespace

void SetQuestionChoiceLabel(VotingChoiceGraphic* choice, int index, ChoiceUndo undo, UndoContext& context)
{
    Canvas* page = choice ? choice->canvas : nullptr;
    if (!page || !choice->editor || index < 0 || index >= int(std::size(page->votingTable.answers)))
        return;
    VotingTable& table = page->votingTable;
    choice->pictureReady = 0;
    // Recorded before the text and index change, while the choice still has its old state.
    if (undo == ChoiceUndo::Recorded)
        RecordUndoChoiceTitle(context, choice);

    CAutoRichEditCtrl& text = choice->editor->richEdit;
    const QString shown = text.GetWindowText();
    if (StartsWithLabel(shown)) {
        table.answers[index] = shown.mid(2);
        text.SetSel(0, 2);
    } else {
        table.answers[index] = shown;
        // An empty selection at the start makes ReplaceSel insert the label without overwriting
        // text.
        text.SetSel(0, 0);
    }
    // Index 2 gives "3." or "C.".
    const QString label = table.choiceNumberType == 0 ? QStringLiteral("%1.").arg(index + 1)
                                                      : QStringLiteral("%1.").arg(QChar(u'A' + index));
    text.ReplaceSel(label, FALSE);

    choice->choiceIndex = static_cast<signed char>(index);
    table.correctAnswers[index] = choice->isCorrectAnswer ? 1 : 0;
    choice->pictureReady = 1;
    choice->GenerateImage();
    choice->subjectDidChanged();
}
