/*
 * Gives each main frame its own document with a set of tools, and answers what documents, tools,
 * drawing and the property panel ask of the running program. AttachMainFrame has to come first:
 * its first call keeps the application and builds the panels, commands and board state that the
 * frames share. The nested hosts look up the application, frame or panel when they are called, and
 * give a neutral answer where it is absent. Opening and filling a document work on the main
 * window's document. ExitInstance ends sharing, destroys panel windows and saves the templates.
 */
#include "whiteboard/shell/app/DocumentShellServices.h"

#include "camera/sdk/ZynDocCamController.h"
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/DoCamGraphic.h"
#include "canvas/graphics/GraphicType.h"
#include "canvas/graphics/SpotlightGraphic.h"
#include "platform/dnssd/DnsSd.h"
#include "platform/paint/Bitmap.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/live/CameraFramePath.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/library/media/FlashMedia.h"
#include "whiteboard/library/media/FlashMovieRules.h"
#include "whiteboard/library/ocr/COcrAttributeSelectPanel.h"
#include "whiteboard/library/window/CResourceLibraryDialog.h"
#include "whiteboard/pages/CPageBroswerDialog.h"
#include "whiteboard/shell/app/BoardPaneView.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/app/FrameViewHost.h"
#include "whiteboard/shell/app/OcrPanels.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/PageSharingPanels.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/app/ToolSubPanels.h"
#include "whiteboard/shell/app/VideoControlPanel.h"
#include "whiteboard/shell/controls/drawing/BoardState.h"
#include "whiteboard/shell/dialogs/CHintDialog.h"
#include "whiteboard/shell/dialogs/CVisorOptionPanel.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/EditTextPoint.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"
#include "whiteboard/shell/toolbar/TrashCanDock.h"
#include "whiteboard/view/dialogs/CRotateDialog.h"
#include "whiteboard/view/dialogs/CSetBackground.h"
#include "whiteboard/view/dialogs/CTrashcan.h"
#include "whiteboard/view/property/CPropertyDialog.h"
#include "whiteboard/view/toolpanels/CGraphicTemplateListDialog.h"
#include "whiteboard/view/toolpanels/CSelectPanel.h"
#include "whiteboard/view/tools/CEraserShapeTool.h"
#include "whiteboard/view/tools/CEraserTool.h"
#include "whiteboard/view/tools/CLineTool.h"
#include "whiteboard/view/tools/CPenTool.h"
#include "whiteboard/view/tools/CSelectTool.h"
#include "whiteboard/view/tools/CShapeTool.h"
#include "whiteboard/view/tools/CTextTool.h"
#include "whiteboard/view/tools/CWebLinkTool.h"
#include "whiteboard/view/tools/SelectedGraphics.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"
#include "whiteboard/view/view/ViewContextMenus.h"

#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <cstdlib>

namespace {

// The Window menu's property panel command.
constexpr UINT kPropertyPanelCommand = 4024;

// The panel a text editor's selection notice reaches: a plain function has no object.
CPropertyDialog* caretPanel = nullptr;

} // namespace

// The tools belong to this one document, so what a tool remembers in one frame does not reach
// another. The select tools are given the same object twice, because it plays both of the host
// roles they ask for.
DocumentShellServices::FrameDocument::FrameDocument(DocumentHost& host, Tools& tools)
    : document(host)
{
    document.penTool = std::make_unique<CPenTool>(tools);
    document.shapeTool = std::make_unique<CShapeTool>(tools);
    document.lineTool = std::make_unique<CLineTool>(tools);
    document.textTool = std::make_unique<CTextTool>(tools);
    document.webLinkTool = std::make_unique<CWebLinkTool>(tools);
    auto eraser = std::make_unique<CEraserTool>(tools);
    // The width is copied before the move, which leaves the local pointer empty.
    eraser->width = document.eraserWidth;
    document.eraserTool = std::move(eraser);
    document.eraserShapeTool = std::make_unique<CEraserShapeTool>(tools);
    document.selectTool = std::make_unique<CSelectTool>(tools, tools);
    document.selectExTool = std::make_unique<CSelectExTool>(tools, tools);
    // A mirror of a connected server's page records nothing, and its shared picture stays:
    // the view sends its strokes to the server instead.
    document.undoContext.isLiveClientPanel
        = [](CNetWorkPanel* panel) { return panel && panel->m_nMode == 2 && panel->IsConnected(); };
}

// A first document is made before the application is known. AttachMainFrame hands this one to the
// first frame, and until then MainWindowDocument returns it when there is no main frame.
DocumentShellServices::DocumentShellServices()
    : m_pUnattached(std::make_unique<FrameDocument>(m_host, m_tools))
{
    for (auto& pen : m_studentPens)
        pen = std::make_unique<CMultiInputPenTool>(m_tools);
    // Three tools lie side by side for a pen: select, handles, eraser. Pen 0 has slots 0 to 2, pen
    // 2 has 6 to 8 and pen 5 ends at 17; StudentSlotTool counts the same way.
    for (int pen = 0; pen < 6; ++pen) {
        auto select = std::make_unique<CMultiInputSelectTool>(m_tools, m_tools);
        select->studentPen = pen;
        auto handles = std::make_unique<CMultiInputSelectExTool>(m_tools, m_tools);
        handles->studentPen = pen;
        auto eraser = std::make_unique<CMultiInputEraserTool>(m_tools);
        eraser->penNumber = pen;
        m_studentSlotTools[size_t(3 * pen)] = std::move(select);
        m_studentSlotTools[size_t(3 * pen + 1)] = std::move(handles);
        m_studentSlotTools[size_t(3 * pen + 2)] = std::move(eraser);
    }
}

CTool* DocumentShellServices::StudentSlotTool(int which, int pen) const
{
    // The tool kind counts from 1 and the pen from 0, so the eraser (3) of pen 2 is slot 3 * 2 + 3
    // - 1 = 8. Values outside the ranges are caught before the cast could turn a negative number
    // into a huge index.
    if (which < 1 || which > 3 || pen < 0 || pen >= 6)
        return nullptr;
    return m_studentSlotTools[size_t(3 * pen + which - 1)].get();
}

// The tool bar finds the trash can through this while it sits docked at the bar's edge.
class DocumentShellServices::TrashcanDock : public TrashCanDock {
public:
    explicit TrashcanDock(CTrashcan& trashcan)
        : m_trashcan(trashcan)
    {
    }
    // The answer follows the trash can's state at each call: as soon as it floats free, or while
    // it is not initialized, the bar gets null.
    CWnd* DockedWindow() override
    {
        return m_trashcan.m_bInitialized && m_trashcan.m_bDocked ? &m_trashcan : nullptr;
    }

private:
    CTrashcan& m_trashcan;
};

DocumentShellServices::~DocumentShellServices()
{
    // The application holds a plain pointer to the dock, which must not outlive it. A dock that
    // something else has set since is left in place.
    if (m_pApp && m_pTrashcanDock && m_pApp->GetTrashCanDock() == m_pTrashcanDock.get())
        m_pApp->SetTrashCanDock(nullptr);
}

// Null before the first AttachMainFrame and also while the application has no main frame; the
// callers here test for both with one check.
CMainFrame* DocumentShellServices::MainFrame() const
{
    return m_pApp ? m_pApp->GetMainFrame() : nullptr;
}

QString DocumentShellServices::Decorations::InstallFolder()
{
    return m_services.m_pApp ? QString::fromStdU16String(m_services.m_pApp->m_strInstallFolder.u16string())
                             : QString();
}

bool DocumentShellServices::Decorations::DesktopAnnotationMode()
{
    CMainFrame* frame = m_services.MainFrame();
    return frame && frame->IsDesktopMode();
}

paint::Image* DocumentShellServices::Decorations::LiveImagePicture()
{
    return m_services.m_pApp ? m_services.m_pApp->Camera().LiveImage().Subject().picture() : nullptr;
}

CriticalSection& DocumentShellServices::Decorations::LiveImageLock()
{
    // Before the application is there, a lock of the drawer's own.
    return m_services.m_pApp ? m_services.m_pApp->m_csLiveImage : m_ownLiveImageLock;
}

bool DocumentShellServices::Decorations::CameraFrozen()
{
    if (!m_services.m_pApp)
        return false;
    CameraController& camera = m_services.m_pApp->Camera();
    // The frame thread writes the camera's status under the state lock while it may wait for
    // a lock this drawing holds: when the state lock is busy, the last answer stands.
    std::unique_lock state(camera.StateLock(), std::try_to_lock);
    if (state.owns_lock()) {
        ZynDocCamController* controller = camera.Controller();
        // With the lock taken, a missing controller counts as not frozen and replaces an earlier
        // true.
        m_cameraFrozen = controller && controller->IsFrozen(0);
    }
    return m_cameraFrozen;
}

bool DocumentShellServices::Decorations::LocalCameraPresent()
{
    return m_services.m_pApp && m_services.m_pApp->Camera().m_bCameraStarted != 0;
}

bool DocumentShellServices::Decorations::CameraCapturing()
{
    return m_services.m_pApp && m_services.m_pApp->Camera().m_bCameraCapturing != 0;
}

void DocumentShellServices::Decorations::SetCameraPausedShown(int shown)
{
    if (m_services.m_pApp)
        m_services.m_pApp->Camera().m_bCameraPausedShown = shown;
}

DecorationHost::CameraSharing DocumentShellServices::Decorations::CameraSharingState()
{
    ::CameraSharing* sharing = m_services.m_pApp ? m_services.m_pApp->Camera().Sharing() : nullptr;
    // The empty answer also goes out when sharing exists without its panel, so the two flags are
    // read only with a panel behind them.
    if (!sharing || !sharing->Panel())
        return {};
    return {true, sharing->ViewsSharedCamera(), sharing->SharesCamera()};
}

bool DocumentShellServices::Decorations::UnsupportedKeyShown()
{
    const CDoccamPanel* panel = m_services.m_pApp ? m_services.m_pApp->Camera().Panel() : nullptr;
    return panel && panel->m_nDisplayFlag != 0;
}

int DocumentShellServices::Decorations::CurrentViewHoverCode()
{
    const CQuorNoteView* view = m_services.CurrentView();
    // Code 0 stands for no hover when there is no view.
    return view ? view->arrowHot : 0;
}

// The lock changes when the application is attached: the host's own before, the application's
// m_csCameraFrame after. Code has to release the one it took and not ask a second time.
CriticalSection& DocumentShellServices::Host::DocumentLock()
{
    return m_services.m_pApp ? m_services.m_pApp->m_csCameraFrame : m_unattachedDocumentLock;
}

// This is m_csRecorder, a different lock from the m_csCameraFrame that DocumentLock returns, so
// holding one does not keep out a holder of the other.
CriticalSection& DocumentShellServices::Host::CameraLock()
{
    return m_services.m_pApp ? m_services.m_pApp->m_csRecorder : m_unattachedCameraLock;
}

const wchar_t* DocumentShellServices::Host::InstallFolder()
{
    // The string is kept in a member because only a pointer is returned. The next call assigns it
    // anew, so a caller that needs the text longer must copy it.
    m_installFolder = m_services.m_pApp ? m_services.m_pApp->m_strInstallFolder.wstring() : std::wstring();
    return m_installFolder.c_str();
}

Canvas* DocumentShellServices::Host::SharedCurrentPage()
{
    return m_sharedCurrentPage;
}

// Kept in the host, which the documents of all frames are built on, so a page set through one
// document is seen by the others. The pointer is not owned.
void DocumentShellServices::Host::SetSharedCurrentPage(Canvas* page)
{
    m_sharedCurrentPage = page;
}

bool DocumentShellServices::Host::VoteRunning()
{
    return m_services.m_pApp && m_services.m_pApp->m_nVoteMode != 0;
}

DocumentHost::EraserSizeButtons DocumentShellServices::Host::EraserSizes()
{
    // The start's document is made before the panels (and before their owner is whole).
    if (!m_services.m_pApp || !m_services.m_pToolPanels)
        return {};
    const int width = m_services.m_pToolPanels->EraserPanelWidth();
    // At most one button is down: a width of 60 gives false, true, false, and a width other than
    // these three leaves all of them up.
    return {width == 30, width == 60, width == 125};
}

bool DocumentShellServices::Tools::OcrRangeSelect()
{
    COcrAttributeSelectPanel* panel = m_services.m_pApp ? OcrPanels::Of(*m_services.m_pApp) : nullptr;
    return panel && panel->RangeSelect();
}

void DocumentShellServices::Tools::AddOcrRange(Graphic* range, CQuorNoteView* view)
{
    // The range is filed under the page shown in the view; without a view the page is passed as
    // null.
    if (COcrAttributeSelectPanel* panel = m_services.m_pApp ? OcrPanels::Of(*m_services.m_pApp) : nullptr)
        panel->AddRangeSelector(range, view ? view->page : nullptr);
}

CriticalSection& DocumentShellServices::Tools::GraphicListLock()
{
    return m_services.m_pApp ? m_services.m_pApp->m_csGraphicList : m_unattachedGraphicListLock;
}

StudentPenStyle DocumentShellServices::Tools::StudentPen(int pen)
{
    const StudentPenPanels* pens = m_services.m_pApp ? m_services.m_pApp->GetStudentPens() : nullptr;
    // Before the pen panels exist a pen draws in the default style.
    return pens ? pens->StyleOf(pen) : StudentPenStyle{};
}

bool DocumentShellServices::Tools::DesktopLayer()
{
    const CMainFrame* frame = m_services.MainFrame();
    return frame && frame->IsDesktopMode();
}

bool DocumentShellServices::Tools::PointOnFlashMovie(CQuorNoteView* view, int x, int y)
{
    // The hit test takes the point as one packed value, so both coordinates are joined first.
    return HitTestFlashGraphic(flashmedia::PackPosition(x, y), view);
}

bool DocumentShellServices::Tools::ForwardMouseToFlash(
    CQuorNoteView* view, UINT message, uint32_t flags, int x, int y)
{
    // The leading colons pick the free function; without them the member would call itself.
    return ::ForwardMouseToFlash(view, message, flags, x, y);
}

bool DocumentShellServices::Host::HasCurrentFrame()
{
    return m_services.MainFrame() != nullptr;
}

CWnd* DocumentShellServices::Host::MainWindow()
{
    return m_services.MainFrame();
}

DocumentView* DocumentShellServices::Host::CurrentView()
{
    CMainFrame* frame = m_services.MainFrame();
    // The cast gives null for a pane that is not a board pane, so callers treat such a pane like a
    // missing frame.
    return frame ? dynamic_cast<BoardPaneView*>(frame->GetCurrentPaneView()) : nullptr;
}

int DocumentShellServices::Host::PageBrowserCurrentIndex()
{
    const DocumentView* view = CurrentView();
    // -1 means no current page, because 0 is already the first page.
    return view ? view->PageIndex() : -1;
}

void DocumentShellServices::Host::PagesChanged()
{
    // The menu state is refreshed even before an application is attached; the thumbnails need the
    // application.
    CMainFrame::SendMenuStateRefresh();
    if (m_services.m_pApp)
        m_services.m_pApp->PageBrowser().RefreshThumbnails();
}

void DocumentShellServices::Host::PanesLeavePage(Canvas* replacement, Canvas* deleted)
{
    CMainFrame* frame = m_services.MainFrame();
    // Only a split layout has several panes that may still show the deleted page. With a single
    // pane nothing is done here.
    if (frame && frame->GetLayout() != kSingleLayout)
        frame->m_controlSplit.UpdatePanesShowingCanvas(replacement, deleted);
}

void DocumentShellServices::Host::PanesShowFirstPage()
{
    CMainFrame* frame = m_services.MainFrame();
    if (frame && frame->GetLayout() != kSingleLayout)
        frame->m_controlSplit.RedrawAllSplitPanes();
}

Canvas* DocumentShellServices::Host::GetCurrentCanvas()
{
    return m_services.m_pApp ? m_services.m_pApp->GetCurrentCanvas() : nullptr;
}

Subject* DocumentShellServices::Host::LiveImage()
{
    return m_services.m_pApp ? &m_services.m_pApp->Camera().LiveImage().Subject() : nullptr;
}

paint::Image* DocumentShellServices::Host::LiveImagePicture()
{
    return m_services.m_pApp ? m_services.m_pApp->Camera().LiveImage().Subject().picture() : nullptr;
}

CTool* DocumentShellServices::Host::StudentPenTool(int pen)
{
    // at throws on a pen number out of range. The number is written at each request, because the
    // constructor gives these tools none, unlike the tools in the student slots.
    CMultiInputPenTool& tool = *m_services.m_studentPens.at(size_t(pen));
    tool.penNumber = pen;
    return &tool;
}

std::vector<CWnd*> DocumentShellServices::Host::TopmostPanels()
{
    std::vector<CWnd*> panels;
    if (m_services.m_pApp) {
        // A panel without a window is passed over before its topmost state is asked.
        for (CWnd* panel : m_services.m_pApp->Panels().List())
            if (panel->GetSafeHwnd() && panel->IsTopMost())
                panels.push_back(panel);
    }
    return panels;
}

int DocumentShellServices::Host::ToolId()
{
    return ::ToolId;
}

void DocumentShellServices::Host::FlushChangedGraphics()
{
    ::FlushChangedGraphics();
}

void DocumentShellServices::Host::PageSharingEnds(CQuorNoteDoc& document, Canvas* page)
{
    // The sharing panels exist from the first attached frame until ExitInstance; outside that time
    // there is no sharing to end.
    if (m_services.m_pageSharing)
        m_services.m_pageSharing->EndSharing(document, page);
}

int DocumentShellServices::Tools::CurrentTemplateIndex()
{
    // The template marked current in the tool's row, as the template list chooses it.
    if (const auto row = m_services.m_templates.rows.find(::ToolId);
        row != m_services.m_templates.rows.end()) {
        // The first template marked current wins. If the third of the four is marked the answer is
        // 2; a tool without a row, or a row without a mark, gives 0.
        for (int i = 0; i < 4; ++i) {
            if (row->second[size_t(i)].current)
                return i;
        }
    }
    return 0;
}

void DocumentShellServices::Tools::HideFloatingPanels()
{
    if (m_services.m_pApp)
        m_services.m_pApp->Panels().HideFloatingPanels();
}

void DocumentShellServices::Tools::RestoreFloatingPanels()
{
    if (m_services.m_pApp)
        m_services.m_pApp->Panels().RestoreFloatingPanels();
}

void DocumentShellServices::Tools::BeginTextEdit(CQuorNoteView* view, TextGraphic* text)
{
    CTextTool::ShowEditor(view, text);
}

void DocumentShellServices::Tools::TextEditEnded(CQuorNoteView* view)
{
    CTextTool::EditorClosed(view);
}

void DocumentShellServices::Tools::DeleteSelection(CQuorNoteView* view)
{
    if (view)
        view->OnEditDelete(0);
}

void DocumentShellServices::Tools::ActivateMainWindow()
{
    if (CMainFrame* frame = m_services.MainFrame())
        frame->BringWindowToTop();
}

void DocumentShellServices::Tools::SetZoomScale(float factor)
{
    if (CMenuDialog* panel = m_services.m_pApp ? m_services.m_pApp->GetMenuDialog() : nullptr)
        panel->SetZoomScale(factor);
}

void DocumentShellServices::Tools::SelectionChanged(size_t)
{
    // The count passed in is not used: the panel is told to refresh and no more.
    if (CPropertyDialog* panel = m_services.PropertyPanel())
        panel->Refresh();
}

ToolHost::TextSelectionNotice DocumentShellServices::Tools::TextSelectionCallback()
{
    // The lambda captures nothing, as a plain function demands, and goes through caretPanel
    // instead. It tests the pointer at each notice, so notices after ExitInstance cleared it do
    // nothing.
    return [] {
        if (caretPanel)
            caretPanel->ShowCaretFormat();
    };
}

void DocumentShellServices::Tools::ShowAngle(const QString& angle)
{
    if (CPropertyDialog* panel = m_services.PropertyPanel())
        panel->ShowAngle(angle);
}

GraphicTemplate* DocumentShellServices::PanelHost::CurrentTemplate()
{
    // The template belongs to the current tool, so a change of tool changes the answer even when
    // no template was chosen since.
    return m_services.m_templates.Find(::ToolId, m_services.m_tools.CurrentTemplateIndex());
}

std::optional<DWORD> DocumentShellServices::PanelHost::ChooseColor(DWORD initial)
{
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(QRgb(initial)));
    if (!chosen.isValid())
        return std::nullopt;
    // Qt returns the colour with its alpha byte on top: 0xFF3366CC becomes 0x003366CC. Red stays
    // in the higher byte, unlike in a COLORREF, and the starting colour is read in the same order.
    // A cancelled dialog gives an invalid colour and ends above.
    return DWORD(chosen.rgb() & 0x00FFFFFFu);
}

void DocumentShellServices::PanelHost::ShowMessage(const QString& text)
{
    AfxMessageBox(text, MB_OK);
}

bool DocumentShellServices::PanelHost::MainFrameDisabled()
{
    const CMainFrame* frame = m_services.MainFrame();
    // Without a frame the answer is no, so a panel is not held back by a window that does not
    // exist.
    return frame && !frame->IsWindowEnabled();
}

void DocumentShellServices::PanelHost::PanelClosed()
{
    // Keeps the saved setting in step with the screen when the panel is closed by itself and not
    // through TogglePropertyPanel.
    if (m_services.m_pApp)
        m_services.m_pApp->m_askConfig.Set(AskConfig::ShowPropertyPanelFlag, false);
}

void DocumentShellServices::PanelHost::RepaintCurrentTemplateButton()
{
    if (ToolSubPanels* panels = m_services.ToolPanels())
        if (CGraphicTemplateListDialog* list = panels->TemplateList())
            list->RepaintCurrentTemplateButton();
}

void DocumentShellServices::PanelHost::RefreshPanel()
{
    if (CPropertyDialog* panel = m_services.PropertyPanel())
        panel->Refresh();
}

void DocumentShellServices::PanelHost::BringPanelToFront()
{
    if (CPropertyDialog* panel = m_services.PropertyPanel())
        panel->BringWindowToTop();
}

void DocumentShellServices::CreatePropertyPanel()
{
    // The panel is made over the menu panel, which ExitInstance respects when it destroys this
    // window. If the window cannot be made, the object goes at once and neither the pointers nor
    // the menu command are set, so TogglePropertyPanel needs no null test of its own.
    m_pPropertyDialog = std::make_unique<CPropertyDialog>(m_pApp->m_strInstallFolder, m_panelHost);
    if (!m_pPropertyDialog->CreatePanel(m_pApp->GetMenuDialog())) {
        m_pPropertyDialog.reset();
        return;
    }
    caretPanel = m_pPropertyDialog.get();
    m_pApp->RegisterFloatingPanel(m_pPropertyDialog.get());
    m_pApp->m_panels.propertyPanel = m_pPropertyDialog.get();
    if (CMenuDialog* menu = m_pApp->GetMenuDialog())
        menu->AddCommandHandler(kPropertyPanelCommand, [this] { TogglePropertyPanel(); });
}

void DocumentShellServices::TogglePropertyPanel()
{
    // Read before the window changes, because the new state is its opposite and is also what the
    // setting stores. The contents are refreshed only on showing, as nobody sees them while the
    // panel is hidden.
    const bool show = !m_pPropertyDialog->IsWindowVisible();
    m_pPropertyDialog->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    m_pApp->m_askConfig.Set(AskConfig::ShowPropertyPanelFlag, show);
    if (show)
        m_pPropertyDialog->Refresh();
}

void DocumentShellServices::Tools::ShowHint(const QString& text, POINT screen)
{
    CHintDialog* hint = m_services.m_pApp ? m_services.m_pApp->GetHintDialog() : nullptr;
    if (!hint)
        return;
    hint->SetText(text);
    // The hint takes its size from the new text, so the text is set first. The two zeros in the
    // next call are ignored because of SWP_NOSIZE, and the window is shown last, already in place
    // and without taking the focus.
    hint->FitToText();
    hint->SetWindowPos(nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    hint->ShowWindow(SW_SHOWNA);
}

void DocumentShellServices::Tools::HideHint()
{
    if (CHintDialog* hint = m_services.m_pApp ? m_services.m_pApp->GetHintDialog() : nullptr)
        hint->ShowWindow(SW_HIDE);
}

bool DocumentShellServices::Tools::HintVisible()
{
    CHintDialog* hint = m_services.m_pApp ? m_services.m_pApp->GetHintDialog() : nullptr;
    return hint && hint->IsWindowVisible();
}

int DocumentShellServices::Pages::GetPageCount() const
{
    return m_document.lxDocument ? m_document.lxDocument->count : 0;
}

void DocumentShellServices::Pages::ResetPingLevels()
{
    LxDocument* model = m_document.lxDocument.get();
    // Without a model the loop starts at -1 and does not run; pages the model cannot give are
    // skipped.
    for (int i = model ? model->count - 1 : -1; i >= 0; --i)
        if (Canvas* page = model->GetCanvas(i))
            page->Reset_Ping_Level();
}

CQuorNoteView* DocumentShellServices::CurrentView() const
{
    CMainFrame* frame = MainFrame();
    return frame ? frame->GetCurrentBoardView() : nullptr;
}

void DocumentShellServices::AttachMainFrame(CQuorNoteApp& app, CMainFrame& frame)
{
    // Set before anything is built, since the hosts and the panel makers below reach the program
    // through it.
    m_pApp = &app;
    // The view host marks that the shared parts exist, so this block runs for the first frame
    // only; later frames reuse its panels, commands and templates.
    if (!m_viewHost) {
        // Made before the view host, which keeps a plain pointer to it.
        m_pageSharing = std::make_unique<PageSharingPanels>(app, dnssd::System());
        m_viewHost = std::make_unique<FrameViewHost>(app, *this);
        m_viewHost->SetPageSharing(m_pageSharing.get());
        m_templateFiles.LoadGraphicTemplates(m_templates, app.m_strUserDataFolder);
        BoardState::SetTemplates(&m_templates);
        InstallBoardState();
        // Without a tool bar yet the board opens ready to write.
        ::ToolId = ToolPen;
        // The order counts: the tool panels are given the property panel, and the visor options
        // are handed to the tool panels, so each has to exist before the next is made.
        CreatePropertyPanel();
        AddEditCommands();
        CreateToolPanels();
        CreateVisorOptions();
    }
    // The first frame takes the document made in the constructor. The move leaves m_pUnattached
    // null, so from the second frame on a new one is made.
    std::unique_ptr<FrameDocument> made
        = m_pUnattached ? std::move(m_pUnattached) : std::make_unique<FrameDocument>(m_host, m_tools);
    // The reference outlasts the move into the map, because only the pointer moves and the
    // document stays where it is.
    FrameDocument& document = *made;
    m_documents[&frame] = std::move(made);
    frame.SetDocument(&document.pages);
    frame.SetActiveDocument(&document.document);
    // The factory keeps a reference to the document and may be used only until DetachMainFrame
    // erases it. DocumentFrames::DiscardFrame therefore destroys the window with its views before
    // it detaches.
    frame.SetViewFactory([this, &document] {
        return std::make_unique<BoardPaneView>(document.document, *m_viewHost, &document.pages);
    });
}

void DocumentShellServices::EndTextEditing()
{
    CQuorNoteView* view = CurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    if (!document)
        return;
    // An existing box the select tool opened, else a new box a text tool placed.
    if (auto* select = dynamic_cast<CSelectTool*>(document->selectTool.get());
        select && select->editingGraphic) {
        select->EndEditing(view);
        return;
    }
    // The cast finds out whether a tool edits text; an empty pointer or another kind of tool is
    // passed over.
    for (CTool* tool : {document->textTool.get(), document->webLinkTool.get()})
        if (auto* text = dynamic_cast<CTextTool*>(tool))
            text->EndEditing(view);
}

void DocumentShellServices::ForwardMessageToCurrentView(MSG* msg)
{
    if (CQuorNoteView* view = CurrentView())
        view->PreTranslateMessage(msg);
}

void DocumentShellServices::SwitchToolPanel(int toolNumber)
{
    // Editing ends and the panel's place is remembered while ToolId still names the old tool. Once
    // the number has changed, both would be done for the wrong tool.
    EndTextEditing();
    if (m_pApp)
        m_pApp->Panels().RememberToolPanelRect();
    ::ToolId = toolNumber;
    // Shown after the change, so the panel that appears is the new tool's.
    if (m_pApp)
        m_pApp->Panels().ShowToolPanel();
}

// The shade of the current pane's page, as the visor option panel changes it.
class DocumentShellServices::VisorOfCurrentPage : public VisorPage {
public:
    explicit VisorOfCurrentPage(DocumentShellServices& services)
        : m_services(services)
    {
    }
    bool VisorShown() const override
    {
        // The flag alone is not enough: the page must also have its shade graphic, because
        // SetShadeColor writes into it.
        Canvas* page = Page();
        return page && page->IsVisorVisible() && page->GetVisorGraphic();
    }
    void SetShadeColor(uint32_t argb) override
    {
        // Only the value is stored here. Observers of the page hear of it through AnnounceChange,
        // which has to follow.
        if (Canvas* page = Page(); page && page->GetVisorGraphic())
            page->GetVisorGraphic()->graphicData.fillColor = argb;
    }
    // The option lives in the option panel, which the thumbnails read (InstallBoardState).
    void FlipPageBrowserOption() override { }
    void AnnounceChange() override
    {
        if (Canvas* page = Page(); page && page->rootGraphic)
            page->rootGraphic->subjectDidChanged();
    }

private:
    Canvas* Page() const
    {
        // Looked up afresh at each call, so the option panel works on the right page after the
        // user has switched pane, page or frame.
        CQuorNoteView* view = m_services.CurrentView();
        return view ? view->page : nullptr;
    }

    DocumentShellServices& m_services;
};

void DocumentShellServices::CreateVisorOptions()
{
    m_pVisorPage = std::make_unique<VisorOfCurrentPage>(*this);
    m_pVisorOptions = std::make_unique<CVisorOptionPanel>();
    // The panel gets null while there is no view. With a view it gets the same adapter each time,
    // which finds the page by itself.
    m_pVisorOptions->m_pfnCurrentPage
        = [this]() -> VisorPage* { return CurrentView() ? m_pVisorPage.get() : nullptr; };
    // The thumbnails show the shade as the option now says.
    m_pVisorOptions->m_pfnRepaintPageBrowser = [this] {
        if (CPageBroswerDialog* browser = m_pApp ? m_pApp->PageBrowser().Browser() : nullptr)
            browser->InvalidateThumbnail();
    };
    if (!m_pVisorOptions->Create()) {
        // Without its window the panel is dropped. The shade level then reads as 0, the visor's
        // thumbnails show no shade, and the visor menu's choices have no effect.
        m_pVisorOptions.reset();
        return;
    }
    if (m_pToolPanels)
        m_pToolPanels->SetVisorOptionPanel(m_pVisorOptions.get());
}

void DocumentShellServices::CreateToolPanels()
{
    // The select panel's start makes the select tool current; the board still opens ready to write.
    const int tool = ::ToolId;
    // The property panel may be null here if its window could not be made.
    m_pToolPanels = std::make_unique<ToolSubPanels>(*m_pApp, m_templates, m_pPropertyDialog.get());
    ::ToolId = tool;
}

void DocumentShellServices::RefreshTemplateList()
{
    if (CGraphicTemplateListDialog* list = m_pToolPanels ? m_pToolPanels->TemplateList() : nullptr)
        list->SelectCurrentTemplate();
}

int DocumentShellServices::Tools::EraserPanelWidth()
{
    // 0 until the tool panels exist, which is none of the three widths EraserSizes knows.
    return m_services.m_pToolPanels ? m_services.m_pToolPanels->EraserPanelWidth() : 0;
}

void DocumentShellServices::AddEditCommands()
{
    if (!m_pApp)
        return;
    CommandRegistry& commands = m_pApp->Commands();
    // The Edit menu's commands, their context-menu twins and the shortcut keys act on the view
    // of the current pane.
    for (const UINT id : CQuorNoteView::EditCommandIds()) {
        // The id is copied into the handler, because the loop variable is gone when the command
        // runs. The view is looked up only then, so the command reaches the pane that is current
        // at that moment.
        commands.Add(id, [this, id] {
            if (CQuorNoteView* view = CurrentView()) {
                view->RunEditCommand(id);
                view->InvalidateView();
            }
        });
    }
    AddSetBackgroundCommand(commands);
    // Sharing the current page with other computers, and watching another computer's page.
    commands.Add(MenuId::SharePage, [this] {
        CQuorNoteView* view = CurrentView();
        // Sharing is tested too, because ExitInstance removes it while this command stays
        // registered.
        if (view && view->GetDocument() && m_pageSharing)
            m_pageSharing->OnSharePageAsServer(*view->GetDocument(), *view);
    });
    commands.Add(MenuId::SharedPage, [this] {
        CQuorNoteView* view = CurrentView();
        if (view && view->GetDocument() && m_pageSharing)
            m_pageSharing->OnSharePageAsClient(*view->GetDocument(), *view);
    });
    AddTextAndPictureCommands(commands);
    AddFreeRotateDialog(commands);
    AddTrashcan();
}

void DocumentShellServices::AddSetBackgroundCommand(CommandRegistry& commands)
{
    constexpr UINT kSetBackground = 641;
    commands.Add(kSetBackground, [this] {
        CMainFrame* frame = m_pApp->GetMainFrame();
        if (!frame)
            return;
        // The dialog lives in this handler, so its callbacks are good only while RunModalDialog
        // runs it. The folder is copied into the first one; the second asks for the page when the
        // dialog needs it.
        CSetBackground dialog;
        const QString folder = QString::fromStdU16String(m_pApp->m_strDocumentsFolder.u16string());
        dialog.m_pfnChoosePicture = [folder] {
            return QFileDialog::getOpenFileName(nullptr, {}, folder,
                QStringLiteral(
                    "BMP Files (*.bmp);;JPEG Files (*.jpg);;GIF Files (*.gif);;TIFF Files (*.tif);;PNG Files "
                    "(*.png)"));
        };
        dialog.m_pfnCurrentPage = [this]() -> Canvas* {
            // The frame is asked for again instead of using the one found above, so the background
            // goes to the page shown when it is applied.
            CMainFrame* current = m_pApp->GetMainFrame();
            CQuorNoteView* shown = current ? current->GetCurrentBoardView() : nullptr;
            return shown ? shown->page : nullptr;
        };
        m_pApp->RunModalDialog(dialog);
    });
}

void DocumentShellServices::AddTextAndPictureCommands(CommandRegistry& panel)
{
    // Text opens the selected text-like object as a double click on it would.
    panel.Add(MenuId::EditText, [this] {
        // A selection that cannot be edited as text is turned away before the tool changes, so the
        // command then leaves everything as it was.
        if (!OpensTextEdit(SelectedGraphics))
            return;
        CQuorNoteView* view = CurrentView();
        if (!view)
            return;
        // The move tool is chosen first, so that it and not a drawing tool is current when the
        // double click arrives.
        if (CDYNTOOLVIEW* bar = m_pApp->GetToolBar())
            bar->SelectMoveTool();
        const paint::RectF& frame = SelectedGraphics.front()->frame;
        POINT at = EditTextPoint(frame.X, frame.Y, frame.Width, frame.Height);
        // Graphics are placed in canvas units but a mouse message carries client pixels. The casts
        // to 16 bits keep the sign of a point left of or above the window: -5 is packed as 0xFFFB.
        view->CanvasToClient(at);
        view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(int16_t(at.x), int16_t(at.y)));
        view->InvalidateView();
    });
    for (UINT id = MenuId::Transparency20; id <= MenuId::Transparency100; ++id) {
        // The percentage is worked out when the command is registered: the first id gives (0 + 1)
        // * 20 = 20 and the third (2 + 1) * 20 = 60.
        panel.Add(id, [this, percent = int(id - MenuId::Transparency20 + 1) * 20] {
            if (m_pPropertyDialog)
                m_pPropertyDialog->ApplyTransparency(percent);
            CQuorNoteView* view = CurrentView();
            CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
            if (!document || !document->lxDocument)
                return;
            // The key and the fallback text differ by a space: Transparency60% is looked up, and
            // Transparency 60% is passed as the default.
            const std::u16string key = u"Transparency" + QString::number(percent).toStdU16String() + u"%";
            const std::u16string text = u"Transparency " + QString::number(percent).toStdU16String() + u"%";
            // Named after the change was applied, since the tip belongs to the undo step that
            // change makes.
            document->lxDocument->undoList.SetUndoTip(
                QString::fromUtf16(zynGetString(u"CUndoTip", key.c_str(), text.c_str())));
            view->InvalidateView();
        });
    }
    panel.Add(MenuId::BackgroundImage, [this] {
        if (CQuorNoteView* view = MainFrame() ? CurrentView() : nullptr)
            view->OnInsertBackgroundImage();
    });
}

void DocumentShellServices::InstallBoardState()
{
    BoardState::SetSelection([] { return SelectionState{SelectedGraphics.size(), 0, 0}; });
    BoardState::SetCurrentPage([this]() -> std::optional<SIZE> {
        // No page is reported as no value and not as a size of zero. The casts cut off fractions
        // of the page size.
        const CQuorNoteView* view = CurrentView();
        if (!view || !view->page)
            return std::nullopt;
        return SIZE{LONG(view->page->size.Width), LONG(view->page->size.Height)};
    });
    BoardState::SetPageBrowser([this] {
        // The state is put together anew for each request and holds borrowed pointers to the
        // document, the lock and the title labels, so it must not be kept beyond the drawing it is
        // asked for.
        PageBrowserState state;
        const CQuorNoteView* view = CurrentView();
        CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
        state.document = document ? document->lxDocument.get() : nullptr;
        state.drawingLock = m_pApp ? &m_pApp->m_csDrawing : nullptr;
        state.firstPage = view ? view->browserTop : 0;
        // A spotlight keeps its own option; every screen shade follows the option panel's.
        state.overlayOption = [this](const Graphic& overlay) {
            if (const auto* spotlight = dynamic_cast<const SpotlightGraphic*>(&overlay))
                return spotlight->applyToPageBrowser != 0;
            return m_pVisorOptions && m_pVisorOptions->applyToPageBrowser != 0;
        };
        // Without a browser window the label pointers keep their initial values.
        if (CPageBroswerDialog* browser = m_pApp ? m_pApp->PageBrowser().Browser() : nullptr)
            for (size_t k = 0; k < state.titleLabels.size(); ++k)
                state.titleLabels[k] = &browser->m_titles[k];
        return state;
    });
}

void DocumentShellServices::AddTrashcan()
{
    // A second call changes nothing, so the application does not lose the trash can and dock it
    // already points to.
    if (m_pTrashcan || !m_pApp)
        return;
    m_pTrashcan = std::make_unique<CTrashcan>(m_pApp->m_strInstallFolder);
    m_pTrashcan->m_pfnCurrentView = [this] { return CurrentView(); };
    m_pTrashcan->m_pfnVisibleToolBar = [this]() -> CWnd* {
        CDYNTOOLVIEW* bar = m_pApp ? m_pApp->GetToolBar() : nullptr;
        return bar && bar->GetSafeHwnd() && bar->IsWindowVisible() ? bar : nullptr;
    };
    m_pTrashcan->m_pfnVisibleToolBar = [this]() -> CWnd* {
        CDYNTOOLVIEW* bar = m_pApp ? m_pApp->GetToolBar() : nullptr;
        return bar && bar->IsWindowVisible() ? bar : nullptr;
    };
    m_pTrashcan->m_nSnapMode = 2;
    // If the window cannot be made, the trash can is neither listed among the floating panels nor
    // offered to the tool bar.
    if (!m_pTrashcan->Create(nullptr))
        return;
    // It starts docked: the panel placement puts it at the bar's right end and shows it with the bar.
    m_pTrashcan->m_bDocked = 1;
    m_pApp->RegisterFloatingPanel(m_pTrashcan.get());
    // Handed over last, when the docked flag is already set, so the tool bar's first question
    // finds the trash can docked.
    m_pTrashcanDock = std::make_unique<TrashcanDock>(*m_pTrashcan);
    m_pApp->SetTrashCanDock(m_pTrashcanDock.get());
}

void DocumentShellServices::Tools::ShadeClosed(int type)
{
    CSelectPanel* panel = m_services.m_pToolPanels ? m_services.m_pToolPanels->Select() : nullptr;
    if (panel) {
        // The call returns a reference, so this writes the panel's mode; the buttons are reset
        // afterwards to match it. Both kinds of shade do this, while the option window below
        // belongs to the visor alone.
        panel->SelectPanelMode() = SelectPanelCommands::SelectMode;
        panel->ResetButtons();
    }
    if (type == GRAPHIC_VISOR && m_services.m_pVisorOptions && m_services.m_pVisorOptions->IsWindowVisible())
        m_services.m_pVisorOptions->ShowWindow(SW_HIDE);
}

void DocumentShellServices::Tools::OpenShadeMenu(CQuorNoteView* view, int menu, int checkedPercent)
{
    if (!view || !m_services.m_viewHost)
        return;
    constexpr UINT kVisorMenu = 3127;
    const bool visor = UINT(menu) == kVisorMenu;
    static const UINT kVisorLevels[] = {5116, 5117, 5118, 4037, 5119};
    static const UINT kSpotlightLevels[] = {ViewCommand::SpotlightShade20, ViewCommand::SpotlightShade20 + 1,
        ViewCommand::SpotlightShade20 + 2, ViewCommand::SpotlightShade20 + 3, ViewCommand::SpotlightShade100};
    ViewContextMenus menus;
    menus.LoadTexts();
    // The menu is built afresh each time it opens, so check marks from an earlier opening are not
    // carried over.
    MenuTree& items = menus.Menu(visor ? ContextMenuKind::Visor : ContextMenuKind::Spotlight);
    const UINT* levels = visor ? kVisorLevels : kSpotlightLevels;
    // The five entries stand for 20, 40, 60, 80 and 100 percent in order: 60 checks the third. A
    // value such as 0 or 50 checks none.
    for (int i = 0; i < 5; ++i)
        items.CheckMenuItem(levels[i], (i + 1) * 20 == checkedPercent ? MF_CHECKED : MF_UNCHECKED);
    const QPoint cursor = QCursor::pos();
    // Returns the chosen command, or 0 when the menu was dismissed. A visor choice is sent to the
    // option panel and takes effect before this returns; a spotlight choice is posted, so the view
    // handles it after the current message.
    const UINT chosen = m_services.m_viewHost->TrackContextMenu(items, POINT{cursor.x(), cursor.y()}, view);
    if (!chosen)
        return;
    // The visor's items are its option panel's commands; the spotlight's the view's own.
    if (visor && m_services.m_pVisorOptions)
        m_services.m_pVisorOptions->SendMessage(WM_COMMAND,
            chosen == 5115       ? CVisorOptionPanel::IDC_APPLY_TO_BROWSER
                : chosen == 5116 ? CVisorOptionPanel::IDC_SHADE20
                : chosen == 5117 ? CVisorOptionPanel::IDC_SHADE40
                : chosen == 5118 ? CVisorOptionPanel::IDC_SHADE60
                : chosen == 4037 ? CVisorOptionPanel::ID_SHADE80
                                 : CVisorOptionPanel::IDC_SHADE100);
    else if (!visor)
        view->PostMessage(WM_COMMAND, chosen, 0);
}

int DocumentShellServices::Tools::VisorPanelPercent()
{
    return m_services.m_pVisorOptions ? m_services.m_pVisorOptions->shadeLevel : 0;
}

namespace {

CWnd* CameraStatusPanel(CQuorNoteApp* app)
{
    CWnd* panel = app ? app->m_panels.cameraStatusPanel : nullptr;
    // A panel that exists without a window is treated as missing, so callers may position and show
    // what they get.
    return panel && panel->GetSafeHwnd() ? panel : nullptr;
}

} // namespace

void DocumentShellServices::Tools::PlaceCameraStatusPanel(CQuorNoteView* view, DoCamGraphic* camera)
{
    CWnd* panel = CameraStatusPanel(m_services.m_pApp);
    if (!panel || !view || !camera)
        return;
    // Below the picture, 15 pixels down from its lower edge, in screen pixels.
    const paint::RectF& frame = camera->frame;
    POINT corner{LONG(frame.X), LONG(frame.Y + frame.Height)};
    // The corner goes from canvas units to client pixels and then to the screen. The gap and the
    // size are added after that, so zooming the page does not change them: a corner at (200, 480)
    // puts the panel at (200, 495).
    view->CanvasToClient(corner);
    corner = view->ClientToScreen(corner);
    panel->SetWindowPos(nullptr, corner.x, corner.y + 15, 450, 160, SWP_NOZORDER | SWP_NOACTIVATE);
}

void DocumentShellServices::Tools::ToggleCameraStatusPanel(CQuorNoteView* view, DoCamGraphic* camera)
{
    CWnd* panel = CameraStatusPanel(m_services.m_pApp);
    if (!panel)
        return;
    if (panel->IsWindowVisible()) {
        panel->ShowWindow(SW_HIDE);
        return;
    }
    // Placed before it is shown, so it does not appear at its old spot first. Without a view or a
    // camera picture it keeps that spot and is still shown.
    PlaceCameraStatusPanel(view, camera);
    panel->ShowWindow(SW_SHOWNA);
    panel->BringWindowToTop();
    panel->Invalidate();
}

void DocumentShellServices::Tools::CameraPan(int direction)
{
    CQuorNoteApp* app = m_services.m_pApp;
    if (!app)
        return;
    // The directions run up, down, left, right from 0 to 3; any other number moves nothing.
    switch (direction) {
    case 0:
        app->Camera().CamPanUp();
        break;
    case 1:
        app->Camera().CamPanDown();
        break;
    case 2:
        app->Camera().CamPanLeft();
        break;
    case 3:
        app->Camera().CamPanRight();
        break;
    default:
        break;
    }
}

bool DocumentShellServices::Tools::CameraSourceAvailable()
{
    CQuorNoteApp* app = m_services.m_pApp;
    if (!app)
        return false;
    const CameraSharing* sharing = app->Camera().Sharing();
    // A started local camera is enough, and so is a camera that another computer shares and this
    // one is viewing.
    return app->Camera().m_bCameraStarted != 0 || (sharing && sharing->ViewsSharedCamera());
}

void DocumentShellServices::Tools::ShowVideoControls(CQuorNoteView* view, VideoGraphic* video)
{
    if (m_services.m_pApp && view && video)
        m_services.m_pApp->VideoPanel().ShowFor(*view, *video);
}

void DocumentShellServices::Tools::HideVideoControls()
{
    if (m_services.m_pApp)
        m_services.m_pApp->VideoPanel().Hide();
}

bool DocumentShellServices::Tools::VideoControlsVisible()
{
    return m_services.m_pApp && m_services.m_pApp->VideoPanel().Visible();
}

void DocumentShellServices::Tools::BringMainWindowToFront()
{
    if (CMainFrame* frame = m_services.MainFrame())
        frame->BringWindowToTop();
}

SelectHost::DropWindow DocumentShellServices::Tools::WindowAt(POINT screen)
{
    // The windows are tested in a fixed order, whatever lies on top on the screen: where they
    // overlap, the trash can wins over the page browser and that over the library. Visibility is
    // asked as well, because a hidden window still has a rectangle that could catch the drop.
    const CTrashcan* trash = m_services.m_pTrashcan.get();
    if (trash && trash->IsWindowVisible() && trash->GetWindowRect().PtInRect(screen))
        return DropWindow::TrashCan;
    const CPageBroswerDialog* browser
        = m_services.m_pApp ? m_services.m_pApp->PageBrowser().Browser() : nullptr;
    if (browser && browser->GetSafeHwnd() && browser->IsWindowVisible()
        && browser->GetWindowRect().PtInRect(screen))
        return DropWindow::PageBrowser;
    const CWnd* library = m_services.m_pApp ? m_services.m_pApp->GetResourceLibrary() : nullptr;
    if (library && library->GetSafeHwnd() && library->IsWindowVisible()
        && library->GetWindowRect().PtInRect(screen))
        return DropWindow::ResourceLibrary;
    return DropWindow::None;
}

void DocumentShellServices::AddFreeRotateDialog(CommandRegistry& panel)
{
    // The dialog is made once and stays; the command only shows it again. A second call must not
    // replace it, since the registered command uses this one.
    if (m_pRotateDialog)
        return;
    m_pRotateDialog = std::make_unique<CRotateDialog>();
    m_pRotateDialog->m_pfnCurrentView = [this] { return MainFrame() ? CurrentView() : nullptr; };
    // Rotating changes the graphics but not the screen, so the view is repainted afterwards.
    m_pRotateDialog->m_pfnRotated = [](CQuorNoteView* view) {
        if (view)
            view->InvalidateView();
    };
    m_pRotateDialog->Create(nullptr);
    panel.Add(MenuId::FreeRotate, [this] {
        // The title is looked up at each opening, so it follows a change of language in between.
        m_pRotateDialog->SetWindowText(
            QString::fromUtf16(zynGetString(u"MenuString", u"Free Rotate", u"Free Rotate")));
        m_pRotateDialog->ShowWindow(SW_SHOW);
    });
}

void DocumentShellServices::InsertScreenImage(bool newPage)
{
    if (CQuorNoteView* view = CurrentView())
        view->InsertScreenImage(newPage ? 1 : 0);
}

void DocumentShellServices::DetachMainFrame(CMainFrame& frame)
{
    // The frame's pointers are cleared before the erase, which destroys the document they point
    // to. A frame that was never attached has no entry and nothing is erased.
    frame.SetActiveDocument(nullptr);
    frame.SetDocument(nullptr);
    m_documents.erase(&frame);
}

DocumentShellServices::FrameDocument* DocumentShellServices::MainWindowDocument()
{
    // Without a main frame this is the document made at the start, or null once a frame has taken
    // it. With a frame it is that frame's own, or null if the frame is not attached.
    CMainFrame* frame = MainFrame();
    if (!frame)
        return m_pUnattached.get();
    const auto found = m_documents.find(frame);
    return found == m_documents.end() ? nullptr : found->second.get();
}

CQuorNoteDoc& DocumentShellServices::Document()
{
    // There must be a document here, since a reference cannot say that none exists. Where one may
    // be missing, as in OpenDocumentFile, MainWindowDocument is asked and tested instead.
    return MainWindowDocument()->document;
}

void DocumentShellServices::ShowFirstPage()
{
    // The panes were made before the document had its pages.
    CMainFrame* frame = MainFrame();
    if (IPaneView* view = frame ? frame->GetCurrentPaneView() : nullptr)
        view->SetCurrentCanvas(0);
}

bool DocumentShellServices::OpenDocumentFile(const QString& path)
{
    FrameDocument* document = MainWindowDocument();
    // On failure the panes are left alone, and the caller in DocumentFrames throws the new frame
    // away.
    if (!document || document->document.OnOpenDocument(path) != TRUE)
        return false;
    ShowFirstPage();
    return true;
}

void DocumentShellServices::NewDocument()
{
    FrameDocument* document = MainWindowDocument();
    if (!document)
        return;
    // The page is added to the emptied document, the flag is cleared after the page has set it,
    // and the pane is pointed at page 0 last, when that page exists.
    document->document.OnNewDocument();
    document->document.OnNewPage();
    // The first page comes with every new document; it is no change of the user's.
    document->document.SetModifiedFlag(FALSE);
    ShowFirstPage();
}

void DocumentShellServices::InsertPictureFile(const QString& path)
{
    if (CMainFrame* frame = MainFrame())
        frame->InsertPictureFile(path);
}

void DocumentShellServices::ExitInstance()
{
    // Sharing ends while the pages and the menu panel its windows belong to are still there.
    m_pageSharing.reset();
    // Cleared before the panel's window goes, so that a late notice from a text editor no longer
    // reaches it.
    caretPanel = nullptr;
    // The windows go now; the panels stay listed among the floating panels until the end.
    if (m_pToolPanels)
        m_pToolPanels->DestroyWindows();
    // The panel goes before the menu panel it was made over.
    if (m_pPropertyDialog) {
        // Only the window is destroyed. The object stays until this one is destroyed, so it is the
        // application's pointer that has to be cleared.
        m_pPropertyDialog->DestroyWindow();
        m_pApp->m_panels.propertyPanel = nullptr;
    }
    // Written while the templates are still in memory; tools 1 to 4 are saved one at a time.
    for (int tool = 1; tool <= 4; ++tool)
        m_templateFiles.SaveGraphicTemplates(tool, m_templates);
    // The board state holds a pointer to the templates and callbacks that use this object. Both
    // are taken back, so drawing that comes later cannot reach into it after it is gone.
    BoardState::SetTemplates(nullptr);
    BoardState::SetSelection(nullptr);
    BoardState::SetCurrentPage(nullptr);
    BoardState::SetPageBrowser(nullptr);
}

void DocumentShellServices::ReloadPanelTexts()
{
    // Any of the three may be missing, because its window could not be made or the application is
    // not attached yet; the others are still given their new texts.
    if (m_pPropertyDialog)
        m_pPropertyDialog->LoadTexts();
    if (RecordingPanels* panels = m_pApp ? m_pApp->GetRecordingPanels() : nullptr)
        panels->ApplyLanguage();
    if (m_pToolPanels)
        m_pToolPanels->LoadTexts();
}
