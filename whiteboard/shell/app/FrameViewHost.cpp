/*
 * Answers the whiteboard views' questions and requests by handing them to the application object
 * and to the frame, panels and network page clients reached through it. The frame and the panels
 * are looked up anew in the call that needs them, because they may not exist yet or may be gone; a
 * missing one gives a neutral answer or makes the request do nothing. Pane changes meet in
 * makePaneCurrent, which finds the pane that shows a view, and IsCurrentView decides whether a
 * view's event concerns the current pane. The little state kept here is the link and sound dialog
 * values, the print settings used without a frame, and a pointer to the page sharing panels, which
 * is set later from outside.
 */
#include "whiteboard/shell/app/FrameViewHost.h"

#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "platform/paint/Image.h"
#include "platform/ui/MessageBox.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/indicator/CIndicatorPanel.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPageClient.h"
#include "whiteboard/camera/recorder/CVideoPanel.h"
#include "whiteboard/camera/recpanels/CAnnoRecPanel.h"
#include "whiteboard/camera/recpanels/CCapturePanel.h"
#include "whiteboard/library/media/CImagePreviewFileDlg.h"
#include "whiteboard/library/media/FlashMedia.h"
#include "whiteboard/library/media/LibraryFiles.h"
#include "whiteboard/library/ocr/COcrAttributeSelectPanel.h"
#include "whiteboard/library/window/CResourceLibraryDialog.h"
#include "whiteboard/pages/CPageBroswerDialog.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/OcrPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/PageSharingPanels.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/app/ToolSubPanels.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/common/GeneralKey.h"
#include "whiteboard/shell/dialogs/CHintDialog.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/PaneView.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/dialogs/CSetBackground.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/property/CPropertyDialog.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewContextMenus.h"

// Only references are stored, so the application and the services must outlive this host. Nothing
// is looked up here, so a host can be made before there is a frame.
FrameViewHost::FrameViewHost(CQuorNoteApp& app, DocumentShellServices& services)
    : app_(app)
    , services_(services)
{
}

bool FrameViewHost::PaintingSuspended()
{
    return app_.m_bPaintingSuspended != 0;
}

bool FrameViewHost::ThumbnailSwitch()
{
    return app_.PageBrowser().ThumbnailSwitch();
}

bool FrameViewHost::VoteRunning()
{
    return app_.m_nVoteMode != 0;
}

// The view passed in is not used: the split control stores the zoom of the pane it holds active,
// even if the call came from a view in another pane. StoreActivePaneState works the same way.
void FrameViewHost::StoreActivePaneZoom(CQuorNoteView*)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->m_controlSplit.StoreActivePaneZoom();
}

void FrameViewHost::PanesFollowHistory()
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->m_controlSplit.RedrawActiveSplitPane();
}

void FrameViewHost::StoreActivePaneState(CQuorNoteView*)
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->m_controlSplit.StoreActivePaneState();
}

void FrameViewHost::EndTextEditing()
{
    services_.EndTextEditing();
}

void FrameViewHost::HideVideoControlPanel()
{
    app_.VideoPanel().Hide();
}

bool FrameViewHost::DesktopAnnotationMode()
{
    const CMainFrame* frame = app_.GetMainFrame();
    return frame && frame->IsDesktopMode();
}

// The answer is null outside desktop mode, so callers must test it. The cast is not checked at run
// time: slot 0 has to hold a CLAYER_DIALOG.
CLAYER_DIALOG* FrameViewHost::DesktopAnnotationLayer()
{
    // The frame hands out its layers only where a compositor shows them.
    return DesktopAnnotationMode() ? static_cast<CLAYER_DIALOG*>(app_.m_panels.layerDialogs[0]) : nullptr;
}

bool FrameViewHost::ExtensionArrowsAllowed()
{
    RecordingPanels* panels = app_.GetRecordingPanels();
    const CAnnoRecPanel* panel = panels ? panels->ScreenRecordPanel() : nullptr;
    // A panel object can exist without a window, so the handle is tested before the visibility. A
    // visible panel counts as armed, and only a running recording lifts that: visible and not
    // recording gives false, visible and recording gives true, hidden gives true.
    const bool armed = panel && panel->GetSafeHwnd() && panel->IsWindowVisible();
    return !armed || (app_.Recording().ScreenRecorder() && app_.Recording().ScreenRecorder()->IsRecording());
}

int FrameViewHost::LanguageId()
{
    // Callers get a usable id even before a language is chosen: the kLanguageNotSet marker is
    // replaced by 0x409 and not passed on.
    return app_.m_nLanguageId == kLanguageNotSet ? 0x409 : int(app_.m_nLanguageId);
}

bool FrameViewHost::ToolBarCustomizing()
{
    const CCustomizedToolBar* customizer = app_.GetToolBarCustomizer();
    return customizer && customizer->GetSafeHwnd() && customizer->IsWindowVisible();
}

// The lock is handed out, not entered: the caller must enter and leave it, and excludes whatever
// else uses the application's same lock.
CriticalSection& FrameViewHost::GraphicListLock()
{
    return app_.m_csGraphicList;
}

void FrameViewHost::VotePageChanged(CQuorNoteView*)
{
    CMainFrame::SendMenuStateRefresh();
    VoteStandIn::Get().VotePageChanged();
}

void FrameViewHost::VoteResultMarkClicked(CQuorNoteView* view)
{
    // ShowCurrentPageResult is not told which view was clicked, so a click on a mark in a pane
    // that is not current is dropped and does not bring up the result of a different page.
    if (BoardVotePanels* panels = app_.GetVotePanels(); panels && IsCurrentView(view))
        panels->ShowCurrentPageResult();
}

// The deleted graphic is not compared with the one the panel controls; the panel is hidden
// whichever video went.
void FrameViewHost::VideoDeleted(Graphic*)
{
    app_.VideoPanel().Hide();
}

bool FrameViewHost::StudentPenBusy()
{
    const StudentPenPanels* pens = app_.GetStudentPens();
    return pens && pens->StudentDrawing();
}

// The leading :: picks the free function. Without it the method would call itself without end.
void FrameViewHost::ReleasePageMedia(int pageIndex)
{
    ::ReleasePageMedia(pageIndex);
}

void FrameViewHost::HideHintWindow()
{
    if (CHintDialog* hint = app_.GetHintDialog(); hint && hint->GetSafeHwnd())
        hint->ShowWindow(SW_HIDE);
}

bool FrameViewHost::VoteStartedWithBackground()
{
    return VoteStandIn::Get().VoteStartedWithBackground();
}

UINT FrameViewHost::NextMediaTimerId()
{
    // The counter is raised first and then returned, so with the counter at 7 the caller gets 8
    // and the next caller 9. It belongs to the application, so all views draw from one sequence.
    return ++app_.m_nTimerIdCounter;
}

// The count is ignored, as the panel is simply refreshed; that is why PageObjectsChanged can pass
// 0.
void FrameViewHost::RefreshPropertyPanel(size_t)
{
    if (CPropertyDialog* panel = services_.PropertyPanel())
        panel->Refresh();
}

void FrameViewHost::SyncPageBrowser(CQuorNoteView*)
{
    app_.PageBrowser().SyncCurrentPage();
}

void FrameViewHost::AskCaptureScreenAsBackground()
{
    if (CMenuDialog* panel = app_.GetMenuDialog())
        panel->AskCaptureScreenAsBackground();
}

std::optional<RECT> FrameViewHost::OcrRangeToCapture()
{
    COcrAttributeSelectPanel* panel = OcrPanels::Of(app_);
    return panel ? panel->RangeToCapture() : std::nullopt;
}

// The picture is owned by this call and freed when it ends, whether or not a panel was there to
// receive its QImage.
void FrameViewHost::AddOcrPicture(std::unique_ptr<paint::Image> picture)
{
    if (COcrAttributeSelectPanel* panel = OcrPanels::Of(app_); panel && picture)
        panel->AddRangeImage(picture->ToQImage());
}

void FrameViewHost::SetBackgroundCapture(bool on)
{
    app_.m_bBackgroundCapture = on ? 1 : 0;
}

// Empty slots are left out, so a position in the result is not a slot number: slots A, empty, B
// give A, B, with B at index 1. The pointers are borrowed; the application keeps ownership, so the
// list should not be kept beyond the layers' life.
std::vector<CWnd*> FrameViewHost::LayerWindows()
{
    std::vector<CWnd*> layers;
    for (const auto& layer : app_.m_layerDialogs)
        if (layer)
            layers.push_back(layer.get());
    return layers;
}

void FrameViewHost::OcrViewActivated(CQuorNoteView*)
{
    // The ranges are the current page's, found anew at each run: nothing to follow.
}

// This is a different lock from the one GraphicListLock returns; holding one does not keep out a
// thread that holds only the other.
CriticalSection& FrameViewHost::SharedPageLock()
{
    return app_.m_csDrawing;
}

void FrameViewHost::Painted()
{
    app_.Camera().LiveImage().Subject().RequestRefresh();
}

bool FrameViewHost::HasMainFrame()
{
    return app_.GetMainFrame() != nullptr;
}

bool FrameViewHost::IsCurrentView(const CQuorNoteView* view)
{
    const CMainFrame* frame = app_.GetMainFrame();
    IPaneView* current = frame ? frame->GetCurrentPaneView() : nullptr;
    // The test of view matters: without it a null view would match a current pane that has no zoom
    // view yet.
    return current && view && current->GetZoomView() == view;
}

bool FrameViewHost::SinglePaneLayout()
{
    const CMainFrame* frame = app_.GetMainFrame();
    // Without a frame there are no panes to tell apart, so the layout counts as single.
    return !frame || frame->GetLayout() == kSingleLayout;
}

void FrameViewHost::SetZoomScale(float factor)
{
    if (CMenuDialog* panel = app_.GetMenuDialog())
        panel->SetZoomScale(factor);
}

void FrameViewHost::PageShown(CQuorNoteView* view)
{
    // The ranges marked belong to the page that was shown.
    if (COcrAttributeSelectPanel* panel = OcrPanels::Of(app_))
        panel->ClearRanges();
    // The panel's page buttons and zoom text follow the page now shown.
    CMainFrame::SendMenuStateRefresh();
    // The steps above run for whichever view showed a page; the vote panels follow the current
    // pane only, so a page turned in another pane does not reach them.
    if (BoardVotePanels* panels = app_.GetVotePanels(); panels && IsCurrentView(view))
        panels->PageShown(view);
}

namespace {

// The pane that shows the view becomes the frame's current pane.
void makePaneCurrent(CMainFrame& frame, CQuorNoteView* view)
{
    // Only the panes of the present layout are searched, and the first whose zoom view is this
    // view wins. If none matches, the current pane stays as it was and the caller is not told.
    for (const PanePlacement& pane : PanePlacements(frame.GetLayout())) {
        IPaneView* candidate = frame.GetPaneView(pane.column, pane.row);
        if (candidate && candidate->GetZoomView() == view) {
            frame.SetCurrentPane(pane.column, pane.row);
            return;
        }
    }
}

} // namespace

// False means that the press left the current pane alone; true means that the view is current now
// or that there was nothing to switch. With two panes, a plain press on the other one switches and
// gives true, a Ctrl press there gives false, and a press on the current one gives true with or
// without Ctrl. In a split layout the view must not be null, as it is used after the switch.
bool FrameViewHost::ActivateView(CQuorNoteView* view, UINT flags)
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || frame->GetLayout() == kSingleLayout || IsCurrentView(view))
        return true;
    // A Ctrl press on another pane only looks; a plain one makes it the current pane.
    if (flags & MK_CONTROL)
        return false;
    // The old pane has to be fetched before the switch, since afterwards GetCurrentPaneView gives
    // the new one. Both are then repainted, the one left and the one entered.
    IPaneView* old = frame->GetCurrentPaneView();
    makePaneCurrent(*frame, view);
    if (old)
        old->RedrawAll();
    view->InvalidateView();
    CMainFrame::SendMenuStateRefresh();
    return true;
}

// Unlike ActivateView, this follows an activation unconditionally: it looks at neither the layout
// nor the keys, and it repaints no pane.
void FrameViewHost::ViewActivated(CQuorNoteView* view)
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame)
        return;
    makePaneCurrent(*frame, view);
    CMainFrame::SendMenuStateRefresh();
}

void FrameViewHost::RefreshMenuState()
{
    CMainFrame::SendMenuStateRefresh();
}

bool FrameViewHost::RemoteAnnotationAllowed(CNetWorkPanel* panel)
{
    // Of gives null for a panel that is not a page client, which is also how IsPageClient decides.
    // A client must be live as well as permitted before marks may be made.
    CNetWorkPageClient* client = CNetWorkPageClient::Of(panel);
    return client && client->IsLive() && client->AnnotationAllowed();
}

void FrameViewHost::SendEraserCommand(CNetWorkPanel* panel, const std::string& path)
{
    if (CNetWorkPageClient* client = CNetWorkPageClient::Of(panel))
        client->SendEraser(path);
}

bool FrameViewHost::SendEraseCommandToServer(CNetWorkPanel* panel, int kind)
{
    CNetWorkPageClient* client = CNetWorkPageClient::Of(panel);
    return client && client->SendErase(kind);
}

void FrameViewHost::SendClearPageToServer(CNetWorkPanel* panel)
{
    // Clearing a page travels as an ordinary erase command of kind 4. Whether it was sent is not
    // reported to the caller.
    constexpr int kErasePage = 4;
    SendEraseCommandToServer(panel, kErasePage);
}

void FrameViewHost::RemoteClearing(Canvas* page, UINT command)
{
    // The clearing needs both a page and the tool panels, but the sharing notice below goes out in
    // either case.
    if (ToolSubPanels* panels = services_.ToolPanels(); page && panels)
        panels->RemoteClearing(*page, command);
    // The server shares its page anew.
    PageSharingChanged();
}

bool FrameViewHost::SendGraphicToServer(CNetWorkPanel* panel, Graphic* graphic)
{
    CNetWorkPageClient* client = CNetWorkPageClient::Of(panel);
    return client && graphic && client->SendGraphic(*graphic);
}

PageSharing FrameViewHost::SharingOf(const CQuorNoteView* view)
{
    // The page asked about is the view's own, which in a split layout need not be the current one.
    // A view without a document shares nothing.
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    if (!document || !document->lxDocument)
        return PageSharing::None;
    return SharingOfPage(*document->lxDocument, view->pageIndex);
}

PageSharing FrameViewHost::SharingOfPage(LxDocument& document, int pageIndex)
{
    // The mode alone is not enough, the link must be up too: mode 1 while sharing is Server, mode
    // 2 while connected is Client, and mode 2 without a connection is None, as is a page with no
    // network panel.
    const CNetWorkPanel* panel = document.GetNetwork(pageIndex);
    if (panel && panel->m_nMode == 1 && panel->IsSharing())
        return PageSharing::Server;
    if (panel && panel->m_nMode == 2 && panel->IsConnected())
        return PageSharing::Client;
    return PageSharing::None;
}

void FrameViewHost::PageSharingChanged()
{
    // The pointer is borrowed through SetPageSharing; until it is set, changes go unannounced. Its
    // owner must set it back to null before the panels go away.
    if (sharing_)
        sharing_->PageChanged();
}

void FrameViewHost::StopPageServer(CNetWorkPanel* panel)
{
    // OnStartStopSharing serves for both directions, so it may be called only while sharing is on;
    // otherwise a request to stop could start the server.
    if (panel && panel->m_nMode == 1 && panel->IsSharing())
        panel->OnStartStopSharing();
}

void FrameViewHost::LeaveWatchedPage()
{
    if (CIndicatorPanel* indicator = app_.GetIndicatorPanel())
        indicator->OnStopNetworkSharing();
}

// The object behind the reference changes once a frame exists, and settings made before that are
// not copied over here. Callers should ask again each time and not hold on to the reference.
PrintSettings& FrameViewHost::Printing()
{
    CMainFrame* frame = app_.GetMainFrame();
    return frame ? frame->m_printSettings : framelessPrinting_;
}

LinkDialogValues& FrameViewHost::LinkDialogShared()
{
    // The panel's values overwrite the local copy at every call. What a caller writes through the
    // returned reference therefore lasts only if RunLinkDialog passes it to the panel before the
    // next call here.
    if (CMenuDialog* panel = app_.GetMenuDialog())
        linkValues_ = {panel->m_linkValues.address, panel->m_linkValues.name};
    return linkValues_;
}

bool FrameViewHost::RunSoundDialog()
{
    CMainFrame* frame = app_.GetMainFrame();
    CMenuDialog* panel = app_.GetMenuDialog();
    if (!frame || !panel)
        return false;
    // A cancelled dialog returns before the assignment below, so only a confirmed choice replaces
    // the values that SoundDialogShared hands out.
    const std::optional<SoundDialogValues> chosen = panel->RunSoundDialog(*frame, soundValues_);
    if (!chosen)
        return false;
    soundValues_ = *chosen;
    return true;
}

bool FrameViewHost::RunLinkDialog()
{
    CMainFrame* frame = app_.GetMainFrame();
    CMenuDialog* panel = app_.GetMenuDialog();
    if (!frame || !panel)
        return false;
    // The shared values go to the panel before the dialog runs, so that what a caller wrote
    // through LinkDialogShared is what the panel holds by then. The confirmed choice comes back
    // the other way.
    panel->m_linkValues = {linkValues_.url, linkValues_.title};
    const std::optional<LinkChoice> choice = panel->RunLinkDialog(*frame);
    if (!choice)
        return false;
    linkValues_ = {choice->address, choice->name};
    return true;
}

void FrameViewHost::PageObjectsChanged(CQuorNoteView*)
{
    RefreshPropertyPanel(0);
    app_.PageBrowser().SyncCurrentPage();
}

bool FrameViewHost::PageHasBackgroundPicture(CQuorNoteView* view)
{
    return view && view->page && view->page->backgroundImage;
}

bool FrameViewHost::ChooseBackgroundPicture(BackgroundPictureChoice& choice)
{
    CImagePreviewFileDlg dialog(
        app_.GetMainFrame(), QString::fromStdU16String(app_.InstallFolder().u16string()));
    if (dialog.DoModal() != IDOK)
        return false;
    // The mode and the page range are static members of the dialog class, not of this dialog, so
    // they are read straight after it closes, before another one can change them. A cancelled
    // dialog leaves choice untouched.
    choice = BackgroundPictureChoice{
        dialog.GetPathName(), CImagePreviewFileDlg::s_nChosenMode, CImagePreviewFileDlg::s_nChosenPageRange};
    return true;
}

bool FrameViewHost::IsPageClient(CNetWorkPanel* panel)
{
    return CNetWorkPageClient::Of(panel) != nullptr;
}

void FrameViewHost::ShowMessage(const QString& text, const QString& title)
{
    MessageBox(app_.GetMainFrame(), text, title, MB_OK);
}

bool FrameViewHost::RunCommand(UINT id)
{
    // Any outcome other than Ran comes back as false.
    return app_.Commands().RunDecided(id) == CommandRegistry::Outcome::Ran;
}

void FrameViewHost::HideFloatingPanels()
{
    app_.Panels().HideFloatingPanels();
}

void FrameViewHost::RestoreFloatingPanels()
{
    app_.Panels().RestoreFloatingPanels();
}

QString FrameViewHost::InstallFolder()
{
    // Going through UTF-16 keeps folder names whole that the system's narrow code page could not
    // express.
    return QString::fromStdU16String(app_.m_strInstallFolder.u16string());
}

void FrameViewHost::BringMainFrameToFront()
{
    if (CMainFrame* frame = app_.GetMainFrame())
        frame->BringWindowToTop();
}

void FrameViewHost::ShowTopmostMessage(const QString& text)
{
    MessageBox(app_.GetMainFrame(), text, QStringLiteral("boardapp"), MB_TOPMOST);
}

void FrameViewHost::ShowPreviousPage()
{
    // Paging from a view takes the menu panel's own handler, so both ways of turning a page run
    // the same code; without the panel nothing happens.
    if (CMenuDialog* panel = app_.GetMenuDialog())
        panel->OnPrevPage();
}

void FrameViewHost::ShowNextPage()
{
    if (CMenuDialog* panel = app_.GetMenuDialog())
        panel->OnNextPage();
}

bool FrameViewHost::InsertLibraryMedia(CQuorNoteView* view, const QString& path, POINT at)
{
    // Only the last four characters count, in lower case: "Clip.FLV" gives ".flv" and matches,
    // while "photo.jpeg" gives "jpeg" and falls through to false. True means that the ending was
    // recognised, not that something was inserted.
    const QString ending = path.right(4).toLower();
    if (ending == u".flv") {
        ::InsertVideoFile(path, at, true);
        return true;
    }
    if (ending == u".swf") {
        ::InsertFlashFile(path, at, true);
        return true;
    }
    // A file of ours that does not load inserts nothing, and nothing is said.
    if (ending == u".kbg") {
        if (view)
            InsertGraphicFile(*view, path, at);
        return true;
    }
    if (ending == u".kbx") {
        // Each page goes in through the page browser, so without one, or without a view, nothing
        // is inserted, yet the answer is still true.
        CPageBroswerDialog* browser = app_.PageBrowser().Browser();
        if (view && browser)
            InsertDocumentPages(
                *view, path, [browser](Canvas* page) { return browser->InsertPageAfterCurrent(page); });
        return true;
    }
    return false;
}

void FrameViewHost::FlashMessage(CQuorNoteView* view, UINT message, WPARAM wParam, LPARAM lParam)
{
    OnFlashMouseMessage(message, wParam, lParam, view);
}

bool FrameViewHost::SingleFlashSelected()
{
    return IsSingleFlashSelected();
}

CQuorNoteView* FrameViewHost::CurrentPaneView()
{
    CMainFrame* frame = app_.GetMainFrame();
    return frame ? frame->GetCurrentBoardView() : nullptr;
}

bool FrameViewHost::DropStudentPen(CQuorNoteView* view)
{
    StudentPenPanels* pens = app_.GetStudentPens();
    return pens && pens->DropSelectedPens(view);
}

void FrameViewHost::InsertLibraryPage(CQuorNoteView*)
{
    // The page selected in the library's page view; the drag carries nothing more, so a page
    // view that is not shown (the drag came from elsewhere) gives none.
    CResourceLibraryDialog* library = app_.GetResourceLibrary();
    if (library && library->IsWindowVisible() && library->PageView().IsWindowVisible())
        library->PageView().InsertSelectedPage();
}

void FrameViewHost::CapturedPicture(const paint::Image& picture)
{
    RecordingPanels* panels = app_.GetRecordingPanels();
    CCapturePanel* capture = panels ? panels->CapturePanel() : nullptr;
    // The tests run from left to right, so the folder option is read only from a panel that exists
    // and has a window.
    if (capture && capture->GetSafeHwnd() && capture->SaveToFolder())
        capture->SaveCapturedImage(picture.ToQImage());
}
