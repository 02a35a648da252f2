// CQuorNoteView: the page background pictures.

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/paint/Image.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QFileInfo>

namespace {

// Puts a chosen picture behind the current page or every page, and clears the current page's
// background again. Both commands first check the page's network role and desktop annotation mode,
// then record undo before touching a page. RepaintPage redraws the view only if the changed page
// is the one on show.
constexpr int kCurrentPageOnly = 2;
constexpr int kPictureBackground = 2;
constexpr int kEraseBackground = 0;

} // namespace

void CQuorNoteView::RepaintPage(Canvas* shown)
{
    if (shown != page)
        return;
    // Set before the invalidation, so that the coming paint finds it.
    redrawAll = 1;
    InvalidateView();
}

void CQuorNoteView::OnInsertBackgroundImage()
{
    if (!host_.HasMainFrame() || !page || !HasPages())
        return;
    LxDocument& model = *document_->lxDocument;
    if (host_.IsPageClient(model.GetNetwork(pageIndex))) {
        host_.ShowTopmostMessage(
            LocalText(u"CBackgroundPreviewDlg", u"NetworkWarning", u"Client can't insert Background Image!"));
        return;
    }
    if (host_.DesktopAnnotationMode())
        return;
    ViewHost::BackgroundPictureChoice choice;
    // Page, mode and layout are looked at again once the chooser returns, as they need not be what
    // they were before it ran.
    if (!host_.ChooseBackgroundPicture(choice) || host_.DesktopAnnotationMode())
        return;
    if (!QFileInfo::exists(choice.path)) {
        host_.ShowMessage(QStringLiteral("The image doesn't exist! "), QStringLiteral("boardapp"));
        return;
    }
    std::unique_ptr<paint::Image> picture = paint::Image::FromFile(choice.path);
    if (!page || choice.layout == -1)
        return;
    UndoContext& undo = document_->undoContext;
    if (choice.scope == kCurrentPageOnly) {
        RecordUndoInsertBackground(undo, page);
        // Ownership passes to the page through release.
        page->SetBackgroundImage(picture.release(), kPictureBackground, choice.layout);
        RepaintPage(page);
    } else {
        // Any scope other than the current page means all pages. Each gets its own clone and its
        // own undo record; the loaded original is freed on return.
        for (int i = 0; i < model.count; ++i) {
            Canvas* each = model.GetCanvas(i);
            if (!each)
                continue;
            RecordUndoInsertBackground(undo, each);
            each->SetBackgroundImage(picture->Clone().release(), kPictureBackground, choice.layout);
            RepaintPage(each);
        }
    }
    document_->SetModifiedFlag(TRUE);
    host_.PageObjectsChanged(this);
}

void CQuorNoteView::OnClearBackgroundImage()
{
    if (!page || !HasPages())
        return;
    // When this returns true, the local page is left untouched.
    if (host_.SendEraseCommandToServer(document_->lxDocument->GetNetwork(pageIndex), kEraseBackground))
        return;
    if (host_.DesktopAnnotationMode() || !page->backgroundImage)
        return;
    // The picture must still be on the page when it is recorded; after that, opaque white takes
    // its place.
    RecordUndoClearBackground(document_->undoContext, page);
    page->SetBackgroundColor(0xFFFFFFFF);
    RepaintPage(page);
    host_.SyncPageBrowser(this);
}
