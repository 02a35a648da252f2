#pragma once
// The welcome page shown at start while its flag asks for it: a background picture with an
// introduction, a Click button that opens the help, and a "do not show again" box whose
// state becomes the flag for the next start. Closed with its caption's close box, and also
// where no window manager draws a caption: with its own close button in the top right
// corner or with Esc.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <QFont>
#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>

class CSplashDlg : public CDialog {
public:
    static constexpr UINT IDD = 3131;
    static constexpr UINT IDC_CLICK = 5112;
    static constexpr UINT IDC_DO_NOT_SHOW = 8180;
    // The page's own close button runs Cancel, as Esc does.
    static constexpr UINT IDC_CLOSE_PAGE = IDCANCEL;

    CSplashDlg();
    ~CSplashDlg() override;

    // Set by the owner before the window is made.
    std::filesystem::path installFolder;
    uint64_t languageId = 0;
    // The Click button: the owner opens the help.
    std::function<void()> m_pfnOnClick;
    // The box changed: true when the page is to show at the next start.
    std::function<void(bool show)> m_pfnOnShowFlag;

    CHoverPNGButton m_btnClick;
    CHoverPNGButton m_btnClose;
    CButton m_chkDoNotShow;
    std::unique_ptr<QImage> backgroundImage;
    std::filesystem::path controlPosFile;

    BOOL OnInitDialog() override;
    // After a language switch (set languageId first).
    void LoadTexts();
    void OnClick();
    void OnDoNotShowAgain();

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    // Enter leaves the page open; Esc and the close buttons close it.
    void OnOK() override { }

private:
    void ApplyFontsAndTexts();

    QFont m_font;
};
