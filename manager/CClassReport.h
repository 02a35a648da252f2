/*
 * Holds the report pane's whole state in one dialog: the chosen class, the report type, the scroll
 * offsets and two pictures, all of which outlast a single paint. The three report types share the
 * selector, the canvases and the class list. Which class, pen or vote is meant is kept in members
 * rather than passed along, so handlers such as OnClassChange, OnReportType and OnSelectorChange
 * take at most a row or a type. The main dialog constructs the pane, calls Create, places it and
 * hides it until its view is chosen.
 */
#pragma once
// The class learning report "ClassReportDlg", a child of "Management System": for the class
// chosen in the list, the class chart of every vote, the group report of one pen or the
// question report of one vote, drawn off-screen and copied on paint; questions are deleted
// here, and the whiteboard's 888 after a stored vote reloads the window.

#include "manager/CGridListCtrl.h"
#include "manager/LearningReport.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/PlainControls.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QImage>
#include <QStringList>
#include <array>
#include <vector>

class CClassmanagerApp;

class CClassReport : public CLxBaseDialog {
public:
    // Button() takes one of these ids, so they have to stay distinct within this dialog.
    static constexpr UINT IDD = 148;
    static constexpr UINT IDC_CLASS_LIST = 1698;
    static constexpr UINT IDC_DISPLAY = 1700;
    static constexpr UINT IDC_CHART_PANEL = 1701;
    static constexpr UINT IDC_SELECTOR = 1702;
    static constexpr UINT IDC_LAST = 1703;
    static constexpr UINT IDC_SELECTOR_LABEL = 1704;
    static constexpr UINT IDC_GROUP_TABLE = 1705;
    static constexpr UINT IDC_CHART_BAR = 1706;
    static constexpr UINT IDC_QUESTION_VBAR = 1707;
    static constexpr UINT IDC_QUESTION_PANEL = 1708;
    static constexpr UINT IDC_ANSWER_PANEL = 1709;
    static constexpr UINT IDC_TYPE_LABEL = 1715;
    static constexpr UINT IDC_CLASS = 1716;
    static constexpr UINT IDC_GROUP = 1717;
    static constexpr UINT IDC_QUESTION = 1718;
    static constexpr UINT IDC_QUESTION_HBAR = 1721;
    static constexpr UINT IDC_EXPORT = 1726;
    static constexpr UINT IDC_FIRST = 1738;
    static constexpr UINT IDC_PREVIOUS = 1740;
    static constexpr UINT IDC_NEXT = 1742;
    static constexpr UINT IDC_DELETE_QUESTION = 1744;
    // The whiteboard's notice that it stored a vote.
    static constexpr ULONG_PTR kReload = 888;

    // The values follow the order of the radio button ids: kClass 0 beside 1716, kGroup 1 beside
    // 1717, kQuestion 2 beside 1718.
    enum ReportType { kClass = 0, kGroup = 1, kQuestion = 2 };

    // Keeps a reference to the application object, which therefore has to outlive the dialog.
    explicit CClassReport(CClassmanagerApp& app);
    ~CClassReport() override;

    bool Create(CWnd* parent);
    BOOL OnInitDialog() override;
    // Empty on purpose: the usual dialog handling of Enter and Escape would close this pane inside
    // its parent.
    void OnOK() override { }
    void OnCancel() override { }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Runs again whenever the main dialog switches here from another view, so it must cope with a
    // list that is already filled.
    bool LoadClassList();
    bool HasReportData() const;
    bool FillSelector();
    void OnSelectorChange();
    void OnReportType(int type);
    void OnClassChange(int row);
    void OnDisplayReport();
    void OnNavigate(int step);
    void OnDeleteQuestion();
    void OnExport();
    void OnScroll(bool vertical, UINT code, int position);
    void OnWheel(int delta);

    int ReportTypeShown() const { return m_nReportType; }
    int SelectedClass() const { return m_nSelectedClass; }
    // These accessors hand out references to the members, not copies, so what a caller holds
    // changes with the next report and ends with the dialog.
    CGridListCtrl& ClassList() { return m_classList; }
    CGridListCtrl& GroupTable() { return m_groupTable; }
    CComboBox& Selector() { return m_selector; }
    CScrollBar& ChartBar() { return m_chartBar; }
    CScrollBar& QuestionBar(bool vertical) { return vertical ? m_questionVBar : m_questionHBar; }
    CHoverPNGButton& Button(UINT id);
    const QImage& MainCanvas() const { return m_mainCanvas; }
    const QImage& SideCanvas() const { return m_sideCanvas; }
    const std::vector<QString>& ExportLines() const { return m_exportLines; }
    const std::vector<QString>& VoteDates() const { return m_voteDates; }
    bool ChartShown() const { return m_bClassChart; }
    bool QuestionShown() const { return m_bQuestion; }
    int ChartPosition() const { return m_nChartPosition; }
    QPoint QuestionPosition() const { return {m_nQuestionX, m_nQuestionY}; }
    // The picture the export receives: the two canvases laid out for the report type.
    QImage ExportPicture() const;

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    // Under the WM_COPYDATA rules the block is readable only until this returns, so anything to be
    // kept has to be copied.
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;

private:
    LearningReport::Sources Sources() const;
    QString ClassName() const;
    int ClassId() const;
    void ShowGroupTable(const LearningReport::GroupReport& report);
    void ShowControls(int type, bool show);
    void RepaintPanel(UINT panel);
    void Warn(const QString& text);

    CClassmanagerApp& m_app;
    std::vector<int> m_classIds;
    std::vector<int> m_penIds;
    std::vector<QString> m_voteDates;
    std::vector<QString> m_exportLines;
    QStringList m_folderHistory;
    int m_nReportType = kClass;
    // -1 lies below the first list row, 0, so no class counts as chosen at the start; it must be
    // ruled out before any use as an index.
    int m_nSelectedClass = -1;
    // The class chart and the question report keep separate offsets, so scrolling one leaves the
    // other's position alone.
    int m_nChartPosition = 0;
    int m_nQuestionX = 0;
    int m_nQuestionY = 0;
    // ChartShown() and QuestionShown() answer from these flags, not from the report type; both
    // start false, before any report is on display.
    bool m_bClassChart = false;
    bool m_bQuestion = false;
    std::array<CHoverPNGButton, 7> m_buttons;
    std::array<RadioButton, 3> m_typeButtons;
    CStatic m_typeLabel;
    CStatic m_selectorLabel;
    // A default QImage is null, so MainCanvas() and SideCanvas() return null images until
    // something has been drawn.
    QImage m_mainCanvas;
    QImage m_sideCanvas;
    QImage m_check;
    CScrollBar m_chartBar;
    CScrollBar m_questionVBar;
    CScrollBar m_questionHBar;
    CComboBox m_selector;
    CGridListCtrl m_classList;
    CGridListCtrl m_groupTable;
};
