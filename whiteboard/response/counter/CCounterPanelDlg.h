#pragma once
// The clock and counter panel: a small shaped panel that shows the wall clock (24 or 12 hours)
// or counts up from zero or down from a time the teacher sets by clicking a digit pair and
// typing, or with the up and down buttons, with Play, Pause and Reset. CounterClock decides
// what it shows; one window timer (50 ms while counting, a second for the clock) drives it.

#include "whiteboard/response/counter/CounterClock.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"
#include "whiteboard/shell/controls/text/CButtonTrans.h"

#include <QImage>
#include <array>
#include <filesystem>
#include <functional>

class CCounterPanelDlg : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 8074;
    enum : UINT {
        IDC_LEFT_UP = 8075,
        IDC_LEFT_DOWN = 8076,
        IDC_MIDDLE_UP = 8077,
        IDC_MIDDLE_DOWN = 8078,
        IDC_RIGHT_UP = 8079,
        IDC_RIGHT_DOWN = 8080,
        IDC_PLAY = 8081,
        IDC_PAUSE = 8082,
        IDC_RESET = 8083,
        IDC_24HR = 8084,
        IDC_CLOCK = 8085,
        IDC_COUNTER = 8086,
        IDC_CLOSE = 8087,
        IDC_12HR = 8088,
        IDC_COUNTER_LABEL = 8089,
        IDC_CLOCK_LABEL = 8090,
    };
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kCountPeriodMs = 50;
    static constexpr UINT kClockPeriodMs = 1000;

    explicit CCounterPanelDlg(std::filesystem::path installFolder);
    ~CCounterPanelDlg() override;

    // Made hidden, with its background and the window shape of its region bitmap.
    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;
    // Before the panel is shown: the clock, unless it shows already.
    void OnReset();
    BOOL PreTranslateMessage(MSG* msg) override;

    const CounterClock& State() const { return m_clock; }
    CHoverPNGButton& Button(UINT id);
    // What the timer reads: the tick count and the local time; tests put their own clocks.
    std::function<DWORD()> m_pfnTickCount;
    std::function<CounterClock::LocalTime()> m_pfnLocalTime;

    std::array<CHoverPNGButton, 12> m_buttons;
    CButtonTrans m_btnClock;
    CButtonTrans m_btnCounter;
    CButtonTrans m_lblClock;
    CButtonTrans m_lblCounter;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    void OnLButtonDown(UINT flags, POINT point) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;

private:
    QString InstallPath(const QString& relative) const;
    void OnClockMode();
    void OnCounterMode();
    void OnTwelveHour(bool on);
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnClose();
    void OnStep(int field, int delta);
    // Buttons shown and enabled as the state says, the timer running at the state's pace, the
    // digits repainted.
    void Refresh();
    void RepaintDigits();
    void LoadDigits();

    std::filesystem::path m_installFolder;
    CounterClock m_clock;
    std::array<QImage, 10> m_digitNormal;
    std::array<QImage, 10> m_digitOver;
    bool m_digitsLoaded = false;
};
