// Pictures and the live camera picture put on the current page.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/ImageGraphic.h"
#include "canvas/graphics/LargeImageGraphic.h"
#include "platform/paint/Bitmap.h"
#include "platform/paint/Image.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/PictureInsertRules.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// Runs the dialog modally. Cancelling and accepting with nothing selected both come back as
// nullopt, so the caller has a single case to handle.
std::optional<QString> choosePictureFile(CWnd* owner, const QString& folder)
{
    QFileDialog dialog(owner ? owner->GetWidget() : nullptr, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(NameFiltersOf(QString::fromUtf16(kPictureFileFilter)));
    // Qt adds this suffix to a typed name that has none.
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

// Takes the page's insertion offset and steps it for the next insert.
POINT takeInsertOffset(Canvas& page)
{
    // The offset is read before it is stepped, so this insert gets the current place and the next
    // one the place after it.
    const SIZE offset = page.GetInsertedGraphicOffset();
    page.AddInsertedGraphicOffset();
    return POINT{offset.cx, offset.cy};
}

void selectOnly(Graphic* graphic)
{
    SelectedGraphics.clear();
    SelectedGraphics.push_back(graphic);
}

} // namespace

// Only OK gives true; Cancel, or closing the box, counts as no.
bool AskBeforeLocalObjectOnSharedPage(CWnd* owner)
{
    // The page mirrors another computer's: what is added stays on this computer.
    return ::MessageBox(owner,
               QStringLiteral(
                   "This page is network shared page, this kind of object will only present in local."),
               QStringLiteral("Warning"), MB_OKCANCEL)
        == IDOK;
}

void CMainFrame::OnInsertPictureFile()
{
    // The dialog starts where the last picture came from, or in the whiteboard's folder.
    const QString folder = m_strLastPicturePath.isEmpty()
        ? QString::fromStdU16String(app_.DocumentsFolder().u16string())
        : QFileInfo(m_strLastPicturePath).absolutePath();
    // A chooser put into m_pfnChoosePictureFile replaces the dialog altogether and is not given
    // the start folder.
    const std::optional<QString> path
        = m_pfnChoosePictureFile ? m_pfnChoosePictureFile(this) : choosePictureFile(this, folder);
    if (!path)
        return;
    // Remembered before the insert, so a file that is then rejected still decides where the next
    // dialog opens.
    m_strLastPicturePath = *path;
    InsertPictureFile(*path);
    // The view paints at once, while the rest of the frame waits for its next paint. Both happen
    // even when the insert was refused.
    if (IPaneView* view = GetCurrentPaneView())
        view->GetWindow().UpdateWindow();
    Invalidate(TRUE);
}

// Checks that a page can take the picture, then that the file exists and decodes, and only then
// changes the page. Each early return therefore leaves the page, its insertion offset and the undo
// list untouched.
void CMainFrame::InsertPictureFile(const QString& path)
{
    // GetCurrentPaneView gives null while a layout switch runs, so there is no pane to insert into
    // until it ends.
    if (m_bLayoutSwitching || !m_pMainPane)
        return;
    CQuorNoteView* view = GetCurrentBoardView();
    // The shared-page question comes before the file is looked at; Cancel ends the insert without
    // a further message.
    if (view && view->page && view->GetDocument()
        && IsSharedClientPage(view->GetDocument()->undoContext, view->page)
        && !AskBeforeLocalObjectOnSharedPage(this))
        return;
    Canvas* page = view ? view->page : nullptr;
    if (!page || !view->GetDocument())
        return;
    // A file that does not read as a picture would leave an empty frame on the page.
    if (!QFileInfo(path).isFile()) {
        ::MessageBox(this,
            LocalText(u"CBackgroundPreviewDlg", u"FileNotExistWarning", u"The image doesn't exist!"),
            QStringLiteral("boardapp"));
        return;
    }
    // The decoded picture proves the file readable and supplies its size. The graphic is built
    // from the path, and this copy is freed on return.
    const std::unique_ptr<paint::Image> picture = LoadPictureFile(path);
    if (!picture) {
        ::MessageBox(this, LocalText(u"Quor+_Warning", u"Fileformaterror", u"File format error!"),
            QStringLiteral("boardapp"));
        return;
    }
    // Taken only after the last check, so a rejected file does not use up an insertion place.
    const POINT at = takeInsertOffset(*page);
    const SIZE size
        = PictureInsertSize(SIZE{LONG(picture->GetWidth()), LONG(picture->GetHeight())}, page->size);
    auto* graphic = new LargeImageGraphic(float(at.x), float(at.y), float(size.cx), float(size.cy), path);
    m_pLastInserted = graphic;
    page->rootGraphic->AddSubgraphic(graphic);
    graphic->SetOpacity(1.0f);
    graphic->subjectDidChanged();
    RecordUndoCreate(view->GetDocument()->undoContext, graphic,
        LocalText(u"CUndoTip", u"InsertPictureFile", u"Insert Picture File"));
    selectOnly(graphic);
}

// Adds the live picture in the middle of the view instead of at the insertion offset. A page that
// already has one is left alone, so calling this twice adds nothing the second time.
void CMainFrame::InsertDocCamGraphic()
{
    CQuorNoteView* view = GetCurrentBoardView();
    Canvas* page = view ? view->page : nullptr;
    if (!page || !page->rootGraphic || !view->GetDocument() || page->rootGraphic->FindDoccamGraphic())
        return;
    RECT client = view->GetClientRect();
    // A view without width gets one derived from its height, a 4:3 shape plus 30: a height of 600
    // gives 600 * 4 / 3 + 30 = 830, which puts the centre 415 right of the left edge.
    if (client.right - client.left == 0)
        client.right = client.left + (client.bottom - client.top) * 4 / 3 + 30;
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    // Converts the point in place: from here on centre is in page coordinates, as the graphic's
    // position must be.
    view->ClientToCanvas(centre);
    DoCamGraphic* camera = nullptr;
    {
        // The live picture's pointer is read and handed to the new graphic within one hold of the
        // lock, which is released before the page changes.
        CriticalSectionGuard guard(app_.CameraFrameLock());
        LiveImageSubject& live = app_.Camera().LiveImage().Subject();
        // Half the graphic's size is taken off the centre to get its top left corner.
        camera = new DoCamGraphic(float(centre.x - kCameraGraphicSize.cx / 2),
            float(centre.y - kCameraGraphicSize.cy / 2), float(kCameraGraphicSize.cx),
            float(kCameraGraphicSize.cy), &live, live.picture(), SRC_TYPE_4_3);
    }
    m_pLastInserted = camera;
    app_.CountCameraGraphic();
    page->rootGraphic->AddSubgraphic(camera);
    // With a negative page index the graphic still goes onto the page, but no undo step is
    // recorded.
    if (view->pageIndex >= 0)
        RecordUndoCreate(view->GetDocument()->undoContext, camera,
            LocalText(u"CUndoTip", u"InsertCamviewer", u"Insert Camviewer"));
    selectOnly(camera);
}

void CMainFrame::InsertCameraSnapshot(bool newPage, SIZE still)
{
    CQuorNoteView* view = GetCurrentBoardView();
    if (!view || !view->GetDocument())
        return;
    if (newPage)
        view->GetDocument()->InsertNewPage();
    // Read after InsertNewPage, so that the picture goes onto whichever page the view shows by
    // then.
    Canvas* page = view->page;
    if (!page || !page->rootGraphic || still.cx <= 0 || still.cy <= 0)
        return;
    const POINT at = takeInsertOffset(*page);
    std::unique_ptr<paint::Image> copy;
    {
        // Cloning under the lock gives a private copy, so the lock need not be held while the page
        // is changed.
        CriticalSectionGuard guard(app_.LiveImageLock());
        if (paint::Bitmap* live = app_.Camera().LiveImage().Subject().picture())
            copy = live->Clone();
    }
    if (!copy)
        return;
    // The graphic has the still's size, whatever the clone measures. release() hands the clone
    // over: nothing here frees it afterwards.
    auto* graphic
        = new ImageGraphic(float(at.x), float(at.y), float(still.cx), float(still.cy), copy.release());
    m_pLastInserted = graphic;
    page->rootGraphic->AddSubgraphic(graphic);
    graphic->subjectDidChanged();
    RecordUndoCreate(view->GetDocument()->undoContext, graphic,
        LocalText(u"Camviewer3", u"ImageCapture", u"Image Capture"));
}

// Looks for a camera graphic directly on the page and inside its groups, one level deep, and
// inserts one only when neither has it.
void CMainFrame::OnInsertCameraGraphic()
{
    CQuorNoteView* view = GetCurrentBoardView();
    Canvas* page = view ? view->page : nullptr;
    if (!page || !page->rootGraphic)
        return;
    bool found = false;
    for (Graphic* graphic : page->rootGraphic->subgraphics) {
        // One lying directly on the page settles the question, so the search stops here with the
        // flag set.
        if (graphic->type == GRAPHIC_DOCCAM) {
            app_.SetInsertCamera(true);
            return;
        }
        if (graphic->type == GRAPHIC_GROUP)
            for (const Graphic* member : graphic->subgraphics)
                found = found || member->type == GRAPHIC_DOCCAM;
    }
    if (!found)
        InsertDocCamGraphic();
    // The flag is set even when InsertDocCamGraphic returned without adding anything.
    app_.SetInsertCamera(true);
}
