#pragma once
// The floating panels as a group. Each is registered once at start; a skinned one among them
// commits a text edit left open when clicked and passes its keys on to the current view. The
// group is hidden, minimised and restored together (the student pens' idle panels and the
// camera status panel apart), put back in its standard places ("Reset Panel Locations",
// start-up), and the current tool's sub-panel is shown alone where it stood last. The
// application owns the panels and this group; the Window menu's Options Panel and Reset Panel
// Locations are its commands.

#include "platform/base/WinTypes.h"

#include <vector>

class CLxBaseDialog;
class CQuorNoteApp;
class CWnd;
class CommandRegistry;

class FloatingPanels {
public:
    explicit FloatingPanels(CQuorNoteApp& app);
    FloatingPanels(const FloatingPanels&) = delete;
    FloatingPanels& operator=(const FloatingPanels&) = delete;

    void RegisterFloatingPanel(CWnd* panel);
    const std::vector<CWnd*>& List() const { return m_floatingPanels; }
    // A floating panel's click ends a text edit; its keys reach the current view.
    void HookFloatingPanel(CLxBaseDialog& panel);
    void HideFloatingPanels();
    void HidePanelsExceptMenu();
    void RestoreFloatingPanels();
    void MinimizeFloatingPanels();
    void ShowFloatingPanelsNormal();
    // The current tool's sub-panel: where it stands kept, and shown there again alone.
    void RememberToolPanelRect();
    void ShowToolPanel();
    // Each student pen's panel whose frame shows with a pen on its slot has that frame's panes
    // redrawn; the others are hidden with their cursor windows.
    void RefreshPenPanels();
    // The menu panel's buttons and the tool bar's marks follow the board again.
    void RefreshToolPanels();
    // The panels back in their standard places: mode 1 at start-up, 0 for the "Reset Panel
    // Locations" command.
    void ResetPanelLocations(int mode);
    // The Window menu's Options Panel (the current tool's sub-panel) and Reset Panel Locations.
    void AddCommands(CommandRegistry& commands);

private:
    void HidePanels(bool keepMenu);
    void ToggleOptionsPanel();
    bool InDesktopMode() const;

    CQuorNoteApp& m_app;
    std::vector<CWnd*> m_floatingPanels;
    std::vector<CWnd*> m_hiddenPanels;
    std::vector<CWnd*> m_minimizedPanels;
    RECT m_rcToolPanel{};
    CWnd* m_pToolPanelOfRect = nullptr; // the sub-panel m_rcToolPanel was taken from
};
