/*
 * Turns typed text into an angle, applies it to the view's selection and labels the resulting undo
 * step. Apply recognises a new step by comparing the top of the undo list before and after the
 * rotation.
 */
#include "whiteboard/view/dialogs/FreeRotateCommand.h"

#include "canvas/document/LxDocument.h"
#include "canvas/undo/CUndoList.h"
#include "support/strings/Langtable.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// The edit holds at most 3 characters; the dialog reads at most this many.
constexpr int kReadLimit = 18;

} // namespace

// For example " -45x" skips the blank, takes the sign, reads 45 and stops at the x, giving -45.
int FreeRotateCommand::AngleFromText(const QString& text)
{
    const QString read = text.left(kReadLimit);
    int i = 0;
    while (i < read.size() && (read[i] == u' ' || (read[i] >= u'\t' && read[i] <= u'\r')))
        ++i;
    int sign = 1;
    if (i < read.size() && (read[i] == u'-' || read[i] == u'+'))
        sign = read[i++] == u'-' ? -1 : 1;
    long value = 0;
    for (; i < read.size() && read[i] >= u'0' && read[i] <= u'9' && value < 1'000'000'000; ++i)
        value = value * 10 + (read[i].unicode() - u'0');
    return int(sign * value);
}

bool FreeRotateCommand::Apply(CQuorNoteView* view, const QString& text)
{
    if (!view || !view->GetDocument() || !view->GetDocument()->lxDocument)
        return false;
    CUndoList& history = view->GetDocument()->lxDocument->undoList;
    // Null stands for an empty history, so the first step ever made also differs from it.
    const CUndoData* before = history.IsUndoEmpty() ? nullptr : history.GetTopUndoData();
    view->SetSelectionAngle(AngleFromText(text));
    if (!history.IsUndoEmpty() && history.GetTopUndoData() != before)
        history.SetUndoTip(QString::fromUtf16(zynGetString(u"MenuString", u"Free Rotate", u"Free Rotate")));
    return true;
}
