#pragma once
// The vote start panel ("VotePanelDlg"): the page's vote settings (anonymous or named, true or
// false or choices, one answer or several, the number of choices, the indicator and count-down
// styles), the class whose names the pens carry, the grid of bound pens, Bind and Start. Start
// asks the class manager to save its database first when it runs (444, answered by 111 or given
// up after 10 s), then sends the vote to the pens and runs the count-down.

#include "platform/ui/CScrollBar.h"
#include "platform/ui/TextFit.h"
#include "whiteboard/response/vote/TimerHost.h"
#include "whiteboard/response/votepanel/VotePanelRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/combos/CComboboxEx.h"
#include "whiteboard/shell/controls/text/CCheckBoxTip.h"
#include "whiteboard/shell/menu/CImageMenu.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <vector>

class Canvas;
class VotePanelHost;

class CVotePanel : public CLxBaseDialog, public ShowsTexts {
public:
    static constexpr UINT IDD = 6637;
    enum : UINT {
        IDC_ANONYMOUS = 8000,
        IDC_SINGLE_ANSWER = 8001,
        IDC_MULTIPLE_CHOICE = 8002,
        IDC_CLOSE = 8003,
        IDC_START = 8006,
        IDC_INDICATOR = 8013,
        IDC_COUNTDOWN = 8014,
        IDC_SCROLL = 8167,
        IDC_ANSWER_KIND = 8173,
        IDC_TRUE_FALSE = 8176,
        IDC_NAMED = 5099,
        IDC_CLASS = 5109,
        IDC_CHOICES = 5111,
        IDC_BIND = 5124,
        IDC_COUNTDOWN_ON = 9022,
        ID_INDICATOR_A = 7513, // to 7516
        ID_COUNTDOWN_A = 7517, // to 7520
    };
    static constexpr UINT kCopyManagerAnswer = 111;
    static constexpr UINT kCopyAskManager = 444;
    static constexpr UINT kCopyPensChanged = 475;
    static constexpr int kStartTimer = 789;
    static constexpr DWORD kStartWaitMs = 10000;

    // timers: the start handshake's 10 s wait (a manual one in tests).
    CVotePanel(std::filesystem::path installFolder, VotePanelHost& host, TimerHost& timers);
    ~CVotePanel() override;

    // Made hidden, with its background and rounded shape.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    void ReloadClasses();
    void FillClassCombo();
    void UpdateControls();
    void LoadPageSettings();
    void UpdateReceiverButtons();
    void UpdateScrollBar();
    void InvalidatePenCell(int index);
    void LoadTexts();
    // The labels the panel draws itself.
    std::vector<ShownText> ShownTexts() const override;
    void OnStartVote();
    void ContinueStart();
    void OnBind();

    StartWait WaitState() const { return m_waitState; }
    bool CountDownRunning() const { return m_bCountDownRunning; }
    int ScrollPosition() const { return m_nScroll; }
    CHoverPNGButton& Button(UINT id);
    CComboboxEx m_cbAnswerKind;
    CComboboxEx m_cbChoices;
    CComboboxEx m_cbClass;
    CCheckBoxTip m_chkCountDown;
    CScrollBar m_scrollBar;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QString InstallPath(const QString& relative) const;
    void LoadButton(UINT id, const QString& stem);
    void SetPressed(UINT id, bool pressed);
    void OnShowNames(int show);
    void OnTrueFalse();
    void OnMultipleChoice();
    void OnSingleAnswer();
    void OnIndicatorStyle(int style);
    void OnCountdownStyle(int style);
    void OnCountdownOn();
    void OnClassChosen();
    void ShowStyleMenu(UINT button, int submenu);
    void OnStartTimer();
    void OnManagerAnswer();
    void ReadPenTable();
    void Scroll(UINT code, int position);
    void EnableSettings(bool enable);

    std::filesystem::path m_installFolder;
    VotePanelHost& m_host;
    TimerHost& m_timers;
    std::vector<CHoverPNGButton> m_buttons;
    MenuTree m_menu;
    std::array<CImageMenu, 2> m_styleMenus;
    std::array<std::vector<QImage>, 2> m_styleMenuPictures;
    QImage m_penAlive;
    QImage m_penSilent;
    Canvas* m_pPage = nullptr;
    StartWait m_waitState = StartWait::None;
    bool m_bCountDownRunning = false;
    int m_nScroll = 0;
    BYTE m_control = 1;
};
