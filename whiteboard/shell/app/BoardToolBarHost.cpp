/*
 * Hands the floating tool bar's requests to the shell services, the command registry and the
 * panels of the application. Panels are fetched on each call and tested for null, since the bar
 * can be used before they exist; the methods that return bool then answer false. The OCR requests
 * share one panel, reached through OcrPanels::Of, and one mode flag in the application.
 */
#include "whiteboard/shell/app/BoardToolBarHost.h"

#include "whiteboard/library/ocr/COcrAttributeSelectPanel.h"
#include "whiteboard/response/receiver/CHID_DIALOG.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/OcrPanels.h"
#include "whiteboard/shell/app/RecordingPanels.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/SubsystemStandIns.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/toolbar/TrashCanDock.h"
#include "whiteboard/view/tools/ToolGlobals.h"

void BoardToolBarHost::SwitchToolPanel(int toolNumber)
{
    // Another tool ends a running vote, keeping nothing.
    if (BoardVotePanels* panels = m_app.GetVotePanels())
        panels->EndRunningVote();
    m_app.Services().SwitchToolPanel(toolNumber);
}

void BoardToolBarHost::RunCommand(UINT id)
{
    // The bar enables its own buttons.
    m_app.Commands().RunDecided(id);
}

// The leading :: in the body picks the global function; without it the method would call itself
// without end.
void BoardToolBarHost::FlushChangedGraphics()
{
    ::FlushChangedGraphics();
}

void BoardToolBarHost::InsertLiveCameraPicture()
{
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->InsertDocCamGraphic();
}

void BoardToolBarHost::OpenSpecialTools()
{
    if (BoardDesktopToolPanels* panels = m_app.GetDesktopToolPanels())
        panels->ShowSpecialTools();
}

void BoardToolBarHost::OpenRecordPanel()
{
    if (RecordingPanels* panels = m_app.GetRecordingPanels())
        panels->OpenScreenRecordPanel();
}

bool BoardToolBarHost::StartGrs()
{
    BoardVotePanels* panels = m_app.GetVotePanels();
    return panels && panels->Open();
}

bool BoardToolBarHost::StartMultipleInputs()
{
    StudentPenPanels* pens = m_app.GetStudentPens();
    return pens && pens->OpenSelector();
}

void BoardToolBarHost::ShowOcrPanel()
{
    if (COcrAttributeSelectPanel* panel = OcrPanels::Of(m_app)) {
        panel->ShowTips();
        // SW_SHOWNA shows the panel without activating it, so the focus stays where the user is
        // working.
        panel->ShowWindow(SW_SHOWNA);
    }
}

void BoardToolBarHost::ChooseOcrRangeMode()
{
    if (COcrAttributeSelectPanel* panel = OcrPanels::Of(m_app))
        panel->ChooseRangeModeFromToolBar();
}

void BoardToolBarHost::EndOcrRangeMode()
{
    if (COcrAttributeSelectPanel* panel = OcrPanels::Of(m_app))
        panel->EndRangeMode();
    // Outside the test on purpose: the mode must end even when there is no panel to tell.
    m_app.m_bOcrMode = 0;
}

void BoardToolBarHost::RemoveOcrRangeSelectors()
{
    // Only the selectors go; m_bOcrMode stays as it is, unlike in EndOcrRangeMode.
    if (COcrAttributeSelectPanel* panel = OcrPanels::Of(m_app))
        panel->RemoveRangeSelectors();
}

bool BoardToolBarHost::ReceiverButtonsUsable()
{
    // Either condition is enough: with the receiver closed, a nonzero AskCradleFlag still keeps
    // the buttons usable.
    return g_bReceiverOpen.load() != 0 || m_app.m_askConfig.Get(AskConfig::AskCradleFlag) != 0;
}

CWnd* BoardToolBarHost::DockedTrashCan()
{
    TrashCanDock* dock = m_app.GetTrashCanDock();
    // Null also covers the time before the trash can's part has set its dock.
    return dock ? dock->DockedWindow() : nullptr;
}
