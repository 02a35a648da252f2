// The floating panels the application registers with their group, the desktop tools' panels and
// the colour list.
#include "whiteboard/response/counter/CCounterPanelDlg.h"
#include "whiteboard/shell/app/BoardDesktopToolPanels.h"
#include "whiteboard/shell/app/CQuorNoteApp.h"
#include "whiteboard/shell/app/FloatingPanels.h"
#include "whiteboard/shell/menu/CMenuDialog.h"
#include "whiteboard/view/desktop/CTransparentDialog.h"
#include "whiteboard/view/special/CSpecialToolDialog.h"

namespace {

// The order matters, because BuildColourList appends the entries exactly as they stand here.
constexpr uint32_t kStandardColours[] = {0xFFFFFF, 0xFF0000, 0xFF9900, 0xFFFF00, 0x1DFB04, 0x00FFFF, 0x000000,
    0xFF00E6, 0xBF4D40, 0xC4803C, 0x48B748, 0x44AFBB};

} // namespace

void CQuorNoteApp::RegisterFloatingPanel(CWnd* panel)
{
    m_pFloatingPanels->RegisterFloatingPanel(panel);
}

void CQuorNoteApp::BuildColourList()
{
    // Appends and does not replace: colours already in the list keep their positions, and a second
    // call would add the same twelve again.
    m_colorList.insert(m_colorList.end(), std::begin(kStandardColours), std::end(kStandardColours));
}

// Creates the tool panels under the menu dialog, then hooks and registers those that exist. Each
// accessor is tested separately, so one absent panel does not keep the others out of the group.
void CQuorNoteApp::CreateSpecialPanels()
{
    m_pDesktopToolPanels = std::make_unique<BoardDesktopToolPanels>(*this);
    m_pDesktopToolPanels->Create(m_pMenuDialog.get());
    if (CSpecialToolDialog* panel = m_pDesktopToolPanels->SpecialToolPanel()) {
        // Hooked before it is registered, the same order the resource library uses.
        m_pFloatingPanels->HookFloatingPanel(*panel);
        RegisterFloatingPanel(panel);
    }
    if (CCounterPanelDlg* panel = m_pDesktopToolPanels->CounterPanel()) {
        m_pFloatingPanels->HookFloatingPanel(*panel);
        RegisterFloatingPanel(panel);
    }
    if (CTransparentDialog* panel = m_pDesktopToolPanels->TransparentPanel()) {
        m_pFloatingPanels->HookFloatingPanel(*panel);
        RegisterFloatingPanel(panel);
    }
}
