// The language switch at run time. The registry value is the one that decides: when it
// cannot be set nothing else changes; after it is set the switch goes through to the end,
// so that this program never shows two languages at once.
#include "canvas/document/Canvas.h"
#include "canvas/graphics/Graphic.h"
#include "platform/ipc/WindowLookup.h"
#include "platform/settings/Registry.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/Langtable.h"
#include "support/strings/LocalText.h"
#include "whiteboard/camera/control/CameraController.h"
#include "whiteboard/camera/control/CameraSharing.h"
#include "whiteboard/camera/network/CNetWorkPanel.h"
#include "whiteboard/camera/panels/CDoccamCommonControlPanel.h"
#include "whiteboard/camera/panels/CDoccamPanel.h"
#include "whiteboard/camera/panels/CDoccamSnapshotPanel.h"
#include "whiteboard/camera/panels/CDoccamStatusPanel.h"
#include "whiteboard/camera/panels/CSettingDialog.h"
#include "whiteboard/pages/CDisplayDialog.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/DocumentShellServices.h"
#include "whiteboard/shell/app/PageBrowserPanel.h"
#include "whiteboard/shell/app/StudentPenPanels.h"
#include "whiteboard/shell/app/VotePanels.h"
#include "whiteboard/shell/common/LanguageTable.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/shell/toolbar/CCustomizedToolBar.h"
#include "whiteboard/shell/toolbar/CDYNTOOLVIEW.h"

#include <cstring>

namespace {

constexpr const char16_t* kGeneralKey = u"Software\\boardapp\\General";

// The four windows of the companion programs that reload their texts after a switch.
constexpr const char16_t* kLanguageListeners[]
    = {u"DongleReceiver", u"Quor+ContolCaptureDialog", u"Quor+ContolRecordingDialog", u"Camviewer"};

bool languageValueExists(HKEY key)
{
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(key, u"Language2", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    return (type == REG_QWORD && size == 8) || (type == REG_DWORD && size == 4);
}

bool storeLanguage(uint64_t languageId)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kGeneralKey, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    bool stored = false;
    if (languageValueExists(key)) {
        BYTE bytes[8];
        std::memcpy(bytes, &languageId, sizeof bytes);
        stored = RegSetValueExW(key, u"Language2", 0, REG_QWORD, bytes, 8) == ERROR_SUCCESS
            || RegSetValueExW(key, u"Language2", 0, REG_DWORD, bytes, 4) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return stored;
}

} // namespace

// The camera panel with its side panels, the status panel and the camera-sharing panel.
void CQuorNoteApp::ReloadCameraTexts()
{
    m_pCamera->ReloadTexts();
}

bool CQuorNoteApp::SwitchLanguage(uint64_t languageId)
{
    if (!storeLanguage(languageId)) {
        AfxMessageBox(LocalText(
            u"CMenuDialog", u"Setting language did not success!", u"Setting language did not success!"));
        return false;
    }
    m_nLanguageId = languageId;
    WhiteboardLanguageTable().Pick();
    // The companion programs keep their old language until their next start; this program
    // goes on with the new one.
    const bool toldCompanions = WriteLangPath();
    if (m_pMenuDialog && m_pMenuDialog->GetSafeHwnd())
        m_pMenuDialog->ReloadTexts();
    m_pServices->ReloadPanelTexts();
    // The page's own texts (camera captions, sharing notes) are drawn again.
    if (Canvas* page = GetCurrentCanvas(); page && page->rootGraphic)
        page->rootGraphic->subjectDidChanged();
    ReloadCameraTexts();
    if (m_pCustomizer)
        m_pCustomizer->LoadTexts();
    if (m_pToolBar)
        m_pToolBar->LoadTexts();
    if (m_pDesktopToolPanels)
        m_pDesktopToolPanels->LoadTexts();
    if (m_pVotePanels)
        m_pVotePanels->LoadTexts();
    if (m_pStudentPens)
        m_pStudentPens->Selector()->LoadTexts();
    ReloadLibraryTexts();
    if (CDisplayDialog* chooser = m_pPageBrowser ? m_pPageBrowser->DisplayDialog() : nullptr)
        chooser->ApplyLanguage();
    ReloadWelcomeTexts();
    for (const char16_t* title : kLanguageListeners)
        if (const auto window = FindWindowEndpoint(std::nullopt, title))
            SendCopyData(*window, COPYDATA_LANGUAGE_CHANGED, {});
    NotifyPenToolsLanguage();
    if (m_pMenuDialog && m_pMenuDialog->GetSafeHwnd())
        m_pMenuDialog->Invalidate(true);
    if (!toldCompanions)
        AfxMessageBox(LocalText(u"CMenuDialog", u"LangPathNotWritten",
            u"The language was switched, but the other programs could not be told: LangPath.ini could not "
            u"be written."));
    return true;
}
