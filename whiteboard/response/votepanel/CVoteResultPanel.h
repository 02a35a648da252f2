#pragma once
// The vote result panel: a stopped vote's result kept with its page, as a 3-D pie, 3-D bars or
// a table of the pens with the first three to answer marked, the question above and, with the
// charts, the legend of the choices (the correct ones checked). Save & Close writes each pen's
// answer into the class database and asks the class manager's report windows to reload (888).
//
// A page's result-display state: 0 no result, 1 a result whose panel is closed, 2 the panel
// shows it. The view chosen stays for the next showing.

#include "platform/ui/TextFit.h"
#include "whiteboard/response/votepanel/VoteAnswerList.h"
#include "whiteboard/response/votepanel/VoteResultRules.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <memory>

class Canvas;
class CGraph;
class VoteResultHost;

class CVoteResultPanel : public CLxBaseDialog, public ShowsTexts {
public:
    static constexpr UINT IDD = 6640;
    enum : UINT {
        IDC_PIE = 5100,
        IDC_CLOSE = 8008,
        IDC_BAR = 8009,
        IDC_TABLE = 8010,
        IDC_SAVE = 8011,
        IDC_TABLE_CLOSE = 8012,
        IDC_RESULTS = 8073,
    };
    static constexpr uint64_t kReportsReload = 888;

    CVoteResultPanel(std::filesystem::path installFolder, VoteResultHost& host);
    ~CVoteResultPanel() override;

    bool CreatePanel(CWnd* parent);
    BOOL OnInitDialog() override;

    // The result of the current pane's page, or the panel hides when that page has none. The
    // caller shows the panel.
    void ShowPageResult();
    void OnPieView();
    void OnBarView();
    void OnTableView();
    void OnClose();
    void OnSaveAndClose();
    void LoadTexts();
    std::vector<ShownText> ShownTexts() const override;

    ResultView View() const { return m_view; }
    Canvas* Page() const { return m_pPage; }
    const CGraph* Chart() const { return m_pChart.get(); }
    const VoteAnswerList& Table() const { return m_table; }
    CHoverPNGButton& Button(UINT id);

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;

private:
    QString InstallPath(const QString& relative) const;
    void SwitchView(ResultView view);
    void FillTable();
    // The page's result mark redraws: the panel no longer shows it.
    void CloseOnPage();

    std::filesystem::path m_installFolder;
    VoteResultHost& m_host;
    CHoverPNGButton m_btnClose;
    CHoverPNGButton m_btnPie;
    CHoverPNGButton m_btnBar;
    CHoverPNGButton m_btnTable;
    CHoverPNGButton m_btnSave;
    CHoverPNGButton m_btnTableClose;
    VoteAnswerList m_table;
    ResultView m_view = ResultView::Table;
    std::unique_ptr<CGraph> m_pChart;
    QImage m_check;
    Canvas* m_pPage = nullptr;
};
