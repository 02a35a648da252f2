// Services of the application object that many panels call: the current view, document and
// page, and the pen tool programs.
#include "canvas/document/LxDocument.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/CWnd.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/frame/CMainFrame.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/document/CQuorNoteDoc.h"
#include "whiteboard/view/tools/ToolGlobals.h"
#include "whiteboard/view/view/CQuorNoteView.h"

namespace {

// Finds a window by title alone. The callers use it to tell whether a separate setting program is
// already open, so the stored titles must match what those programs show.
std::optional<WindowAddress> windowTitled(const QString& title)
{
    return FindWindowEndpoint(std::nullopt, title.toStdU16String());
}

constexpr ULONG_PTR kCloseRequest = 0;

} // namespace

CQuorNoteView* CQuorNoteApp::GetCurrentView() const
{
    // The frame answers no pane while its layout is being switched.
    if (!m_pMainWnd || m_pMainWnd->GetLayout() < 0)
        return nullptr;
    CQuorNoteView* view = m_pMainWnd->GetCurrentBoardView();
    // A view without a page counts as no view, so callers can use the page index without checking
    // for a negative value.
    return view && view->pageIndex >= 0 ? view : nullptr;
}

CQuorNoteDoc* CQuorNoteApp::GetCurrentDocument() const
{
    CQuorNoteView* view = GetCurrentView();
    return view ? view->GetDocument() : nullptr;
}

Canvas* CQuorNoteApp::GetCurrentCanvas() const
{
    // The view is fetched once and supplies both document and page index, so the two belong
    // together. Any missing link gives null.
    CQuorNoteView* view = GetCurrentView();
    CQuorNoteDoc* document = view ? view->GetDocument() : nullptr;
    return document && document->lxDocument ? document->lxDocument->GetCanvas(view->pageIndex) : nullptr;
}

// Forwards to the free function of the same name; without the leading scope operator the method
// would call itself.
void CQuorNoteApp::FlushChangedGraphics()
{
    ::FlushChangedGraphics();
}

bool CQuorNoteApp::InDesktopMode() const
{
    return m_pMainWnd && m_pMainWnd->IsDesktopMode();
}

void CQuorNoteApp::OpenButtonSettings()
{
    // A second program is not started while a window with this title is open.
    if (!windowTitled(m_strButtonSettingTitle))
        m_pLauncher->StartProgram(m_strInstallFolder / "buttonsetup", {});
}

void CQuorNoteApp::OpenPointerSpeedSettings(int pointerSpeedLevel)
{
    // The level is handed over as one decimal argument, for example 3 as "3", and only at start; a
    // window already open is not told of a new level.
    if (!windowTitled(m_strPointerSettingTitle))
        m_pLauncher->StartProgram(m_strInstallFolder / "pointerspeed", {std::to_string(pointerSpeedLevel)});
}

void CQuorNoteApp::NotifyPenToolsLanguage()
{
    // The setting windows still carry the titles of the language before.
    for (const QString& title :
        {QStringLiteral("buttonlegend"), m_strButtonSettingTitle, m_strPointerSettingTitle})
        if (const auto window = windowTitled(title))
            SendCopyData(*window, COPYDATA_PEN_TOOLS_LANGUAGE, {});
    // Replaced only after the messages have gone out, since the open windows were looked up by the
    // old titles. Later lookups use the new ones.
    m_strButtonSettingTitle = LocalText(u"QuorPenButtonSettingDlg", u"DlgTitle", u"Button Setting");
    m_strPointerSettingTitle = LocalText(u"QuorPenPointerSpeedSettingDlg", u"DlgTitle", u"Pointer Setting");
}

void CQuorNoteApp::ClosePenToolWindows()
{
    // Uses the titles as last stored. The close message is posted, so this does not wait for the
    // programs to end.
    for (const QString& title :
        {QStringLiteral("buttonlegend"), m_strButtonSettingTitle, m_strPointerSettingTitle})
        if (const auto window = windowTitled(title))
            PostWindowMessage(*window, WM_CLOSE, 0, kCloseRequest);
}
