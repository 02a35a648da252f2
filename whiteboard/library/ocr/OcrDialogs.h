#pragma once
// The OCR panel's three helpers: the language choice, the progress of a run and the tips.

#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CProgressCtrl.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/library/ocr/OcrInterface.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QObject>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

// A round choice of a group; the dialog keeps one of the group chosen.
class OcrRadioButton : public CButton {
public:
    // The solid brush behind it; invalid: the dialog's own background shows.
    QColor m_background;

protected:
    void DrawItem(DRAWITEMSTRUCT* item) override;
};

class CSelectLanguageDlg : public CLxBaseDialog {
public:
    enum : UINT { IDD = 9010, IDC_ENGLISH = 9001, IDC_DUTCH = 9006, IDC_CLOSE = 9021, IDC_LANGUAGE = 9024 };
    static constexpr int kLanguages = 6;

    explicit CSelectLanguageDlg(std::filesystem::path installFolder);
    ~CSelectLanguageDlg() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    void LoadTexts();

    // The code of the chosen language, "eng" when none is chosen.
    const char* LanguageCode() const;
    // index 0 to 5 in the order English, French, Italian, German, Spanish, Dutch; -1 none.
    void Choose(int index);
    int Chosen() const;
    // OnCtlColor: the brush behind a control, invalid for the default.
    static QColor ControlBackground(UINT id);

    std::array<OcrRadioButton, kLanguages> m_radios;
    CHoverPNGButton m_btnClose;
    CStatic m_language;

protected:
    void DoDataExchange() override;

private:
    std::filesystem::path m_installFolder;
};

class COcrExtractingProgressDlg : public CDialog, public OCR::OCRCallbackHandler {
public:
    enum : UINT { IDD = 9009, IDC_PROGRESS = 9017, IDC_WAIT_ONE = 9025, IDC_WAIT_TWO = 9026 };

    COcrExtractingProgressDlg();
    ~COcrExtractingProgressDlg() override;

    BOOL OnInitDialog() override;
    void LoadTexts();
    // Bar at 0, steps total.
    void ResetProgress(int total);
    int Position() const { return m_progress.GetSafeHwnd() ? m_progress.GetPos() : 0; }

    // Called by the engine on its own thread: each reaches the dialog on the UI thread.
    void OnProgress(int32_t value) override;
    void OnStepDone() override;
    // On the UI thread.
    void ShowProgress(int value);
    void StepDone();

    CProgressCtrl m_progress;
    CStatic m_waitOne, m_waitTwo;

protected:
    void DoDataExchange() override;
    // The run closes it; the user cannot.
    void OnClose() override { }
    void OnCancel() override { }

private:
    int m_total = 0;
    int m_done = 0;
    std::unique_ptr<QObject> m_relay;
};

class COcrTipsDlg : public CDialog {
public:
    enum : UINT { IDD = 9028, IDC_TEXT = 9030, IDC_DONT_SHOW = 9029 };

    // ok: the user closed it with Close, with "do not show again" ticked or not.
    explicit COcrTipsDlg(std::function<void(bool ok, bool dontShowAgain)> closed);
    ~COcrTipsDlg() override;

    BOOL OnInitDialog() override;
    void LoadTexts();
    void OnOK() override;
    void OnCancel() override;

    CStatic m_text;
    CButton m_dontShow;

protected:
    void DoDataExchange() override;
    void OnClose() override { OnCancel(); }

private:
    std::function<void(bool, bool)> m_closed;
};
