#pragma once
// Desktop mode's small panel at the top-left corner of the screen: capture the desktop again as
// the page's background, switch to mouse mode (the board lets clicks through to the desktop's
// programs while the drawing stays visible) and back to virtual transparency (the board takes
// the pen again), and return to the normal board. It cannot be dragged.

#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <filesystem>

class TransparentDialogHost;

class CTransparentDialog : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 7464;
    // Where the panel sits in desktop mode, and its size.
    static constexpr RECT kRect{0, 0, 168, 64};
    enum : UINT {
        IDC_CAPTURE_BACKGROUND = 7462,
        IDC_MOUSE_MODE = 7463,
        IDC_VIRTUAL_TRANSPARENCY = 5120,
        IDC_NORMAL_MODE = 5113,
    };
    // The hint after a switch hides after this long.
    static constexpr UINT_PTR kHintTimer = 100;
    static constexpr UINT_PTR kAlreadyBackTimer = 1000;
    static constexpr UINT kHintMs = 5000;

    CTransparentDialog(std::filesystem::path installFolder, TransparentDialogHost& host);
    ~CTransparentDialog() override;

    // Creates the hidden panel with its background picture and rounded region.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void OnCaptureBackground();
    void OnMouseMode();
    void OnVirtualTransparencyMode();
    void OnNormalMode();
    void LoadTexts();
    void UpdateButtons();

    CHoverPNGButton m_btnCaptureBackground;
    CHoverPNGButton m_btnMouseMode;
    CHoverPNGButton m_btnVirtualTransparency;
    CHoverPNGButton m_btnNormalMode;
    QString m_strTooltip;

protected:
    void DoDataExchange() override;
    LRESULT OnNcHitTest(POINT point) override;
    void OnTimer(UINT_PTR id) override;

private:
    QString Picture(const char* name) const;
    // Step 1 of every command.
    bool Ready();
    void ShowModeButton(bool mouseMode);
    // The steps after the mouse-mode question was declined: the board stays as it was.
    void StayInVirtualTransparency();
    void ShowLayers();

    std::filesystem::path m_installFolder;
    TransparentDialogHost& m_host;
};
