#pragma once
// What desktop mode's small panel needs of the shell: the main frame and the windows it moves
// between the two sub-modes, and the page steps the shell carries out.

#include <QString>
#include <array>
#include <vector>

class CLAYER_DIALOG;
class CWnd;

class TransparentDialogHost {
public:
    virtual ~TransparentDialogHost() = default;

    // The application's main window; null without one.
    virtual CWnd* MainWindow() = 0;
    // A modal dialog of the program is open over the main window.
    virtual bool IsModalDialogOpen() = 0;
    virtual bool HasCurrentPage() = 0;
    virtual std::array<CLAYER_DIALOG*, 3> LayerWindows() = 0;
    virtual CWnd* MenuPanel() = 0;
    virtual CWnd* VideoControlPanel() = 0;
    // Every floating panel of the program.
    virtual std::vector<CWnd*> FloatingPanels() = 0;

    // Desktop mode's state, kept by the shell.
    virtual int MouseModeFlag() = 0;
    virtual void SetMouseModeFlag(int flag) = 0;

    virtual bool PageHasBackgroundPicture() = 0;
    // The question before mouse mode deletes the background picture; true for Yes.
    virtual bool AskDeleteBackgroundForMouseMode() = 0;
    // Plain white, the picture dropped, no undo step; the page's root graphic announces it.
    virtual void ClearPageBackground() = 0;
    // The main frame's panels shown again as they were (its command 7386).
    virtual void RestorePanels() = 0;
    // The main frame's command 8072.
    virtual void SetCurrentFrame() = 0;
    // The screen under the current pane view's page becomes its background; false without a
    // pane view showing a page.
    virtual bool CaptureBackgroundUnderPage() = 0;
    // The menu panel's normal mode (7281), which leaves desktop mode.
    virtual void LeaveDesktopMode() = 0;

    // The mouse hint window.
    virtual void SetHintText(const QString& text) = 0;
    virtual void ShowHint(bool show) = 0;
};
