// The resource library window of the application: created hidden at start, shown and hidden
// by the Window menu's Resource Library, its chosen items and library documents' pages put
// into the current document.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "canvas/graphics/GraphicArchive.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/media/VideoGraphic.h"
#include "platform/paint/Graphics.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/library/views/LibraryKeepRules.h"
#include "whiteboard/library/window/CResourceLibraryDialog.h"
#include "whiteboard/pages/CPageBroswerDialog.h"
#include "whiteboard/shell/app/BoardLibraryHost.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <QImage>

namespace {

// The Window menu's Resource Library.
constexpr UINT kResourceLibraryCommand = 7525;

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

BoardLibraryHost::BoardLibraryHost(CQuorNoteApp& app)
    : app_(app)
{
    // The destructor passes null to the same call, so the registration ends with this object and
    // no later call reaches a destroyed host.
    SetFlashMediaHost(this);
}

BoardLibraryHost::~BoardLibraryHost()
{
    SetFlashMediaHost(nullptr);
}

bool BoardLibraryHost::HasMainFrame()
{
    return app_.GetMainFrame() != nullptr;
}

// Asks the frame directly. The application's GetCurrentView is stricter: it also answers null
// while the layout is being switched or when the view's page index is negative, and the two insert
// methods below go through that one.
CQuorNoteView* BoardLibraryHost::CurrentView()
{
    CMainFrame* frame = app_.GetMainFrame();
    return frame ? frame->GetCurrentBoardView() : nullptr;
}

QString BoardLibraryHost::InstallFolder()
{
    return pathText(app_.InstallFolder());
}

bool BoardLibraryHost::AskBeforeLocalObject()
{
    return AskBeforeLocalObjectOnSharedPage(app_.GetMainFrame());
}

void BoardLibraryHost::ShowMessage(const QString& text)
{
    ::MessageBox(app_.GetMainFrame(), text, QStringLiteral("boardapp"), MB_OK);
}

void BoardLibraryHost::RememberLastInserted(VideoGraphic* video)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->m_pLastInserted = video;
}

// True when a pane other than the given view's shows the same page of the same document. With two
// panes both on page index 3 of one document, either view gets true; the same index in another
// document does not count.
bool BoardLibraryHost::OtherViewShowsPage(CQuorNoteView* current, int pageIndex)
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || !current)
        return false;
    // Slots 0 to 5 are asked in turn. A slot without a pane, or a pane without a board view, is
    // passed over and does not end the search.
    constexpr int kMostPanes = 6;
    for (int k = 0; k < kMostPanes; ++k) {
        IPaneView* pane = frame->GetSplitPane(k);
        CQuorNoteView* view = pane ? pane->GetBoardView() : nullptr;
        if (view && view != current && view->GetDocument() == current->GetDocument()
            && view->pageIndex == pageIndex)
            return true;
    }
    return false;
}

void BoardLibraryHost::InsertFile(const QString& path)
{
    if (CQuorNoteView* view = app_.GetCurrentView())
        view->InsertFile(path);
}

// Clones a page out of a library document and puts it after the current page. The document is
// marked modified and the view extended only once the page is in, so a failed clone or a refused
// insertion leaves the document as it was.
void BoardLibraryHost::InsertDocumentPage(const QString& document, int page)
{
    CQuorNoteView* view = app_.GetCurrentView();
    CPageBroswerDialog* browser = app_.PageBrowser().Browser();
    if (!view || !browser)
        return;
    std::unique_ptr<Canvas> copy = view->GetDocument()->ClonePageOfFile(document, page);
    if (!copy || !browser->InsertPageAfterCurrent(copy.get()))
        return;
    // Ownership is given up only after the insertion succeeded. Before that the unique_ptr must
    // keep the copy so that the early return frees it; keeping it after success would delete a
    // page now in use.
    copy.release();
    view->GetDocument()->SetModifiedFlag(TRUE);
    view->ExtendActivePageToWindow();
}

// Builds one library item, document text plus thumbnail, for each selected graphic that can be
// cloned. All work is done on the clone, so the graphic on the page keeps its place and its
// parent. Without a current view the result is empty.
std::vector<KeptGraphic> BoardLibraryHost::GraphicsToKeep()
{
    std::vector<KeptGraphic> kept;
    if (!app_.GetCurrentView())
        return kept;
    const std::wstring install = app_.InstallFolder().wstring();
    // A copy: the page a thumbnail is drawn on may change the selection as it goes.
    const std::vector<Graphic*> selected = SelectedGraphics;
    for (Graphic* graphic : selected) {
        // The live camera picture belongs to the page it is on.
        if (!graphic || graphic->type == GRAPHIC_DOCCAM)
            continue;
        std::unique_ptr<Graphic> clone(graphic->Clone());
        if (!clone)
            continue;
        // Moves the clone's frame to the origin, so the kept item does not remember where it lay
        // on its page: a frame at (120, 80) is offset by (-120, -80) and ends at (0, 0).
        clone->Offset(-clone->frame.X, -clone->frame.Y);
        KeptGraphic keep;
        // The text, the outline and the type must all be taken from the clone before it is handed
        // to the thumbnail page below, because the pointer is null afterwards.
        keep.document = GraphicArchive::SingleGraphicText(clone.get());
        // The thumbnail: the clone alone on a page of its own, drawn to fit 64 by 64 on white;
        // a picture or video fills the fitted place, anything else is drawn from the corner.
        const paint::RectF outline = clone->GetOriginOutlineRect();
        const LibraryKeepRules::ThumbnailPlace place
            = LibraryKeepRules::PlaceThumbnail(outline.Width, outline.Height);
        const bool picture = clone->type == GRAPHIC_VIDEO || clone->type == GRAPHIC_LARGE_IMAGE;
        QImage thumbnail(
            LibraryKeepRules::kThumbnailSide, LibraryKeepRules::kThumbnailSide, QImage::Format_RGB32);
        thumbnail.fill(Qt::white);
        {
            // The inner scope ends the drawing before the image is used: the graphics object goes
            // first, then the page, and only then is the thumbnail converted.
            Canvas page(nullptr, nullptr, install.c_str());
            page.GetRootGraphic()->AddSubgraphic(clone.release());
            paint::Graphics graphics(&thumbnail);
            graphics.SetInterpolationMode(paint::InterpolationModeHighQualityBicubic);
            // The scale applies to every type, but the target offset only to pictures and videos;
            // the rest get 0, 0.
            page.UpdateDrawForPrintAnno(graphics, place.scale, picture ? float(place.target.x()) : 0,
                picture ? float(place.target.y()) : 0);
        }
        // Drawn in a 32-bit format and stored as 24-bit RGB.
        keep.thumbnail = thumbnail.convertToFormat(QImage::Format_RGB888);
        kept.push_back(std::move(keep));
    }
    return kept;
}

// The host is made first because the dialog is constructed over it. If the panel cannot be
// created, the local dialog is destroyed on return, the member stays unset and the menu command
// gets no handler.
void CQuorNoteApp::CreateResourceLibrary()
{
    m_pLibraryHost = std::make_unique<BoardLibraryHost>(*this);
    auto library = std::make_unique<CResourceLibraryDialog>(
        *m_pLibraryHost, pathText(m_strInstallFolder), pathText(m_strDocumentsFolder));
    if (!library->CreatePanel(m_pMenuDialog.get()))
        return;
    m_pResourceLibrary = std::move(library);
    m_pFloatingPanels->HookFloatingPanel(*m_pResourceLibrary);
    RegisterFloatingPanel(m_pResourceLibrary.get());
    // Added only after the member is set, which is why the handler can toggle the panel without a
    // null test.
    m_pMenuDialog->AddCommandHandler(kResourceLibraryCommand, [this] { m_pResourceLibrary->Toggle(); });
}

void CQuorNoteApp::ReloadLibraryTexts()
{
    // The member is empty when the panel could not be created, and there are then no texts to
    // load.
    if (m_pResourceLibrary)
        m_pResourceLibrary->LoadTexts();
}
