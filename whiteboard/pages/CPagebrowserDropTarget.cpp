/*
 * Lets the page browser take graphics dragged out of the board and moves them to the page under
 * the cursor. Entering settles once whether the drag carries the program's own format; over and
 * drop then work out the target page afresh from the cursor through EffectAt. The dragged data
 * serves only for that format test: what moves is the global SelectedGraphics, cut from the
 * current view's page by MoveSelectionTo.
 */
#include "whiteboard/pages/CPagebrowserDropTarget.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/text/TextGraphic.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Registered once, on the first call. The system gives the same number for the same name, so a
// drag source must register exactly this string to be accepted here.
UINT graphicFormat()
{
    static const UINT format = RegisterClipboardFormatW(QStringLiteral("QuorPlusGraphic"));
    return format;
}

bool isVoting(const Graphic* g)
{
    return g->type == GRAPHIC_VOTING_QUESTION || g->type == GRAPHIC_VOTING_CHOICE;
}

// The types whose copies get zoom 1 and their text saved on a move. MoveSelectionTo casts such a
// copy to TextGraphic when it has an editor, so a type added here must be a TextGraphic in that
// case.
bool isTextLike(const Graphic* g)
{
    return g->type == GRAPHIC_TEXT || g->type == GRAPHIC_WEB_LINK || g->type == GRAPHIC_AUDIO;
}

} // namespace

CPagebrowserDropTarget::CPagebrowserDropTarget(CurrentView view, PageAt pageAt, SharingActive sharing)
    : m_view(std::move(view))
    , m_pageAt(std::move(pageAt))
    , m_sharing(std::move(sharing))
{
}

// Besides returning the effect, this sets m_nDropPage, which OnDrop reads. The field is cleared
// first, so every refusal leaves -1 behind.
DWORD CPagebrowserDropTarget::EffectAt(POINT screen)
{
    CQuorNoteView* view = m_view();
    m_nDropPage = -1;
    if (!view || !view->page || !m_bAccepting)
        return DROPEFFECT_NONE;
    const int index = m_pageAt(screen);
    LxDocument& document = *view->GetDocument()->lxDocument;
    // The range is checked first, so GetCanvas and m_sharing are asked only about pages the
    // document has.
    if (index < 0 || index >= document.count || document.GetCanvas(index) == view->page || m_sharing(index))
        return DROPEFFECT_NONE;
    m_nDropPage = index;
    // The drop always moves, Ctrl or not: the cursor says so.
    return DROPEFFECT_MOVE;
}

DWORD CPagebrowserDropTarget::OnDragEnter(const QMimeData& data, POINT screen)
{
    CQuorNoteView* view = m_view();
    m_bAccepting = view && view->GetDocument() && view->GetDocument()->lxDocument
        && HasDragFormat(data, graphicFormat());
    return EffectAt(screen);
}

DWORD CPagebrowserDropTarget::OnDragOver(const QMimeData&, POINT screen)
{
    return EffectAt(screen);
}

void CPagebrowserDropTarget::OnDragLeave()
{
    m_nDropPage = -1;
    m_bAccepting = false;
}

BOOL CPagebrowserDropTarget::OnDrop(const QMimeData&, POINT screen)
{
    // Must run before m_bAccepting is cleared, since EffectAt finds no page while the drag is not
    // accepted.
    EffectAt(screen);
    const int target = m_nDropPage;
    const bool accepting = std::exchange(m_bAccepting, false);
    m_nDropPage = -1;
    CQuorNoteView* view = m_view();
    if (!view || target < 0)
        return FALSE;
    if (!accepting || SelectedGraphics.empty())
        return TRUE;
    return MoveSelectionTo(*view, target) ? TRUE : FALSE;
}

bool CPagebrowserDropTarget::MoveSelectionTo(CQuorNoteView& view, int targetIndex)
{
    CQuorNoteDoc* document = view.GetDocument();
    Canvas* source = view.page;
    Canvas* target
        = document && document->lxDocument ? document->lxDocument->GetCanvas(targetIndex) : nullptr;
    if (!source || !target || target == source || SelectedGraphics.empty())
        return false;
    UndoContext& undo = document->undoContext;
    std::vector<Graphic*> moving;
    Graphic* camera = nullptr;
    for (Graphic* g : SelectedGraphics) {
        // The first camera picture moves itself if the target has none; a further one, or one
        // meeting a camera already there, is copied like the rest.
        if (isVoting(g))
            continue;
        if (g->type == GRAPHIC_DOCCAM && !camera && !target->rootGraphic->FindDoccamGraphic())
            camera = g;
        else
            moving.push_back(g);
    }
    // Checked before the undo step opens, so a selection of voting graphics alone leaves no empty
    // step.
    if (moving.empty() && !camera)
        return false;

    BeginUndoDataSet(undo, target, LocalText(u"RightMenuSelect", u"Paste", u"Paste"));
    // The live camera picture goes over itself: there is one per page and it keeps its feed.
    if (camera) {
        if (Graphic* parent = camera->GetSuperGraphic()) {
            const int index = parent->RemoveGraphics(camera);
            target->rootGraphic->AddSubgraphic(camera);
            RecordUndoGive(undo, camera, parent, index, target->rootGraphic);
        }
    }
    float minX = 9999, minY = 9999;
    for (const Graphic* g : moving) {
        minX = std::min(minX, g->frame.X);
        minY = std::min(minY, g->frame.Y);
    }
    for (Graphic* g : moving) {
        Graphic* copy = g->Clone();
        if (isTextLike(copy)) {
            copy->editorZoom = 1.0f;
            if (copy->editor)
                static_cast<TextGraphic*>(copy)->SaveBaseRicheditRtf();
        }
        // The group's top left corner lands 100 past the target's origin and the spacing is kept.
        // With originX 0 and minX 250 the shift is -150: graphics at 250 and 400 go to 100 and
        // 250.
        copy->Offset(target->originX + 100 - minX, target->originY + 100 - minY);
        target->rootGraphic->AddSubgraphic(copy);
        RecordUndoCreate(undo, copy, QString());
    }
    // Originals leave only after all the copies are made and placed.
    for (Graphic* g : moving) {
        Graphic* parent = g->GetSuperGraphic();
        if (!parent)
            continue;
        const int index = parent->RemoveGraphics(g);
        g->canvas = source;
        RecordUndoRemove(undo, g, index);
    }
    undo.addToOpenStep = 0;
    // The originals are off the page now, so the selection must not go on pointing at them.
    SelectedGraphics.clear();
    document->SetModifiedFlag(TRUE);
    source->rootGraphic->subjectDidChanged();
    view.InvalidateView();
    return true;
}
