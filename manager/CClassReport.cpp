/*
 * Shows learning reports for a selected class as a chart of the class, a table for one pen, or a
 * drawn question with its answers, and can export a report or delete a question. A new class or
 * report type goes through FillSelector to OnSelectorChange, which gets the data from
 * LearningReport and puts it in the table or in two canvases that OnPaint copies from; the class
 * chart waits for OnDisplayReport instead. The report types share the canvases, m_voteDates and
 * m_exportLines, so m_nReportType, m_bClassChart and m_bQuestion decide what is painted or
 * exported. Rows are plain indexes into m_classIds, m_penIds or m_voteDates, so a control and its
 * vector must change together.
 */
#include "manager/CClassReport.h"

#include "classdb/DAODLLAnswerInfo.h"
#include "classdb/DAODLLQuizInfo.h"
#include "classdb/DbSQLite.h"
#include "classdb/Transaction.h"
#include "manager/CClassmanagerApp.h"
#include "manager/ReportExport.h"
#include "manager/ReportSelector.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

// Ends in a separator because the picture names are appended to it directly.
const QString kFolder = QStringLiteral("ToolBarDialogImage\\ManagementImage\\ClassLearningReport\\");

QString ClassReportText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CClassReport", key, english);
}

struct ReportButton {
    UINT id;
    const char* normal;
    const char* select;
    RECT place;
    const char16_t* tooltipKey;
    const char16_t* tooltip;
};
// The row index is also the index into m_buttons: DoDataExchange binds by it, OnInitDialog loads
// pictures by it and Button searches by it. A new row therefore needs a free slot in m_buttons.
constexpr ReportButton kButtons[] = {
    {CClassReport::IDC_DISPLAY, "DisplayReport-Normal.png", "DisplayReport-Select.png", {400, 12, 488, 32},
        u"DisplayReport", u"Display Report"},
    {CClassReport::IDC_FIRST, "button1-normal.png", "button1-select.png", {620, 12, 645, 32}, u"FirstReport",
        u"The first report"},
    {CClassReport::IDC_PREVIOUS, "button2-normal.png", "button2-select.png", {655, 12, 680, 32},
        u"PreviousReport", u"The previous report"},
    {CClassReport::IDC_NEXT, "button3-normal.png", "button3-select.png", {690, 12, 715, 32}, u"NextReport",
        u"The next report"},
    {CClassReport::IDC_LAST, "button4-normal.png", "button4-select.png", {725, 12, 750, 32}, u"LastReport",
        u"The last report"},
    {CClassReport::IDC_EXPORT, "ExportReport-Normal.png", "ExportReport-Select.png", {400, 500, 488, 520},
        u"ExportReport", u"Export Report"},
    {CClassReport::IDC_DELETE_QUESTION, "DeleteQuestion-Normal.png", "DeleteQuestion-Select.png",
        {350, 12, 395, 32}, u"Deletequestion", u"Delete question"},
};

// The panel rectangles include their one-pixel frame, so the inside is 772 - 156 - 2 = 614 wide.
// The question panel (40 to 260) and the answer panel (270 to 490) both lie within this one, which
// RepaintPanel relies on.
constexpr RECT kChartPanel{156, 40, 772, 490};
constexpr RECT kQuestionPanel{156, 40, 772, 260};
constexpr RECT kAnswerPanel{156, 270, 772, 490};

// The selector and the three scroll bars are not in this template; OnInitDialog creates them by
// hand.
DialogTemplate reportTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("ClassReportDlg");
    t.rect = RECT{0, 0, 775, 560};
    t.style = WS_CHILD;
    t.controls = {
        {CClassReport::IDC_CLASS_LIST, ControlKind::Static, RECT{2, 2, 139, 436}, {}, {}, {}},
        {CClassReport::IDC_GROUP_TABLE, ControlKind::Static, kChartPanel, {}, {}, {}},
        {CClassReport::IDC_TYPE_LABEL, ControlKind::Static, RECT{5, 438, 136, 456}, {}, {}, {}},
        {CClassReport::IDC_SELECTOR_LABEL, ControlKind::Static, RECT{160, 12, 220, 32}, {}, {}, {}},
        {CClassReport::IDC_CLASS, ControlKind::OwnerDrawButton, RECT{38, 463, 136, 481}, {}, {}, {}},
        {CClassReport::IDC_GROUP, ControlKind::OwnerDrawButton, RECT{38, 485, 136, 503}, {}, {}, {}},
        {CClassReport::IDC_QUESTION, ControlKind::OwnerDrawButton, RECT{38, 507, 136, 525}, {}, {}, {}},
    };
    for (const ReportButton& button : kButtons)
        t.controls.push_back({button.id, ControlKind::OwnerDrawButton, button.place, {}, {}, {}});
    return t;
}

// QPainter::drawRect with a one-pixel pen covers one pixel more than the width it is given, hence
// the extra - 1: for 156 to 772 it gets 615 and paints columns 156 to 771.
void Frame(QPainter& dc, const RECT& panel)
{
    dc.setPen(QColor(128, 128, 128));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(panel.left, panel.top, panel.right - panel.left - 1, panel.bottom - panel.top - 1);
}

// Rewinds the bar to 0 as well as setting its range, so a caller must also reset the offset that
// OnPaint uses for that bar.
void SetBar(CScrollBar& bar, int max, UINT page)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = max;
    info.nPage = page;
    info.nPos = 0;
    bar.SetScrollInfo(&info);
}

} // namespace

CClassReport::CClassReport(CClassmanagerApp& app)
    : CLxBaseDialog(reportTemplate())
    , m_app(app)
{
    AddCommandHandler(IDC_CLASS, [this] { OnReportType(kClass); });
    AddCommandHandler(IDC_GROUP, [this] { OnReportType(kGroup); });
    AddCommandHandler(IDC_QUESTION, [this] { OnReportType(kQuestion); });
    AddCommandHandler(IDC_DISPLAY, [this] { OnDisplayReport(); });
    AddCommandHandler(IDC_FIRST, [this] { OnNavigate(int(ReportSelector::Step::First)); });
    AddCommandHandler(IDC_PREVIOUS, [this] { OnNavigate(int(ReportSelector::Step::Previous)); });
    AddCommandHandler(IDC_NEXT, [this] { OnNavigate(int(ReportSelector::Step::Next)); });
    AddCommandHandler(IDC_LAST, [this] { OnNavigate(int(ReportSelector::Step::Last)); });
    AddCommandHandler(IDC_EXPORT, [this] { OnExport(); });
    AddCommandHandler(IDC_DELETE_QUESTION, [this] { OnDeleteQuestion(); });
    // Covers a choice made by the user; code that calls SetCurSel calls OnSelectorChange itself
    // afterwards.
    AddCommandHandler(IDC_SELECTOR, CBN_SELCHANGE, [this] { OnSelectorChange(); });
}

CClassReport::~CClassReport() = default;

bool CClassReport::Create(CWnd* parent)
{
    if (!CLxBaseDialog::Create(parent))
        return false;
    SetBackgroundImage(m_app.InstallPath(kFolder + QStringLiteral("ClassLearningReport-Background.png")));
    return true;
}

void CClassReport::DoDataExchange()
{
    DDX_Control(IDC_CLASS_LIST, m_classList);
    DDX_Control(IDC_GROUP_TABLE, m_groupTable);
    DDX_Control(IDC_TYPE_LABEL, m_typeLabel);
    DDX_Control(IDC_SELECTOR_LABEL, m_selectorLabel);
    DDX_Control(IDC_CLASS, m_typeButtons[0]);
    DDX_Control(IDC_GROUP, m_typeButtons[1]);
    DDX_Control(IDC_QUESTION, m_typeButtons[2]);
    for (size_t i = 0; i < std::size(kButtons); ++i)
        DDX_Control(kButtons[i].id, m_buttons[i]);
}

// An id that is not in kButtons yields the first button rather than an error, so a wrong id would
// act on the Display button.
CHoverPNGButton& CClassReport::Button(UINT id)
{
    for (size_t i = 0; i < std::size(kButtons); ++i)
        if (kButtons[i].id == id)
            return m_buttons[i];
    return m_buttons.front();
}

BOOL CClassReport::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    SetWindowText(QStringLiteral("ClassReportDlg"));
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ReportButton& button = kButtons[i];
        m_buttons[i].LoadPNG(m_app.InstallPath(kFolder + QLatin1String(button.normal)), 'o');
        m_buttons[i].LoadPNG(m_app.InstallPath(kFolder + QLatin1String(button.select)), 'q');
        m_buttons[i].MoveTo(button.place.left, button.place.top);
        m_buttons[i].m_nHoverStyle = 2;
        m_buttons[i].SetTooltip(ClassReportText(button.tooltipKey, button.tooltip));
    }
    m_check = QImage(m_app.InstallPath(kFolder + QStringLiteral("Check.png")));

    m_classList.InsertColumn(0, ClassReportText(u"ClassList", u"Class List"), 133);
    m_classList.SetItemIcon(QIcon(m_app.InstallPath(kFolder + QStringLiteral("ClassIcon.png"))));
    m_classList.SetEditableColumns({});
    // A click can arrive both here and through m_pfnOnClick. OnClassChange ignores the row that is
    // already current, so the second call does nothing. An empty selection is skipped and the
    // current class stays.
    m_classList.m_pfnOnSelectionChanged = [this] {
        const std::vector<int> rows = m_classList.GetSelectedRows();
        if (!rows.empty())
            OnClassChange(rows.front());
    };
    m_classList.m_pfnOnClick = [this](int row, int) { OnClassChange(row); };

    m_typeButtons[0].SetWindowText(ClassReportText(u"Class", u"Class"));
    m_typeButtons[1].SetWindowText(ClassReportText(u"Group", u"Group"));
    m_typeButtons[2].SetWindowText(ClassReportText(u"Question", u"Question"));
    m_typeButtons[0].SetCheck(BST_CHECKED);
    m_typeLabel.SetWindowText(ClassReportText(u"ReportType", u"Report Type"));

    // The table's small dialog font; a column is widened where its heading would be cut.
    QFont tableFont = QApplication::font();
    tableFont.setPointSize(8);
    if (QWidget* table = m_groupTable.GetWidget())
        table->setFont(tableFont);
    const QFontMetrics metrics(tableFont);
    const std::array<QString, 10> titles = LearningReport::GroupColumnTitles();
    // The 12 pixels are room around the heading: one that measures 70 pixels needs 82, so a column
    // of 60 would be widened to 82 and one of 90 would stay.
    for (int column = 0; column < 10; ++column)
        m_groupTable.InsertColumn(column, titles[size_t(column)],
            std::max(LearningReport::kGroupColumnWidths[size_t(column)],
                metrics.horizontalAdvance(titles[size_t(column)]) + 12));
    m_groupTable.SetEditableColumns({});
    m_groupTable.ScrollSideways();

    // These controls must exist before ShowControls and LoadClassList run below, since both use
    // them.
    m_selector.Create(CBS_DROPDOWNLIST, RECT{232, 12, 307, 32}, this, IDC_SELECTOR);
    m_chartBar.Create(SBS_HORZ | WS_VISIBLE, RECT{157, 469, 771, 489}, this, IDC_CHART_BAR);
    m_questionVBar.Create(SBS_VERT, RECT{751, 41, 771, 240}, this, IDC_QUESTION_VBAR);
    m_questionHBar.Create(SBS_HORZ, RECT{157, 239, 753, 259}, this, IDC_QUESTION_HBAR);
    SetBar(m_chartBar, 200, 1);

    // The class type comes last because hiding and showing work on controls that stay as the last
    // call left them.
    ShowControls(kGroup, false);
    ShowControls(kQuestion, false);
    ShowControls(kClass, true);
    LoadClassList();
    return TRUE;
}

// The pointers are borrowed from the app, which keeps ownership, and may be null. They are fetched
// anew for each use, so no stale factory is held after the app replaces one.
LearningReport::Sources CClassReport::Sources() const
{
    return {m_app.m_pClassFactoryWork.get(), m_app.m_pReportFactoryFile.get()};
}

bool CClassReport::HasReportData() const
{
    return LearningReport::HasReportData(Sources());
}

// Turns the selected row into a database id; -1 stands for no class or a row beyond the list.
int CClassReport::ClassId() const
{
    return m_nSelectedClass >= 0 && size_t(m_nSelectedClass) < m_classIds.size()
        ? m_classIds[size_t(m_nSelectedClass)]
        : -1;
}

QString CClassReport::ClassName() const
{
    return m_nSelectedClass >= 0 ? m_classList.GetItemText(m_nSelectedClass, 0) : QString();
}

// Empties everything that depends on the old database before it looks at the new one, so a missing
// or closed factory leaves an empty dialog and not old rows. Returns false in that case and when
// there are no classes; otherwise the first class is selected.
bool CClassReport::LoadClassList()
{
    m_classList.DeleteAllItems();
    m_groupTable.DeleteAllItems();
    m_bClassChart = false;
    m_bQuestion = false;
    m_nSelectedClass = -1;
    m_selector.ResetContent();
    m_classIds.clear();
    Invalidate();
    const LearningReport::Sources sources = Sources();
    if (!sources.classes || !sources.votes || !sources.classes->IsOpen() || !sources.votes->IsOpen())
        return false;
    std::vector<std::pair<int, QString>> classes;
    {
        // Ids and names are copied out while the DAO lives, and it is released before the list is
        // filled and the reports run their own queries.
        const auto dao = sources.classes->CreateClassFolderDAO();
        if (const DataAccess::ClassFolderList* rows = dao ? dao->SelectAll() : nullptr)
            for (const ClassFolderRecord& row : *rows)
                classes.emplace_back(row.GetClassID(), row.GetClassName());
    }
    if (classes.empty())
        return false;
    for (const auto& [id, name] : classes) {
        m_classList.InsertItem(m_classList.GetItemCount(), name);
        m_classIds.push_back(id);
    }
    // Set before SelectRow so that a selection callback for row 0 finds the class already current
    // and does not fill the selector a second time.
    m_nSelectedClass = 0;
    m_classList.SelectRow(0);
    m_nSelectedClass = 0;
    // False for the class type, which has no selector and shows nothing until Display is pressed.
    if (FillSelector()) {
        m_selector.SetCurSel(0);
        OnSelectorChange();
    }
    return true;
}

// Loads the pens or questions of the current class, keeping selector row i and entry i of m_penIds
// or m_voteDates together. It selects nothing: the caller sets the row and then calls
// OnSelectorChange. On false the caller has to empty the selector, because the first exit leaves
// the old rows in it.
bool CClassReport::FillSelector()
{
    if (m_nReportType == kClass || m_nSelectedClass < 0 || !HasReportData())
        return false;
    m_selector.ResetContent();
    if (m_nReportType == kGroup) {
        m_penIds.clear();
        const auto pens = LearningReport::PensOfClass(Sources(), ClassId());
        if (!pens)
            return false;
        for (int pen : *pens) {
            m_selector.AddString(ClassReportText(u"Pen", u"Pen") + ' ' + QString::number(pen));
            m_penIds.push_back(pen);
        }
        return true;
    }
    m_voteDates.clear();
    const auto questions = LearningReport::QuestionsOfClass(Sources(), ClassId());
    if (questions.empty())
        return false;
    // The date is the key by which the question is later drawn and deleted; the second value is
    // just the text shown.
    for (size_t i = 0; i < questions.size(); ++i) {
        m_voteDates.push_back(questions[i].first);
        m_selector.InsertString(int(i), questions[i].second);
    }
    return true;
}

// Draws the report for the current selector row, and runs after each change of class, type or row.
// An empty selector is valid input: the pen becomes -1 or the date kNoQuestion, and the report is
// still requested.
void CClassReport::OnSelectorChange()
{
    if (m_nSelectedClass < 0 || m_nReportType == kClass)
        return;
    const int count = m_selector.GetCount();
    const int current = m_selector.GetCurSel();
    const ReportSelector::Enabled enabled = ReportSelector::NavigationEnabled(count, current);
    Button(IDC_FIRST).EnableWindow(enabled.first);
    Button(IDC_PREVIOUS).EnableWindow(enabled.previous);
    Button(IDC_NEXT).EnableWindow(enabled.next);
    Button(IDC_LAST).EnableWindow(enabled.last);
    if (m_nReportType == kGroup) {
        const int pen = current >= 0 && size_t(current) < m_penIds.size() ? m_penIds[size_t(current)] : -1;
        ShowGroupTable(LearningReport::BuildGroupReport(Sources(), ClassId(), ClassName(), pen));
        return;
    }
    const bool none = current < 0 || size_t(current) >= m_voteDates.size();
    const QString date = none ? LearningReport::kNoQuestion : m_voteDates[size_t(current)];
    // The frame takes one pixel on either side, leaving 614, the same width OnPaint copies for the
    // answer panel.
    const int panelWidth = kQuestionPanel.right - kQuestionPanel.left - 2;
    if (auto report = LearningReport::DrawQuestionReport(Sources(), ClassId(), date, panelWidth, m_check)) {
        m_mainCanvas = std::move(report->main);
        m_sideCanvas = std::move(report->side);
        SetBar(m_questionVBar, report->verticalMax, 1);
        SetBar(m_questionHBar, report->horizontalMax, 1);
    }
    // A real question starts at its top left corner, matching the bars that SetBar puts at 0.
    // Without a question m_bQuestion keeps its value, so after the last question is deleted the
    // panels go on being painted.
    if (!none) {
        m_nQuestionX = 0;
        m_nQuestionY = 0;
        m_bQuestion = true;
    }
    RepaintPanel(IDC_QUESTION_PANEL);
    RepaintPanel(IDC_ANSWER_PANEL);
}

// Replaces the table and the lines that OnExport writes. Report rows have ten cells: the first
// creates the table row, the other nine fill it by the index InsertItem returned.
void CClassReport::ShowGroupTable(const LearningReport::GroupReport& report)
{
    m_groupTable.DeleteAllItems();
    m_exportLines = report.lines;
    // A report without dates leaves the earlier ones in place.
    if (!report.dates.empty())
        m_voteDates = report.dates;
    for (const auto& row : report.rows) {
        const int at = m_groupTable.InsertItem(m_groupTable.GetItemCount(), row[0]);
        for (int column = 1; column < 10; ++column)
            m_groupTable.SetItemText(at, column, row[size_t(column)]);
    }
}

// Shows or hides the controls of one type without touching m_nReportType. Hiding also drops the
// class chart or question flag, so that report must be drawn again before it is painted. Group and
// question share the label, the selector and the step buttons, so the types to hide must be
// handled before the one to show.
void CClassReport::ShowControls(int type, bool show)
{
    const int command = show ? SW_SHOW : SW_HIDE;
    if (type == kClass) {
        Button(IDC_DISPLAY).ShowWindow(command);
        m_chartBar.ShowWindow(command);
        if (show)
            SetBar(m_chartBar, 200, 1);
        else
            m_bClassChart = false;
    } else {
        m_selectorLabel.ShowWindow(command);
        m_selector.ShowWindow(command);
        for (UINT id : {IDC_FIRST, IDC_PREVIOUS, IDC_NEXT, IDC_LAST})
            Button(id).ShowWindow(command);
        if (show) {
            m_selectorLabel.SetWindowText(
                (type == kGroup ? ClassReportText(u"Pen", u"Pen") : ClassReportText(u"Question", u"Question"))
                + ':');
            // Questions get a wider selector: it ends at 232 + 105 = 337, short of the Delete
            // question button at 350. For pens it ends at 307.
            m_selector.MoveWindow(232, 12, type == kGroup ? 75 : 105, 20);
        }
        if (type == kGroup) {
            m_groupTable.ShowWindow(command);
        } else {
            Button(IDC_DELETE_QUESTION).ShowWindow(command);
            m_questionVBar.ShowWindow(command);
            m_questionHBar.ShowWindow(command);
            if (!show)
                m_bQuestion = false;
        }
    }
    Invalidate();
}

void CClassReport::OnReportType(int type)
{
    for (int i = 0; i < 3; ++i)
        m_typeButtons[size_t(i)].SetCheck(i == type ? BST_CHECKED : BST_UNCHECKED);
    if (type != m_nReportType) {
        // Hiding comes first; in the other order, hiding the group type would also remove the
        // selector just shown for questions.
        for (int other = 0; other < 3; ++other)
            if (other != type)
                ShowControls(other, false);
        ShowControls(type, true);
        // Must be set before FillSelector, which reads it to choose between pens and questions.
        m_nReportType = type;
        if (FillSelector())
            m_selector.SetCurSel(0);
        else
            m_selector.ResetContent();
    }
    // Also reached when the current type is clicked again, which redraws its report for the same
    // row.
    OnSelectorChange();
}

void CClassReport::OnClassChange(int row)
{
    if (row == m_nSelectedClass || row < 0)
        return;
    m_nSelectedClass = row;
    if (m_nReportType == kClass) {
        // The chart belongs to the previous class, so it is taken off the panel; the new one
        // appears after Display is pressed.
        if (m_bClassChart) {
            m_bClassChart = false;
            Invalidate();
        }
        return;
    }
    if (FillSelector())
        m_selector.SetCurSel(0);
    else {
        m_selector.ResetContent();
        m_selector.SetCurSel(-1);
    }
    OnSelectorChange();
}

// Draws the class chart on request. The other types redraw by themselves in OnSelectorChange, so
// for them this does nothing once a class is selected.
void CClassReport::OnDisplayReport()
{
    if (m_nSelectedClass < 0) {
        Warn(ClassReportText(u"NoClass", u"Please select a class."));
        return;
    }
    if (m_nReportType != kClass)
        return;
    // Cleared first so that lines of an earlier report cannot be exported if no chart comes back.
    m_exportLines.clear();
    if (auto chart = LearningReport::DrawClassChart(Sources(), ClassId(), ClassName())) {
        m_mainCanvas = std::move(chart->main);
        m_sideCanvas = std::move(chart->side);
        m_voteDates = chart->dates;
        m_exportLines = chart->lines;
        SetBar(m_chartBar, chart->scrollMax, UINT(chart->scrollPage));
    }
    m_nChartPosition = 0;
    m_bClassChart = true;
    RepaintPanel(IDC_CHART_PANEL);
}

void CClassReport::OnNavigate(int step)
{
    const int count = m_selector.GetCount();
    const int current = m_selector.GetCurSel();
    const int next = ReportSelector::Navigate(ReportSelector::Step(step), count, current);
    // No move means no redraw, which spares a fresh set of queries.
    if (next == current)
        return;
    m_selector.SetCurSel(next);
    OnSelectorChange();
}

// Deletes the selected question after a confirmation. The database comes first, and the selector
// and m_voteDates follow only after a successful commit, so a failure leaves the screen matching
// the stored data.
void CClassReport::OnDeleteQuestion()
{
    if (m_selector.GetCount() < 1)
        return;
    if (MessageBox(this, ClassReportText(u"DeleteMessage", u"Delete question?"),
            ClassReportText(u"QuorMS", u"Quor+ Management System"), MB_OKCANCEL | MB_ICONQUESTION)
        != IDOK)
        return;
    const int item = m_selector.GetCurSel();
    if (item < 0 || size_t(item) >= m_voteDates.size())
        return;
    const QString date = m_voteDates[size_t(item)];
    // The question and its answers of every class go together; the page picture goes with the
    // last question that shows it.
    {
        CDbSQLite db;
        if (!db.Open(m_app.m_strClassDBPath, QStringLiteral("ClassReportDelete")))
            return;
        DataAccess::CDAODLLQuizInfo quizzes(&db);
        DataAccess::CDAODLLAnswerInfo answers(&db);
        QuizRecord quizKey;
        quizKey.SetDate(date);
        AnswerRecord answerKey;
        answerKey.SetDate(date);
        QString picture;
        // The picture path has to be read now, as the row that holds it is gone after the delete.
        if (const DataAccess::QuizList* rows = quizzes.SelectByDate(quizKey); rows && !rows->empty())
            picture = rows->front().GetThumbnail();
        CTransaction transaction(db);
        // The chain stops at the first failure, so Commit is reached only when both deletes
        // succeeded.
        if (!transaction.Begin() || !quizzes.DeleteByDate(quizKey) || !answers.DeleteByDate(answerKey)
            || !transaction.Commit())
            return;
        // Checked after the commit so that the deleted question does not count. If two questions
        // share a picture, deleting one finds the other and keeps the file; deleting the second
        // removes it.
        bool shown = false;
        if (const DataAccess::QuizList* rows = quizzes.SelectAll())
            shown = std::any_of(rows->begin(), rows->end(),
                [&](const QuizRecord& row) { return row.GetThumbnail() == picture; });
        if (!picture.isEmpty() && !shown)
            QFile::remove(picture);
    }
    m_selector.DeleteString(UINT(item));
    m_voteDates.erase(m_voteDates.begin() + item);
    const int count = m_selector.GetCount();
    // Selects the question that moved into the gap, or the new last one: deleting row 1 of 5 keeps
    // row 1, deleting row 4 of 5 selects row 3. With none left it is -1.
    m_selector.SetCurSel(count == 0 ? -1 : std::min(item, count - 1));
    OnSelectorChange();
}

// Joins the full canvases, not the scrolled part on screen: side by side for the class chart,
// question above answers for a question. The group type gives a null image, as its report is a
// table.
QImage CClassReport::ExportPicture() const
{
    if (m_nReportType == kClass) {
        QImage picture(
            m_sideCanvas.width() + m_mainCanvas.width(), m_mainCanvas.height(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, and the canvases may not cover it completely, for
        // instance when the answers are narrower than the question.
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawImage(0, 0, m_sideCanvas);
        painter.drawImage(m_sideCanvas.width(), 0, m_mainCanvas);
        return picture;
    }
    if (m_nReportType == kQuestion) {
        QImage picture(
            m_mainCanvas.width(), m_mainCanvas.height() + m_sideCanvas.height(), QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.drawImage(0, 0, m_mainCanvas);
        painter.drawImage(0, m_mainCanvas.height(), m_sideCanvas);
        return picture;
    }
    return {};
}

// Exports what is on the panel. The class type needs a displayed chart, and a class without votes
// is refused with the same message. The folder is remembered only after the dialog is confirmed.
void CClassReport::OnExport()
{
    if (m_nSelectedClass < 0)
        return;
    const QString noReport = ClassReportText(u"NoReport", u"There is no report in the panel.");
    if (!HasReportData() || (m_nReportType == kClass && !m_bClassChart)) {
        Warn(noReport);
        return;
    }
    if (LearningReport::ClassVoteCount(Sources(), ClassId()) == 0) {
        Warn(noReport);
        return;
    }
    ReportSelector::TrimFolderHistory(m_folderHistory);
    CExportReport dialog(m_nReportType, m_folderHistory, m_app.m_szDocumentsFolder);
    if (dialog.DoModal(this) != IDOK)
        return;
    ReportSelector::RememberFolder(m_folderHistory, dialog.GetDestinationFolder());
    const QImage picture = ExportPicture();
    // Group reports go out as lines alone, questions as a picture alone, and the class chart as
    // both.
    dialog.Export(m_nReportType == kGroup ? nullptr : &picture,
        m_nReportType == kQuestion ? std::vector<QString>{} : m_exportLines);
}

void CClassReport::Warn(const QString& text)
{
    MessageBox(this, text, ClassReportText(u"QuorMS", u"Quor+ Management System"), MB_OK | MB_ICONWARNING);
}

// The panel id is not used: kChartPanel encloses the question and answer panels, so this one
// rectangle serves each report type.
void CClassReport::RepaintPanel(UINT)
{
    // The canvases are copied over the whole panel, never erased on screen.
    InvalidateRect(kChartPanel, false);
}

void CClassReport::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    if (m_bClassChart && m_nReportType == kClass) {
        Frame(dc, kChartPanel);
        // The side canvas stays fixed at the left while the main canvas scrolls beside it by 110
        // pixels a position: position 3 copies from x = 330. The height of 428 ends at 41 + 428 =
        // 469, where the scroll bar begins.
        dc.drawImage(QPoint(kChartPanel.left + 1, kChartPanel.top + 1), m_sideCanvas, QRect(0, 0, 40, 428));
        dc.drawImage(QPoint(kChartPanel.left + 41, kChartPanel.top + 1), m_mainCanvas,
            QRect(110 * m_nChartPosition, 0, 573, 428));
    }
    if (m_bQuestion && m_nReportType == kQuestion) {
        Frame(dc, kQuestionPanel);
        Frame(dc, kAnswerPanel);
        // One scroll position is 10 pixels here. The 594 by 198 area ends at x = 751 and y = 239,
        // exactly where the two bars begin.
        dc.drawImage(QPoint(kQuestionPanel.left + 1, kQuestionPanel.top + 1), m_mainCanvas,
            QRect(10 * m_nQuestionX, 10 * m_nQuestionY, 594, 198));
        dc.drawImage(
            QPoint(kAnswerPanel.left + 1, kAnswerPanel.top + 1), m_sideCanvas, QRect(0, 0, 614, 218));
    }
}

// Moves the bar itself and then the matching paint offset, for both scroll messages and wheel
// steps. The position argument is the thumb position from the message; the wheel passes 0.
void CClassReport::OnScroll(bool vertical, UINT code, int position)
{
    CScrollBar& bar = vertical ? m_questionVBar : (m_nReportType == kQuestion ? m_questionHBar : m_chartBar);
    SCROLLINFO info;
    bar.GetScrollInfo(&info);
    const int next
        = ReportSelector::ScrollTarget(info.nMin, info.nMax, int(info.nPage), info.nPos, code, position);
    info.fMask = SIF_POS;
    info.nPos = next;
    bar.SetScrollInfo(&info);
    if (vertical) {
        m_nQuestionY = next;
    } else {
        // The chart and the horizontal question bar share this branch. Both offsets can be written
        // because OnPaint reads the one of the current type, and each is reset to 0 when its
        // report is newly shown.
        m_nChartPosition = next;
        m_nQuestionX = next;
    }
    RepaintPanel(vertical ? IDC_QUESTION_PANEL : IDC_CHART_PANEL);
}

// The wheel scrolls a question up and down but the class chart sideways, since the chart has no
// vertical bar. The group type is left out here.
void CClassReport::OnWheel(int delta)
{
    if (m_nReportType == kGroup)
        return;
    const bool vertical = m_nReportType == kQuestion;
    CScrollBar& bar = vertical ? m_questionVBar : m_chartBar;
    SCROLLINFO info;
    bar.GetScrollInfo(&info);
    // An empty range means there is nothing to scroll.
    if (info.nMin == info.nMax)
        return;
    const int lines = QApplication::wheelScrollLines();
    // The value -1 is the system setting for scrolling by whole pages instead of lines.
    if (lines == -1) {
        OnScroll(vertical, delta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
    }
    const int steps = ReportSelector::WheelSteps(delta, lines);
    for (int i = 0; i < steps; ++i)
        OnScroll(vertical, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

LRESULT CClassReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL || message == WM_VSCROLL) {
        // The message does not say here which horizontal bar sent it; OnScroll picks it by report
        // type. The position comes from 16 bits, so it cannot exceed 32767.
        OnScroll(message == WM_VSCROLL, LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        // The cast restores the sign: a high word of 65416 becomes -120, one notch towards the
        // user.
        OnWheel(short(HIWORD(wParam)));
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

BOOL CClassReport::OnCopyData(CWnd* from, const COPYDATASTRUCT* data)
{
    // Sent when the database has changed; the list is rebuilt and the selection returns to the
    // first class.
    if (data->dwData == kReload)
        LoadClassList();
    return CLxBaseDialog::OnCopyData(from, data);
}
