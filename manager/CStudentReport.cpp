/*
 * Lets the user pick a student and classes, computes the answer rates, and paints or exports the
 * resulting chart. Selecting a student fills the class list; closing that list turns its picked
 * rows into class ids, and the display button turns those into images and export lines. Painting,
 * scrolling and exporting reuse these stored results without computing the rates again. Grid rows
 * serve as indexes into vectors kept beside them, so a grid and its vector must change together.
 */
#include "manager/CStudentReport.h"

#include "manager/CClassmanagerApp.h"
#include "manager/ReportExport.h"
#include "manager/ReportSelector.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

const QString kStudentFolder = QStringLiteral("ToolBarDialogImage\\ManagementImage\\StudentLearningReport\\");
// 616 by 450 pixels, border included. The pictures take offsets 1 to 428 from the top and the
// scroll bar made in OnInitDialog begins at 429 (469 - 40), so a change here must be carried into
// OnPaint and that rectangle.
constexpr RECT kStudentChartFrame{156, 40, 772, 490};

QString StudentWindowText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CStudentReport", key, english);
}

DialogTemplate studentTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("StudentReportDlg");
    t.rect = RECT{0, 0, 775, 560};
    t.style = WS_CHILD;
    t.controls = {
        {CStudentReport::IDC_STUDENT_LIST, ControlKind::Static, RECT{2, 2, 139, 529}, {}, {}, {}},
        {CStudentReport::IDC_CLASS_LABEL, ControlKind::Static, RECT{160, 12, 220, 32}, {}, {}, {}},
        {CStudentReport::IDC_CHOOSE, ControlKind::OwnerDrawButton, RECT{232, 12, 318, 32}, {}, {}, {}},
        {CStudentReport::IDC_DISPLAY, ControlKind::OwnerDrawButton, RECT{400, 12, 488, 32}, {}, {}, {}},
        {CStudentReport::IDC_EXPORT, ControlKind::OwnerDrawButton, RECT{400, 500, 488, 520}, {}, {}, {}},
        {CStudentReport::IDC_CLASS_LIST, ControlKind::Static, RECT{234, 32, 359, 152}, {}, {}, {}},
    };
    return t;
}

} // namespace

CStudentReport::CStudentReport(CClassmanagerApp& app)
    : CLxBaseDialog(studentTemplate())
    , m_app(app)
{
    AddCommandHandler(IDC_CHOOSE, [this] { OnChooseClasses(); });
    AddCommandHandler(IDC_DISPLAY, [this] { OnDisplayReport(); });
    AddCommandHandler(IDC_EXPORT, [this] { OnExportReport(); });
}

CStudentReport::~CStudentReport()
{
    // The watch hangs on the application object with no receiver, so it does not end with this
    // dialog; left connected, the next focus change would run a lambda whose this is gone.
    QObject::disconnect(m_focusWatch);
}

bool CStudentReport::Create(CWnd* parent)
{
    if (!CLxBaseDialog::Create(parent))
        return false;
    SetBackgroundImage(
        m_app.InstallPath(kStudentFolder + QStringLiteral("StudentLearningReport-Background.png")));
    return true;
}

void CStudentReport::DoDataExchange()
{
    DDX_Control(IDC_STUDENT_LIST, m_students);
    DDX_Control(IDC_CLASS_LABEL, m_classLabel);
    DDX_Control(IDC_CHOOSE, m_btnChoose);
    DDX_Control(IDC_DISPLAY, m_btnDisplay);
    DDX_Control(IDC_EXPORT, m_btnExport);
    DDX_Control(IDC_CLASS_LIST, m_classList);
}

BOOL CStudentReport::OnInitDialog()
{
    CLxBaseDialog::OnInitDialog();
    SetWindowText(QStringLiteral("StudentReportDlg"));
    const struct {
        CHoverPNGButton& button;
        const char* normal;
        const char* select;
        POINT place;
    } buttons[] = {
        {m_btnChoose, "Button-Box-Nor.png", "Button-Box-Sel.png", {232, 12}},
        {m_btnDisplay, "DisplayReport-Normal.png", "DisplayReport-Select.png", {400, 12}},
        {m_btnExport, "ExportReport-Normal.png", "ExportReport-Select.png", {400, 500}},
    };
    for (const auto& b : buttons) {
        b.button.LoadPNG(m_app.InstallPath(kStudentFolder + QLatin1String(b.normal)), 'o');
        b.button.LoadPNG(m_app.InstallPath(kStudentFolder + QLatin1String(b.select)), 'q');
        b.button.MoveTo(b.place.x, b.place.y);
        b.button.m_nHoverStyle = 2;
    }
    m_btnChoose.m_pFont = std::make_unique<QFont>(QApplication::font());
    m_btnChoose.m_pFont->setPointSize(8);
    m_btnChoose.SetTextColor(0xFF000000);
    m_btnChoose.SetSelectedTextColor(0xFFFFFFFF);
    m_btnDisplay.SetTooltip(StudentWindowText(u"DisplayReport", u"Display Report"));
    m_btnExport.SetTooltip(StudentWindowText(u"ExportReport", u"Export Report"));
    m_classLabel.SetWindowText(StudentWindowText(u"Class", u"Class") + ':');

    m_students.InsertColumn(0, StudentWindowText(u"FirstName", u"First Name"), 66);
    m_students.InsertColumn(1, StudentWindowText(u"LastName", u"Last Name"), 67);
    m_students.SetEditableColumns({});
    m_students.m_pfnOnClick = [this](int row, int) { OnStudentClick(row); };
    m_students.m_pfnOnHeaderClick = [this](int column) {
        // The vector is sorted and the grid refilled from it, so row n still means
        // m_studentRows[n]. The sort is stable: a click on First Name and then on Last Name lists
        // students with the same last name by first name.
        std::stable_sort(m_studentRows.begin(), m_studentRows.end(),
            [column](const StudentReport::Student& a, const StudentReport::Student& b) {
                return column == 0 ? a.first < b.first : a.last < b.last;
            });
        // Row numbers change in the sort, so the student is found again by id. m_nSelectedRow has
        // to follow, because DrawReport takes the student's name from that row.
        const int selectedId = m_nStudentID;
        m_students.DeleteAllItems();
        for (const StudentReport::Student& student : m_studentRows) {
            const int at = m_students.InsertItem(m_students.GetItemCount(), student.first);
            m_students.SetItemText(at, 1, student.last);
            if (student.id == selectedId) {
                m_students.SelectRow(at);
                m_nSelectedRow = at;
            }
        }
    };
    m_classList.InsertColumn(0, QString(), 117);
    m_classList.HideHeadings();
    m_classList.SetEditableColumns({});
    m_classList.ShowWindow(SW_HIDE);
    // The class list closes when the keyboard leaves it, as a drop-down list does.
    m_focusWatch = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget* old, QWidget* now) {
        QWidget* list = m_classList.GetWidget();
        if (!list || !m_classList.IsWindowVisible())
            return;
        const bool wasInside = old && (old == list || list->isAncestorOf(old));
        const bool isInside = now && (now == list || list->isAncestorOf(now));
        if (wasInside && !isInside)
            OnClassListKillFocus();
    });
    m_scroll.Create(SBS_HORZ | WS_VISIBLE, RECT{157, 469, 771, 489}, this, IDC_SCROLL);
    // Comes after the columns are set up, because it puts rows into both grids.
    ReloadStudents();
    return TRUE;
}

LearningReport::Sources CStudentReport::Sources() const
{
    // Plain pointers that own nothing, taken from the application on each call, so a factory
    // replaced there is picked up by the next call.
    return {m_app.m_pClassFactoryWork.get(), m_app.m_pReportFactoryFile.get()};
}

void CStudentReport::SetChooseCaption(const QString& text)
{
    m_btnChoose.SetCaption(text);
    m_btnChoose.Invalidate();
}

// Clears everything tied to the old students before asking for the new ones. With no students it
// returns false and leaves row and id at -1; otherwise the first row becomes the selection. A
// report on show is withdrawn either way.
bool CStudentReport::ReloadStudents()
{
    m_students.DeleteAllItems();
    m_bReportShown = false;
    SetChooseCaption(QString());
    m_classList.DeleteAllItems();
    m_nSelectedRow = -1;
    m_nStudentID = -1;
    m_classesOfStudent.clear();
    m_selectedClasses.clear();
    Invalidate();
    m_studentRows = StudentReport::StudentsByLastName(Sources());
    if (m_studentRows.empty())
        return false;
    for (const StudentReport::Student& student : m_studentRows) {
        const int at = m_students.InsertItem(m_students.GetItemCount(), student.first);
        m_students.SetItemText(at, 1, student.last);
    }
    m_students.SelectRow(0);
    m_nSelectedRow = 0;
    SelectStudent(0);
    return true;
}

// Rebuilds the class list for one row. A row out of range leaves the classes empty and
// m_nStudentID as it was; a student without classes gets no All row. Both return false.
bool CStudentReport::SelectStudent(int row)
{
    m_classList.DeleteAllItems();
    m_classesOfStudent.clear();
    m_selectedClasses.clear();
    if (row < 0 || size_t(row) >= m_studentRows.size())
        return false;
    // The student of the row itself, so that namesakes keep their own reports.
    m_nStudentID = m_studentRows[size_t(row)].id;
    const auto classes = StudentReport::ClassesOfStudent(Sources(), m_nStudentID);
    const QRect place = StudentReport::DropListGeometry(int(classes.size()));
    m_classList.MoveWindow(place.x(), place.y(), place.width(), place.height());
    if (classes.empty())
        return false;
    // Ids are pushed in the order of the grid rows, with All last in both. Classes 4 and 9 give
    // three rows and the ids {4, 9, kAllClasses}; OnClassListKillFocus and DrawReport rely on that
    // match.
    for (const auto& [id, name] : classes) {
        m_classesOfStudent.push_back(id);
        m_classList.InsertItem(m_classList.GetItemCount(), name);
    }
    m_classList.InsertItem(m_classList.GetItemCount(), StudentWindowText(u"All", u"All"));
    m_classesOfStudent.push_back(StudentReport::kAllClasses);
    return true;
}

// Even a click on the row already selected empties the picks and withdraws the report, so classes
// must be chosen again. A negative row makes OnDisplayReport ask for a student.
void CStudentReport::OnStudentClick(int row)
{
    m_nSelectedRow = row;
    if (row >= 0)
        SelectStudent(row);
    SetChooseCaption(QString());
    if (m_bReportShown) {
        m_bReportShown = false;
        InvalidateRect(RECT{kStudentChartFrame.left + 1, kStudentChartFrame.top + 1,
            kStudentChartFrame.right - 1, kStudentChartFrame.bottom - 21});
    }
}

// Old picks go as the list opens; new ones arrive when it closes. The list must get the focus,
// because the focus watch closes it only when the focus leaves it.
void CStudentReport::OnChooseClasses()
{
    m_selectedClasses.clear();
    m_classList.ShowWindow(SW_SHOW);
    m_classList.SetFocus();
}

// Turns the selected rows into class ids, with the first row alone supplying the caption. It can
// run from the focus watch or from OnDisplayReport; clearing the picks first keeps a second run
// from doubling them.
void CStudentReport::OnClassListKillFocus()
{
    m_classList.ShowWindow(SW_HIDE);
    m_selectedClasses.clear();
    if (m_classesOfStudent.empty())
        return;
    const std::vector<int> rows = m_classList.GetSelectedRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i == 0)
            SetChooseCaption(StudentReport::ChooseCaption(m_classList.GetItemText(rows[i], 0)));
        if (size_t(rows[i]) < m_classesOfStudent.size())
            m_selectedClasses.push_back(m_classesOfStudent[size_t(rows[i])]);
    }
}

void CStudentReport::Warn(const QString& text)
{
    MessageBox(this, text, StudentWindowText(u"QuorMS", u"Quor+ Management System"), MB_OK | MB_ICONWARNING);
}

void CStudentReport::OnDisplayReport()
{
    // A list still open hands over what it has picked first.
    if (m_classList.IsWindowVisible())
        OnClassListKillFocus();
    if (m_nSelectedRow < 0) {
        Warn(StudentWindowText(u"NoStudent", u"Please select a student"));
        return;
    }
    if (m_selectedClasses.empty()) {
        Warn(StudentWindowText(u"SelectClass", u"Please select the classes."));
        return;
    }
    m_nScroll = 0;
    if (DrawReport())
        m_bReportShown = true;
    InvalidateRect(kStudentChartFrame, false);
}

// Fills m_chart and m_exportLines, and needs a valid m_nSelectedRow, which OnDisplayReport has
// checked. The export lines are cleared first, so a failed run leaves none; the chart is replaced
// only once the rates are there.
bool CStudentReport::DrawReport()
{
    m_exportLines.clear();
    if (!StudentReport::HasLearningData(Sources()))
        return false;
    if (m_classesOfStudent.empty() || m_selectedClasses.empty()) {
        m_bReportShown = false;
        return false;
    }
    std::vector<int> classes = m_selectedClasses;
    // All is the last row, so with the picks in row order its marker is at the back. It then
    // overrides the other picks: for a student in classes 4 and 9, {4, kAllClasses} becomes {4,
    // 9}, and end() - 1 leaves out the marker.
    if (classes.back() == StudentReport::kAllClasses)
        classes.assign(m_classesOfStudent.begin(), m_classesOfStudent.end() - 1);
    const auto rates = StudentReport::ComputeRates(Sources(), m_nStudentID, classes);
    if (!rates)
        return false;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // One position per class, five to a page: eight classes give the range 0 to 7. Five steps of
    // 110 pixels are 550 of the 574 that OnPaint shows.
    info.nMax = int(classes.size()) - 1;
    info.nPage = 5;
    info.nPos = 0;
    m_scroll.SetScrollInfo(&info);
    m_chart = StudentReport::Draw(*rates);
    const StudentReport::Student& student = m_studentRows[size_t(m_nSelectedRow)];
    m_exportLines = StudentReport::ExportLines(student.first, student.last, *rates);
    return true;
}

void CStudentReport::OnPaint(QPainter& dc)
{
    CLxBaseDialog::OnPaint(dc);
    if (!m_bReportShown)
        return;
    const QPoint frame(kStudentChartFrame.left, kStudentChartFrame.top);
    dc.setPen(QColor(128, 128, 128));
    dc.drawRect(kStudentChartFrame.left, kStudentChartFrame.top,
        kStudentChartFrame.right - kStudentChartFrame.left - 1,
        kStudentChartFrame.bottom - kStudentChartFrame.top - 1);
    // Scrolling moves only the source rectangle: position 2 copies from x = 220. The chart covers
    // offsets 41 to 614, just short of the border at 615, while the axis and legend stay in place.
    dc.drawImage(frame + QPoint(41, 1), m_chart.chart, QRect(110 * m_nScroll, 0, 574, 388));
    dc.drawImage(frame + QPoint(1, 1), m_chart.axis, QRect(0, 0, 40, 428));
    dc.drawImage(frame + QPoint(41, 389), m_chart.legend, QRect(0, 0, 574, 40));
}

// Serves the bar and the wheel alike. Only the position is written back, so the range and page set
// by DrawReport stay, and m_nScroll carries the position to OnPaint.
void CStudentReport::OnScroll(UINT code, int position)
{
    SCROLLINFO info;
    m_scroll.GetScrollInfo(&info);
    const int next
        = ReportSelector::ScrollTarget(info.nMin, info.nMax, int(info.nPage), info.nPos, code, position);
    info.fMask = SIF_POS;
    info.nPos = next;
    m_scroll.SetScrollInfo(&info);
    m_nScroll = next;
    InvalidateRect(kStudentChartFrame, false);
}

void CStudentReport::OnWheel(int delta)
{
    SCROLLINFO info;
    m_scroll.GetScrollInfo(&info);
    // A single class gives the range 0 to 0, which has nowhere to scroll.
    if (info.nMin == info.nMax)
        return;
    const int lines = QApplication::wheelScrollLines();
    if (lines == -1) {
        OnScroll(delta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
    }
    const int steps = ReportSelector::WheelSteps(delta, lines);
    for (int i = 0; i < steps; ++i)
        OnScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

LRESULT CStudentReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) {
        OnScroll(LOWORD(wParam), short(HIWORD(wParam)));
        return 0;
    }
    if (message == WM_MOUSEWHEEL) {
        // The high word is read as signed, since turning the wheel towards the user gives a
        // negative delta.
        OnWheel(short(HIWORD(wParam)));
        return 0;
    }
    return CLxBaseDialog::WindowProc(message, wParam, lParam);
}

// Exports what the last DrawReport stored. With no student selected it returns without a warning,
// and a cancelled dialog adds no folder to the history.
void CStudentReport::OnExportReport()
{
    if (m_nSelectedRow < 0)
        return;
    if (!m_bReportShown || !StudentReport::HasLearningData(Sources())) {
        Warn(StudentWindowText(u"NoReport", u"There is no report in the panel."));
        return;
    }
    ReportSelector::TrimFolderHistory(m_folderHistory);
    CExportReport dialog(3, m_folderHistory, m_app.m_szDocumentsFolder);
    if (dialog.DoModal(this) != IDOK)
        return;
    ReportSelector::RememberFolder(m_folderHistory, dialog.GetDestinationFolder());
    const QImage picture = StudentReport::ExportPicture(m_chart);
    dialog.Export(&picture, m_exportLines);
}

BOOL CStudentReport::OnCopyData(CWnd* from, const COPYDATASTRUCT* data)
{
    if (data->dwData == kReload)
        ReloadStudents();
    return CLxBaseDialog::OnCopyData(from, data);
}
