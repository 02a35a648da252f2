#pragma once
// The special tools panel with its clock and counter, and desktop mode's panel with its layer windows and
// mouse hint, made hidden at start and carried out on the running board: the current view's page, the main
// frame, the menu panel and the floating panels.

#include <array>
#include <memory>

class CCounterPanelDlg;
class CLAYER_DIALOG;
class CMouseHintDislog;
class CQuorNoteApp;
class CSpecialToolDialog;
class CTransparentDialog;
class CWnd;
class SpecialToolHost;
class TransparentDialogHost;

class BoardDesktopToolPanels {
public:
    explicit BoardDesktopToolPanels(CQuorNoteApp& app);
    ~BoardDesktopToolPanels();

    // Every window hidden; a panel that cannot be made stays null.
    void Create(CWnd* owner);

    // The tool bar's special tools button.
    void ShowSpecialTools();
    // The special tools' clock and counter: the panel opens showing the clock.
    void ShowCounterPanel();
    // Desktop mode starts or ends: the panel at the top-left corner of the screen and the layers
    // under the board, or all of them hidden and the board taking input again.
    void ShowDesktopPanels(bool desktopMode);
    // The language switch.
    void LoadTexts();
    // The menu panel's state refresh.
    void UpdateButtons();

    CSpecialToolDialog* SpecialToolPanel() const { return m_pSpecialTools.get(); }
    CCounterPanelDlg* CounterPanel() const { return m_pCounter.get(); }
    CTransparentDialog* TransparentPanel() const { return m_pTransparent.get(); }
    int m_nMouseModeFlag = 0;

private:
    CQuorNoteApp& m_app;
    std::unique_ptr<SpecialToolHost> m_pSpecialHost;
    std::unique_ptr<CSpecialToolDialog> m_pSpecialTools;
    std::unique_ptr<CCounterPanelDlg> m_pCounter;
    bool m_bCounterPlaced = false;
    std::unique_ptr<TransparentDialogHost> m_pTransparentHost;
    std::unique_ptr<CTransparentDialog> m_pTransparent;
    std::unique_ptr<CMouseHintDislog> m_pHint;
};
