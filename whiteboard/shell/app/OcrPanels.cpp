/*
 * Creates the OCR panel and its language dialog, enters them in the application's panel lists, and
 * answers what the panel asks of the program by passing it on to the application, the frame or the
 * menu panel. Other code reaches the panel through Of, which gives null as long as a link on the
 * way is missing. If a window cannot be made, construction stops early and the pointer concerned
 * stays null, so users of the panel must test for that.
 */
#include "whiteboard/shell/app/OcrPanels.h"

#include "platform/shell/LinkOpener.h"
#include "platform/ui/ScreenMetrics.h"
#include "whiteboard/library/ocr/COcrAttributeSelectPanel.h"
#include "whiteboard/library/ocr/OcrDialogs.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/PanelPlacement.h"
#include "whiteboard/shell/app/ToolSubPanels.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/tools/ToolGlobals.h"

OcrPanels::OcrPanels(CQuorNoteApp& app)
    : m_app(app)
{
    const std::filesystem::path& folder = app.m_strInstallFolder;
    m_pLanguage = std::make_unique<CSelectLanguageDlg>(folder);
    if (!m_pLanguage->CreatePanel(nullptr)) {
        m_pLanguage.reset();
        return;
    }
    // The panel is given the language dialog by reference, so the dialog has to exist first. The
    // order of the members also destroys the panel before the dialog.
    m_pPanel = std::make_unique<COcrAttributeSelectPanel>(folder, *this, *m_pLanguage);
    if (!m_pPanel->CreatePanel(nullptr)) {
        m_pPanel.reset();
        return;
    }
    // On the left edge, centred in height, as every sub-panel.
    const RECT r = m_pPanel->GetWindowRect();
    // Only the height matters for centring: a top of 100 and a bottom of 500 pass 400. SWP_NOSIZE
    // below makes the two zero sizes ignored.
    const POINT at = PanelPlacement::For(GetScreenSize(), GetWorkArea()).LeftEdge(r.bottom - r.top);
    m_pPanel->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    app.RegisterFloatingPanel(m_pPanel.get());
    app.RegisterFloatingPanel(m_pLanguage.get());
    app.m_panels.ocrAttributePanel = m_pPanel.get();
    app.m_panels.ocrLanguagePanel = m_pLanguage.get();
}

OcrPanels::~OcrPanels()
{
    DestroyWindows();
}

COcrAttributeSelectPanel* OcrPanels::Of(CQuorNoteApp& app)
{
    ToolSubPanels* panels = app.Services().ToolPanels();
    OcrPanels* ocr = panels ? panels->Ocr() : nullptr;
    return ocr ? ocr->Panel() : nullptr;
}

void OcrPanels::LoadTexts()
{
    if (m_pPanel)
        m_pPanel->LoadTexts();
}

// Only the windows go; the objects stay until the destructor, so Panel() can still return a panel
// without a window. The handle tests let the destructor call this again after an earlier call.
void OcrPanels::DestroyWindows()
{
    // The shared entries are cleared before the windows are destroyed, and only if they still
    // point to these panels, so an entry set by someone else survives.
    if (m_app.m_panels.ocrAttributePanel == m_pPanel.get())
        m_app.m_panels.ocrAttributePanel = nullptr;
    if (m_app.m_panels.ocrLanguagePanel == m_pLanguage.get())
        m_app.m_panels.ocrLanguagePanel = nullptr;
    if (m_pPanel) {
        m_pPanel->RemoveRangeSelectors();
        m_pPanel->ReleaseRangeImages();
        if (m_pPanel->GetSafeHwnd())
            m_pPanel->DestroyWindow();
    }
    if (m_pLanguage && m_pLanguage->GetSafeHwnd())
        m_pLanguage->DestroyWindow();
}

Canvas* OcrPanels::CurrentCanvas()
{
    return m_app.GetCurrentCanvas();
}

CQuorNoteView* OcrPanels::CurrentView()
{
    return m_app.GetCurrentView();
}

CQuorNoteView* OcrPanels::PaneView()
{
    CMainFrame* frame = m_app.GetMainFrame();
    return frame ? frame->GetCurrentBoardView() : nullptr;
}

CWnd* OcrPanels::MainWindow()
{
    return m_app.GetMainFrame();
}

CWnd* OcrPanels::MenuPanel()
{
    return m_app.GetMenuDialog();
}

void OcrPanels::SetTool(int toolId, bool rangeSelection)
{
    ::ToolId = toolId;
    // The tool and the mode are set together, so choosing a tool without range selection also ends
    // the OCR mode.
    m_app.m_bOcrMode = rangeSelection ? 1 : 0;
}

void OcrPanels::SetClosable(bool closable)
{
    // The state is kept in three places that must agree: the menu's button, the menu's flag and
    // the frame's flag. The flags are inverted, closable giving 0, and are set even when the
    // button has no window.
    if (CMenuDialog* menu = m_app.GetMenuDialog()) {
        if (menu->m_btnClose.GetSafeHwnd())
            menu->m_btnClose.EnableWindow(closable);
        menu->m_bCloseGrayed = closable ? 0 : 1;
    }
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->m_bCloseGrayed = closable ? 0 : 1;
}

bool OcrPanels::AskDisplayOcrTips()
{
    return m_app.m_askConfig.Get(AskConfig::AskDisplayOcrTips);
}

void OcrPanels::ClearAskDisplayOcrTips()
{
    m_app.m_askConfig.Set(AskConfig::AskDisplayOcrTips, false);
}

std::filesystem::path OcrPanels::DocumentsFolder()
{
    return m_app.DocumentsFolder();
}

bool OcrPanels::OpenTextFile(const std::filesystem::path& file)
{
    return shell::OpenLocalFile(QString::fromStdU16String(file.u16string()));
}
