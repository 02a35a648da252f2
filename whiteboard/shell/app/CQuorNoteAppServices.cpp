// Services of the application object that many panels call: the floating panels as a group
// and the pen tool programs.
#include "platform/ipc/WindowLookup.h"
#include "platform/ui/CWnd.h"
#include "support/strings/Langtable.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/menu/CMenuDialog.h"

namespace {

QString localText(const char16_t* section, const char16_t* key, const char16_t* defaultText)
{
    return QString::fromUtf16(zynGetString(section, key, defaultText));
}

std::optional<WindowAddress> windowTitled(const QString& title)
{
    return FindWindowEndpoint(std::nullopt, title.toStdU16String());
}

constexpr ULONG_PTR kCloseRequest = 0;

} // namespace

void CQuorNoteApp::HidePanels(bool keepMenu)
{
    m_hiddenPanels.clear();
    for (CWnd* panel : m_floatingPanels) {
        if (keepMenu && panel == m_pMenuDialog.get())
            continue;
        if (panel->GetSafeHwnd() && panel->IsWindowVisible()) {
            m_hiddenPanels.push_back(panel);
            panel->ShowWindow(SW_HIDE);
        }
    }
}

void CQuorNoteApp::HideFloatingPanels()
{
    HidePanels(false);
}

void CQuorNoteApp::HidePanelsExceptMenu()
{
    HidePanels(true);
}

void CQuorNoteApp::RestoreFloatingPanels()
{
    for (CWnd* panel : m_hiddenPanels)
        if (panel->GetSafeHwnd())
            panel->ShowWindow(SW_SHOW);
    m_hiddenPanels.clear();
}

void CQuorNoteApp::ShowVisiblePanels(int command)
{
    m_minimizedPanels.clear();
    for (CWnd* panel : m_floatingPanels) {
        if (panel->GetSafeHwnd() && panel->IsWindowVisible()) {
            m_minimizedPanels.push_back(panel);
            panel->ShowWindow(command);
        }
    }
}

void CQuorNoteApp::MinimizeFloatingPanels()
{
    ShowVisiblePanels(SW_SHOWMINIMIZED);
}

void CQuorNoteApp::ShowFloatingPanelsNormal()
{
    ShowVisiblePanels(SW_SHOWNORMAL);
}

void CQuorNoteApp::OpenButtonSettings()
{
    if (!windowTitled(m_strButtonSettingTitle))
        m_pLauncher->StartProgram(m_strInstallFolder / "buttonsetup", {});
}

void CQuorNoteApp::OpenPointerSpeedSettings(int pointerSpeedLevel)
{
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
    m_strButtonSettingTitle = localText(u"QuorPenButtonSettingDlg", u"DlgTitle", u"Button Setting");
    m_strPointerSettingTitle = localText(u"QuorPenPointerSpeedSettingDlg", u"DlgTitle", u"Pointer Setting");
}

void CQuorNoteApp::ClosePenToolWindows()
{
    for (const QString& title :
        {QStringLiteral("buttonlegend"), m_strButtonSettingTitle, m_strPointerSettingTitle})
        if (const auto window = windowTitled(title))
            PostWindowMessage(*window, WM_CLOSE, 0, kCloseRequest);
}
