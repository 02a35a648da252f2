/*
 * Removes graphics or the background picture from one page and records each removal for undo.
 * Every function first checks that there is something to take, then opens or writes the undo
 * record, changes the page, and finally notifies the root graphic through subjectDidChanged.
 * RemoveTypes records in the document's own undo list, while the other two use the context passed
 * in.
 */
#include "whiteboard/view/toolpanels/PageClearing.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/media/CSoundPlay.h"
#include "canvas/media/VideoGraphic.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"

#include <vector>

namespace PageClearing {

namespace {

// Whether Graphic::RemoveTypeGraphics would take anything below g: an unlocked leaf of the
// type that has no locked group above it.
bool removesAny(const Graphic& g, int type)
{
    for (const Graphic* child : g.subgraphics) {
        if (child->lockItem.locked)
            continue;
        // A child without subgraphics is judged by its own type; one with subgraphics is only
        // searched, and its own type doesn't count.
        if (child->subgraphics.empty() ? child->type == type : removesAny(*child, type))
            return true;
    }
    return false;
}

} // namespace

bool RemoveTypes(Canvas& page, std::initializer_list<int> types, const QString& caption)
{
    Graphic* root = page.rootGraphic;
    if (!root || !page.document)
        return false;
    // All types are tried before the step is opened. For lines and shapes, one unlocked line is
    // enough to go on, and both types then share a single step.
    bool any = false;
    for (int type : types)
        any = any || removesAny(*root, type);
    if (!any)
        return false;
    CUndoList& history = page.document->undoList;
    history.CreateUndoDataSet(caption, &page);
    for (int type : types)
        root->RemoveTypeGraphics(type, history);
    root->subjectDidChanged();
    return true;
}

bool RemoveBackgroundPicture(Canvas& page, UndoContext& context)
{
    if (!page.backgroundImage)
        return false;
    // Recorded before the colour is set, while the picture is still on the page.
    RecordUndoClearBackground(context, &page);
    // Opaque white; the picture goes with it.
    page.SetBackgroundColor(0xFFFFFFFF);
    if (page.rootGraphic)
        page.rootGraphic->subjectDidChanged();
    return true;
}

bool RemoveEveryGraphic(Canvas& page, UndoContext& context, const QString& caption,
    const std::function<void(Graphic*)>& videoRemoved)
{
    Graphic* root = page.rootGraphic;
    if (!root)
        return false;
    // The shared selection is filled with the root's direct children; groups go as a whole, not
    // piece by piece.
    SelectedGraphics.assign(root->subgraphics.begin(), root->subgraphics.end());
    if (SelectedGraphics.empty()) {
        root->subjectDidChanged();
        return false;
    }
    BeginUndoDataSet(context, &page, caption);
    // The loop runs over its own copy, because removal changes the root's list and the selection
    // is shared state that calls made inside could alter.
    const std::vector<Graphic*> graphics = SelectedGraphics;
    for (Graphic* g : graphics) {
        Graphic* parent = g->GetSuperGraphic();
        if (!parent)
            continue;
        if (g->type == GRAPHIC_VIDEO) {
            if (videoRemoved)
                videoRemoved(g);
            CloseRemovedVideoGraphic(g, &page);
        }
        if (g->soundPlayer && g->soundPlayer->IsPlaying()) {
            g->soundPlayer->Stop();
            g->soundPlayer->Exit();
            delete g->soundPlayer;
            // The graphic lives on in the undo record, so it must not keep a pointer to the
            // deleted player.
            g->soundPlayer = nullptr;
        }
        if (Graphic* camera = g->FindDoccamGraphic())
            static_cast<DoCamGraphic*>(camera)->Pause();
        const int index = parent->RemoveGraphics(g);
        // Set again after the removal, so the graphic names this page when it is recorded.
        g->canvas = &page;
        RecordUndoRemove(context, g, index);
    }
    SelectedGraphics.clear();
    context.addToOpenStep = 0;
    root->subjectDidChanged();
    return true;
}

} // namespace PageClearing
