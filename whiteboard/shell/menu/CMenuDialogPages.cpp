// The View menu's page, overlay, layout and zoom commands, and the question that keeps the
// screen as a page background when desktop mode leaves a page.
#include "canvas/document/Canvas.h"
#include "canvas/document/LxDocument.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/dialogs/CScreen_Capture_Ask_Dlg.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/frame/SplitLayouts.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/menu/MenuCommandIds.h"
#include "whiteboard/shell/menu/PendingMenuPanelBoard.h"
#include "whiteboard/view/desktop/CLAYER_DIALOG.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

#include <algorithm>

namespace {

// Turns pages, shows the visor and spotlight overlays, changes layout and zoom, and offers the
// screen as a page background. Page commands start from CurrentBoardPage, whose view, model and
// page can be absent, and do nothing when a part they need is missing. In desktop mode TurnPage
// first calls LeaveDesktopPage, which may capture the screen for the page being left, switch to
// normal mode or call off the turn. Because that can replace the view, TurnPage fetches it again
// before it moves.
constexpr UINT kSingleLayoutCommand = 587;

// The fit modes of CQuorNoteView::ZoomToFit.
constexpr int kFitPage = 0, kFitWidth = 1, kFitHeight = 2;

// An index without a canvas counts as having no picture.
bool hasBackgroundPicture(LxDocument& model, int index)
{
    Canvas* page = model.GetCanvas(index);
    return page && page->backgroundImage != nullptr;
}

} // namespace

// Takes the larger value for each side separately, so the capture covers both: a 1920x1080 screen
// and a 1600x1200 page give 1920x1200.
SIZE CaptureTargetSize(SIZE screen, SIZE page)
{
    return SIZE{std::max(screen.cx, page.cx), std::max(screen.cy, page.cy)};
}

// A menu entry and a panel button for the same action have different IDs but share one handler, so
// they cannot drift apart.
void CMenuDialog::AddPageHandlers()
{
    using namespace MenuId;
    const std::pair<UINT, void (CMenuDialog::*)()> commands[] = {{NextPage, &CMenuDialog::OnNextPageCommand},
        {NextPageButton, &CMenuDialog::OnNextPageCommand}, {PreviousPage, &CMenuDialog::OnPrevPageCommand},
        {PreviousPageButton, &CMenuDialog::OnPrevPageCommand}, {ScreenVisor, &CMenuDialog::OnScreenVisor},
        {Spotlight, &CMenuDialog::OnSpotlight}, {SinglePage, &CMenuDialog::OnSinglePage},
        {SinglePageButton, &CMenuDialog::OnSinglePage}, {FullScreen, &CMenuDialog::OnFullScreenCommand},
        {SplitWindow, &CMenuDialog::OnSplitWindow}, {SplitWindowButton, &CMenuDialog::OnSplitWindow}};
    for (const auto& [id, handler] : commands)
        AddCommandHandler(id, [this, handler = handler] { (this->*handler)(); });
    static constexpr double kZoomFactors[] = {0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 4.0};
    // The zoom IDs must be consecutive and in the order of the factors: ZoomFirst + 3 sets 1.0 and
    // ZoomFirst + 7 sets 4.0.
    for (UINT i = 0; i < std::size(kZoomFactors); ++i)
        AddCommandHandler(ZoomFirst + i, [this, factor = kZoomFactors[i]] { SetZoomScale(factor); });
    const std::pair<UINT, int> fits[]
        = {{PageWidth, kFitWidth}, {PageHeight, kFitHeight}, {FitToScreen, kFitPage}};
    for (const auto& [id, mode] : fits)
        AddCommandHandler(id, [this, mode = mode] {
            // The view is looked up when the command runs, not when it is registered, since the
            // current view can change in between.
            if (CQuorNoteView* view = CurrentBoardPage(app_).view; view && view->pageIndex >= 0)
                view->ZoomToFit(mode);
        });
}

void CMenuDialog::OnNextPageCommand()
{
    TurnPage(+1);
}

void CMenuDialog::OnPrevPageCommand()
{
    TurnPage(-1);
}

void CMenuDialog::TurnPage(int step)
{
    CMainFrame* frame = app_.GetMainFrame();
    const BoardPage shown = CurrentBoardPage(app_);
    if (!frame || !shown.view || !shown.model || shown.view->pageIndex < 0)
        return;
    if (shown.view->pingMode == 1 || frame->IsVoteRunning())
        return;
    // Turning does not wrap around: with five pages, a step back from index 0 gives -1 and a step
    // forward from index 4 gives 5, and both stop here.
    const int target = shown.view->pageIndex + step;
    if (target < 0 || target >= shown.model->count)
        return;
    // The target's picture matters because showing it means leaving desktop mode. False means the
    // user declined, and the current page stays.
    if (frame->IsDesktopMode() && !LeaveDesktopPage(hasBackgroundPicture(*shown.model, target)))
        return;
    // The mode switch may have made the panes anew.
    CQuorNoteView* view = CurrentBoardPage(app_).view;
    if (!view)
        return;
    // The target becomes the current page first, because the next call works on the active page.
    // The buttons are refreshed last, from the new position.
    view->SetCurrentCanvas(target);
    view->ExtendActivePageToWindow();
    OnUpdateState();
}

// Returns whether the page turn may go on. The capture question comes first, while the page being
// left is still the current one.
bool CMenuDialog::LeaveDesktopPage(bool targetHasBackground)
{
    CMainFrame* frame = app_.GetMainFrame();
    AskCaptureScreenAsBackground();
    // A target without a picture can be shown in desktop mode, so no switch is needed.
    if (!frame || !frame->IsDesktopMode() || !targetHasBackground)
        return true;
    const QString question = QString::fromUtf16(zynGetString(u"Transparency", u"GoBackToNormalMode",
        u"The page you selected has background, if switch to this page, you will go to normal mode, "
        u"do you want to continue?"));
    // On a refusal the desktop layers are wiped and the turn is called off.
    if (::MessageBox(frame, question, QString(), MB_OKCANCEL) != IDOK) {
        ClearDrawingLayers();
        return false;
    }
    OnNormalMode();
    return true;
}

// Either layer can be missing or have no window yet, so each is tested again before every use.
void CMenuDialog::ClearDrawingLayers()
{
    // The two white layers of desktop mode, which show the drawing over the desktop.
    CLAYER_DIALOG* first = app_.LayerDialogs()[1].get();
    CLAYER_DIALOG* second = app_.LayerDialogs()[2].get();
    // Both layers are filled with white before the first is repainted and the second is shown.
    for (CLAYER_DIALOG* layer : {first, second}) {
        if (!layer || !layer->GetSafeHwnd())
            continue;
        layer->CoverScreen();
        layer->FillWhite();
    }
    if (first && first->GetSafeHwnd())
        first->Invalidate(false);
    if (second && second->GetSafeHwnd())
        second->ShowLayer(true);
}

// Only ever turns the visor on; a visor already showing is left alone. The visor and the spotlight
// exclude each other, so a visible spotlight is hidden first.
void CMenuDialog::OnScreenVisor()
{
    const BoardPage shown = CurrentBoardPage(app_);
    if (!app_.GetMainFrame() || !shown.view || shown.view->pageIndex < 0 || !shown.page)
        return;
    Canvas& page = *shown.page;
    if (page.IsVisorVisible())
        return;
    if (page.IsSpotlightVisible())
        page.SetSpotlightVisible(0);
    // A stroke in progress ends before the overlay covers the page.
    ::FlushChangedGraphics();
    // The visor starts from the page's origin and is then fitted to the canvas, so an earlier
    // position does not carry over.
    if (Graphic* visor = page.GetVisorGraphic())
        visor->SetFrameOrigin(paint::PointF(0, 0));
    page.SetVisorFitToCanvas();
    page.SetVisorVisible(1);
    // The root graphic is told last, when the overlay's state is complete.
    if (page.rootGraphic)
        page.rootGraphic->subjectDidChanged();
}

// The counterpart of OnScreenVisor: it hides the visor first, but has no position or size to set.
void CMenuDialog::OnSpotlight()
{
    const BoardPage shown = CurrentBoardPage(app_);
    if (!app_.GetMainFrame() || !shown.view || shown.view->pageIndex < 0 || !shown.page)
        return;
    Canvas& page = *shown.page;
    if (page.IsSpotlightVisible())
        return;
    if (page.IsVisorVisible())
        page.SetVisorVisible(0);
    ::FlushChangedGraphics();
    page.SetSpotlightVisible(1);
    if (page.rootGraphic)
        page.rootGraphic->subjectDidChanged();
}

// Hands the switch to the main frame as a command message. During a vote, or when the layout is
// already single, nothing is sent.
void CMenuDialog::OnSinglePage()
{
    CMainFrame* frame = app_.GetMainFrame();
    if (!frame || frame->IsVoteRunning() || frame->GetLayout() == kSingleLayout)
        return;
    frame->SendMessage(WM_COMMAND, kSingleLayoutCommand, 0);
}

// Changes no layout itself; it only opens the chooser in the page browser.
void CMenuDialog::OnSplitWindow()
{
    const CMainFrame* frame = app_.GetMainFrame();
    if (!frame || frame->IsVoteRunning())
        return;
    app_.PageBrowser().OpenLayoutChooser();
}

// One menu entry toggles both ways, and m_bWindowed decides the direction. Both branches go
// through RunModeCommand, so the panel and its buttons are updated too.
void CMenuDialog::OnFullScreenCommand()
{
    const CMainFrame* frame = app_.GetMainFrame();
    if (!frame)
        return;
    if (frame->m_bWindowed)
        OnFullScreen();
    else
        OnRestore();
}

// Returns 1 on every path, so the result does not tell whether a capture was made. A page that
// already has a background is never asked about, which keeps its picture from being replaced.
int CMenuDialog::AskCaptureScreenAsBackground()
{
    CMainFrame* frame = app_.GetMainFrame();
    const BoardPage shown = CurrentBoardPage(app_);
    if (!frame || !shown.view || shown.view->pageIndex < 0 || !shown.page || shown.page->backgroundImage)
        return 1;
    const SIZE target = CaptureTargetSize(
        GetScreenSize(), SIZE{LONG(shown.page->size.Width), LONG(shown.page->size.Height)});
    // With this flag off, the screen is neither asked about nor captured.
    if (!app_.AskFlags().Get(AskConfig::AskCaptureBkGnd))
        return 1;
    CScreen_Capture_Ask_Dlg ask;
    if (app_.RunModalDialog(ask) == IDOK) {
        shown.view->CaptureBackground(0, 0, target.cx, target.cy, 0, 0, target.cx, target.cy);
    }
    return 1;
}
