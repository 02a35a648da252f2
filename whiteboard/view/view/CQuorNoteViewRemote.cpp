// CQuorNoteView: the remote page commands of a page server's clients.
#include "canvas/document/Canvas.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/DocumentHost.h"
#include "whiteboard/view/document/RemotePageCommands.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewHost.h"

// A command without a page is dropped. The document lock and the graphic list lock are handed on
// to the shared routine, not taken here.
void CQuorNoteView::OnRemoteAddGraphic(Canvas* page, const std::string& archive)
{
    if (!page)
        return;
    RemoteAddGraphic(
        *page, document_->undoContext, archive, document_->Host().DocumentLock(), host_.GraphicListLock());
    // Announced after the change, so that sharing sees the page with the new graphic.
    host_.PageSharingChanged();
}

void CQuorNoteView::OnRemoteEraserPath(Canvas* page, const std::string& path)
{
    if (!page)
        return;
    RemoteEraserPath(*page, path, document_->Host().DocumentLock());
    host_.PageSharingChanged();
}

// Only commands 16 to 19 reach the host; other numbers and a missing page are ignored silently.
void CQuorNoteView::OnRemoteClearing(UINT command, Canvas* page)
{
    if (page && command >= 16 && command <= 19)
        host_.RemoteClearing(page, command);
}
