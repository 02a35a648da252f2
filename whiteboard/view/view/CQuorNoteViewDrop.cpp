// Drops onto the view: the selection of another pane moves here; files of the whiteboard's own
// windows go in by their format, and what other programs drag (files, pictures, text) by kind.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/text/TextGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/ClipboardFormats.h"
#include "platform/ui/DragDrop.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/document/UndoRecording.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/MediaFiles.h"
#include "whiteboard/view/view/ViewHost.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// The drag formats of the whiteboard's windows, registered by name as the program does.
struct DropFormats {
    // Registering a name a second time gives back the same id, so these ids match those of the
    // window a drag starts from as long as both sides spell the name alike.
    UINT video = RegisterClipboardFormatW(QStringLiteral("VideoDragDropFormat"));
    UINT flash = RegisterClipboardFormatW(QStringLiteral("FlashDragDropFormat"));
    UINT audio = RegisterClipboardFormatW(QStringLiteral("AudioDragDropFormat"));
    UINT image = RegisterClipboardFormatW(QStringLiteral("ImageDragDropFormat"));
    UINT document = RegisterClipboardFormatW(QStringLiteral("KBXDragDropFormat"));
    UINT libraryPage = RegisterClipboardFormatW(QStringLiteral("KBXPageDragDropFormat"));
    UINT graphics = RegisterClipboardFormatW(QStringLiteral("QuorPlusGraphic"));
    UINT studentPen = RegisterClipboardFormatW(QStringLiteral("QuorPlusMI"));
};

// The ids are registered on the first call and kept for the rest of the run, so the drag handlers
// can ask for them at every mouse move.
const DropFormats& formats()
{
    static const DropFormats registered;
    return registered;
}

// True for objects and the pen as well as for files, which is why DropMedia can use it to keep
// such drags away from the handling of other programs' data.
bool hasWhiteboardFormat(const QMimeData& data)
{
    const DropFormats& f = formats();
    const UINT all[]
        = {f.video, f.flash, f.audio, f.image, f.document, f.libraryPage, f.graphics, f.studentPen};
    return std::any_of(
        std::begin(all), std::end(all), [&](UINT format) { return HasDragFormat(data, format); });
}

// The local files another program drags; links to anything else are no files of ours.
QStringList droppedFiles(const QMimeData& data)
{
    QStringList files;
    if (!data.hasUrls())
        return files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

// A web link alone does not count here; it gets in only when the drag also carries a picture or
// some text.
bool hasOtherProgramsData(const QMimeData& data)
{
    return !droppedFiles(data).isEmpty() || data.hasImage() || (data.hasText() && !data.text().isEmpty());
}

// Accepts null, so callers can pass the current pane's view unchecked and use its page once this
// has returned true.
bool keepsPage(const CQuorNoteView* view)
{
    return view && view->page && view->pageIndex >= 0;
}

} // namespace

// Looks at the page of the current pane, which is where dragged objects come from. Whether the
// page under the pointer may take them is tested apart from this, in OnDragEnter and OnDrop.
bool CQuorNoteView::DropAllowed(const QMimeData& data)
{
    CQuorNoteView* current = host_.CurrentPaneView();
    if (!host_.HasMainFrame() || !keepsPage(current) || !document_)
        return false;
    if (IsSharedClientPage(document_->undoContext, current->page))
        return false;
    return hasWhiteboardFormat(data) || hasOtherProgramsData(data);
}

// The point comes by value in client coordinates and is converted here, so the caller's own point
// stays unconverted. The far edges count as inside: on a page 800 wide, x = 800 is accepted and
// 801 is not.
DWORD CQuorNoteView::DropEffectAt(POINT point, DWORD keyState)
{
    ClientToCanvas(point);
    if (!page || point.x < 0 || point.y < 0 || float(point.x) > page->size.Width
        || float(point.y) > page->size.Height)
        return DROPEFFECT_NONE;
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Sets dropKind for the rest of the drag: 1 for selected objects, 2 for the pen, 0 for anything
// else or for a refusal. OnDragOver and OnDrop go by it instead of working the kind out again.
DWORD CQuorNoteView::OnDragEnter(const QMimeData& data, DWORD keyState, POINT point)
{
    dropKind = 0;
    if (!DropAllowed(data))
        return DROPEFFECT_NONE;
    if (HasDragFormat(data, formats().graphics)) {
        // DropAllowed has already made sure that this view and its page exist. Objects dragged
        // over the page they lie on are refused, as there is nothing to move.
        CQuorNoteView* current = host_.CurrentPaneView();
        if (current->page == page || IsSharedClientPage(document_->undoContext, page))
            return DROPEFFECT_NONE;
        dropKind = 1;
    } else if (HasDragFormat(data, formats().studentPen)) {
        dropKind = 2;
    } else {
        // Files and pictures answer in the moves, once over the page.
        return DROPEFFECT_NONE;
    }
    return DropEffectAt(point, keyState);
}

// For kinds 1 and 2 the Ctrl key chooses between copy and move; files, pictures and text show copy
// whatever the keys.
DWORD CQuorNoteView::OnDragOver(const QMimeData& data, DWORD keyState, POINT point)
{
    if (!DropAllowed(data))
        return DROPEFFECT_NONE;
    const DWORD effect = DropEffectAt(point, keyState);
    if (effect == DROPEFFECT_NONE || dropKind != 0)
        return effect;
    // Objects or a pen whose enter was refused (the same page shown here) stay refused.
    if (HasDragFormat(data, formats().graphics) || HasDragFormat(data, formats().studentPen))
        return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
}

void CQuorNoteView::OnDragLeave()
{
    dropKind = 0;
}

BOOL CQuorNoteView::OnDrop(const QMimeData& data, DWORD, POINT point)
{
    // The key state does not matter here, as only a point off the page is being ruled out.
    if (DropEffectAt(point, 0) == DROPEFFECT_NONE) {
        dropKind = 0;
        return FALSE;
    }
    // DropEffectAt converted its own copy, so this is the first conversion of this point;
    // DropMedia needs it in page coordinates.
    ClientToCanvas(point);
    CQuorNoteView* current = host_.CurrentPaneView();
    if (!host_.HasMainFrame() || !keepsPage(current) || !document_)
        return FALSE;
    if (dropKind == 1 && current != this && !SelectedGraphics.empty()) {
        if (!DropSelectionOfOtherPane())
            return FALSE;
    } else if (dropKind == 2) {
        if (IsSharedClientPage(document_->undoContext, page) || !host_.DropStudentPen(this))
            return FALSE;
    }
    // Reached after objects or a pen too. Their formats count as the whiteboard's own, so nothing
    // in the same drag is then inserted a second time as plain text or a picture.
    DropMedia(data, point);
    dropKind = 0;
    return TRUE;
}

// Moves the selection by cutting it in the current pane and pasting it here, so it lands where a
// paste would put it and not at the drop point.
bool CQuorNoteView::DropSelectionOfOtherPane()
{
    CQuorNoteView* current = host_.CurrentPaneView();
    // A page shows one live camera picture at most: only the first selected one moves here.
    if (!page->rootGraphic->FindDoccamGraphic()) {
        Graphic* parent = SelectedGraphics.front()->GetSuperGraphic();
        if (!parent)
            return false;
        auto camera = std::find_if(SelectedGraphics.begin(), SelectedGraphics.end(),
            [](const Graphic* g) { return g->type == GRAPHIC_DOCCAM; });
        if (camera != SelectedGraphics.end()) {
            // The camera graphic itself changes pages, because copy and cut pass over this type.
            // It must leave the selection before the cut below, which works on what is still
            // selected.
            Graphic* moved = *camera;
            parent->RemoveGraphics(moved);
            page->rootGraphic->AddSubgraphic(moved);
            SelectedGraphics.erase(camera);
        }
    }
    if (!SelectedGraphics.empty()) {
        current->OnEditCut();
        OnEditPaste(0);
    }
    host_.PageObjectsChanged(this);
    return true;
}

// The formats are tested independently, so a drag that carries several has each of them handled in
// turn.
void CQuorNoteView::DropMedia(const QMimeData& data, POINT at)
{
    const DropFormats& f = formats();
    if (HasDragFormat(data, f.image))
        InsertPictureFile(DragDataPath(data, f.image), at);
    if (HasDragFormat(data, f.video))
        InsertVideoFileToPage(DragDataPath(data, f.video), at);
    if (HasDragFormat(data, f.flash) && PageTakesMedia())
        host_.InsertLibraryMedia(this, DragDataPath(data, f.flash), at);
    if (HasDragFormat(data, f.audio))
        DropSound(DragDataPath(data, f.audio));
    if (HasDragFormat(data, f.document))
        host_.InsertLibraryMedia(this, DragDataPath(data, f.document), at);
    if (HasDragFormat(data, f.libraryPage))
        host_.InsertLibraryPage(this);
    if (!hasWhiteboardFormat(data))
        DropOtherProgramsData(data, at);
}

void CQuorNoteView::DropSound(const QString& path)
{
    if (!PageTakesMedia() || path.isEmpty())
        return;
    // Checked before the page's insertion offset is touched, so a refused file does not use up a
    // place.
    if (!IsPlayableSound(path)) {
        ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return;
    }
    // A dropped sound lines up at the page's insertion offset, wherever it was let go.
    const SIZE offset = page->GetInsertedGraphicOffset();
    page->AddInsertedGraphicOffset();
    AddSoundGraphic(path, paint::RectF(float(offset.cx), float(offset.cy), 120, 60));
}

void CQuorNoteView::DropOtherProgramsData(const QMimeData& data, POINT at)
{
    const QStringList files = droppedFiles(data);
    // Each file is judged alone, so one drop may mix kinds. Sounds are tested first; a file of no
    // known kind is handed to the host if the page takes media.
    for (const QString& path : files) {
        if (IsWaveSound(path) || MediaKindOf(path) == MediaKind::Sound)
            DropSound(path);
        else if (MediaKindOf(path) == MediaKind::Video)
            InsertVideoFileToPage(path, at);
        else if (MediaKindOf(path) == MediaKind::Picture)
            InsertPictureFile(path, at);
        else if (PageTakesMedia())
            host_.InsertLibraryMedia(this, path, at);
    }
    // A program that drags files may offer a picture or text of them as well; stopping here keeps
    // the same thing from going in twice.
    if (!files.isEmpty())
        return;
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        std::unique_ptr<paint::Bitmap> picture = image.isNull() ? nullptr : paint::Bitmap::FromQImage(image);
        if (picture && picture->GetWidth() > 0 && picture->GetHeight() > 0)
            InsertPicture(std::move(picture), at);
        else
            ShowInsertMessage(NotSupportedFormatText(), InsertMessageCaption());
        return;
    }
    if (data.hasText() && !data.text().isEmpty() && PageTakesMedia())
        AddTextBox(data.text(), at);
}
