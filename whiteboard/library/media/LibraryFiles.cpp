/*
 * Both insertions check the view, its page and its document first, then load the file, change the
 * document and bring the windows up to date. A graphic is built from the file's text by the page
 * itself and then recorded for undo. Document pages are cloned as owned objects and handed one by
 * one to the caller's callback.
 */
#include "whiteboard/library/media/LibraryFiles.h"

#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/text/TextGraphic.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/CriticalSection.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A single graphic with pictures inside may be large, but not without end.
constexpr size_t kMostGraphicFileBytes = size_t(256) << 20;

// Text boxes and their kinds, also inside groups, edit at the page's zoom from their own text.
void prepareTexts(Graphic& graphic, float zoom)
{
    if (auto* text = dynamic_cast<TextGraphic*>(&graphic)) {
        // The zoom is set before the base text is saved; the recursion below gives each text
        // inside a group the same two steps.
        text->editorZoom = zoom;
        text->SaveBaseRicheditRtf();
    }
    for (Graphic* child : graphic.subgraphics)
        if (child)
            prepareTexts(*child, zoom);
}

} // namespace

bool InsertGraphicFile(CQuorNoteView& view, const QString& path, POINT at)
{
    Canvas* page = view.page;
    CQuorNoteDoc* document = view.GetDocument();
    if (!page || view.pageIndex < 0 || !document || IsSharedClientPage(document->undoContext, page))
        return false;
    std::string text;
    if (readWholeFile(std::filesystem::path(path.toStdString()), text, kMostGraphicFileBytes)
        != FileRead::Read)
        return false;
    Graphic* graphic = nullptr;
    {
        // The guard's block ends right after the page has taken the graphic, so the lock is not
        // held during the vote check, the undo record and the window updates.
        CriticalSectionGuard guard(view.Host().GraphicListLock());
        graphic = page->AddGraphic(text.c_str(), at);
    }
    if (!graphic || !view.AdmitInsertedVoteGraphic(graphic))
        return false;
    prepareTexts(*graphic, page->scaleX);
    RecordUndoCreate(document->undoContext, graphic, QStringLiteral("Insert Graphic"));
    graphic->subjectDidChanged();
    view.Host().PageObjectsChanged(&view);
    view.Invalidate(true);
    view.Host().BringMainFrameToFront();
    return true;
}

bool InsertDocumentPages(
    CQuorNoteView& view, const QString& path, const std::function<bool(Canvas*)>& insertAfterCurrent)
{
    CQuorNoteDoc* document = view.GetDocument();
    if (!document || !view.page || view.pageIndex < 0)
        return false;
    std::vector<std::unique_ptr<Canvas>> pages = document->ClonePagesOfFile(path);
    // Taken before the loop because the callback shows each page it inserts, which can move the
    // view's index. From page 2, first stays 3 however many pages follow.
    const int first = view.pageIndex + 1;
    int inserted = 0;
    for (std::unique_ptr<Canvas>& copy : pages) {
        if (!insertAfterCurrent(copy.get()))
            break;
        // The callback has accepted the page, so ownership is given up here. When it refuses, the
        // unique_ptr still frees that copy and the remaining ones, while pages already inserted
        // stay.
        copy.release();
        ++inserted;
    }
    if (inserted == 0)
        return false;
    view.SetCurrentCanvas(first);
    view.ExtendActivePageToWindow();
    document->SetModifiedFlag(TRUE);
    view.Host().SyncPageBrowser(&view);
    return true;
}
