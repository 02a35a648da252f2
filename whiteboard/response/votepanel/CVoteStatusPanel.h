#pragma once
// The vote status panel: while a vote runs, the progress indicator, the count of pens answered
// against the pens of the table and the grid of pens (blue when answered); expanded, the list of
// pens with the first three to answer marked, their names and answers. Stop keeps the result
// with the page, saves a picture of the page and writes the question into the class database;
// the close button ends the vote without keeping anything. Both switch the pens off.

#include "platform/ui/CScrollBar.h"
#include "platform/ui/TextFit.h"
#include "whiteboard/response/votepanel/VoteAnswerList.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QDateTime>
#include <QImage>
#include <array>
#include <filesystem>
#include <functional>

class Canvas;
class VoteStatusHost;

class CVoteStatusPanel : public CLxBaseDialog, public ShowsTexts {
public:
    static constexpr UINT IDD = 6638;
    enum : UINT {
        IDC_STOP = 8007,
        IDC_END = 8070,
        IDC_ANSWERS = 8030,
        IDC_EXPAND = 8071,
        IDC_SCROLL = 8168,
    };

    CVoteStatusPanel(std::filesystem::path installFolder, VoteStatusHost& host);
    ~CVoteStatusPanel() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    // A vote begins: the page, the buttons and the indicator start again.
    void StartStatus();
    // After each answer: the pen's row shows it, the first three to answer are marked, and the
    // indicator takes its level (0..4).
    void UpdatePenAnswer(BYTE answerBits, int slot);
    void SetIndicatorLevel(int level);
    void OnToggleExpand();
    bool Expanded() const { return m_nExpanded != 0; }
    const VoteAnswerList& AnswerList() const { return m_answerList; }
    void InvalidatePenCell(int index);
    void OnStopVote();
    void OnEndVote();
    void LoadTexts();
    std::vector<ShownText> ShownTexts() const override;

    int IndicatorLevel() const { return m_nLevel; }
    // The counter as shown: "%2d/%2d".
    QString CounterText() const;
    CHoverPNGButton& Button(UINT id)
    {
        return id == IDC_STOP ? m_btnStop : id == IDC_EXPAND ? m_btnExpand : m_btnEnd;
    }
    // The local time of a stop; tests put their own.
    std::function<QDateTime()> m_pfnNow;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    QString InstallPath(const QString& relative) const;
    void UpdateScrollBar();
    void SaveStop(Canvas& page);
    void LoadExpandPictures();
    int CurrentClassId();

    std::filesystem::path m_installFolder;
    VoteStatusHost& m_host;
    CHoverPNGButton m_btnStop;
    CHoverPNGButton m_btnEnd;
    CHoverPNGButton m_btnExpand;
    VoteAnswerList m_answerList;
    CScrollBar m_scrollBar;
    std::array<QImage, 20> m_indicators;
    QImage m_penOnline;
    QImage m_penIdle;
    Canvas* m_pPage = nullptr;
    int m_nLevel = 0;
    int m_nScroll = 0;
    int m_nExpanded = 0;
    QString m_strLastStamp;
};
