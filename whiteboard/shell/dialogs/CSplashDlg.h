#pragma once
// The welcome page shown at start while its flag asks for it: a background picture with an
// introduction, a Click button that opens the help, and a "do not show again" box whose
// state becomes the flag for the next start. Closed with its caption's close box.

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
    // Enter and Esc leave the page open; only the close box closes it.
    void OnOK() override { }
    void OnCancel() override { }

private:
    void ApplyFontsAndTexts();

    QFont m_font;
};
