/*
 * Declares a child dialog that keeps one selection in step across two grids: the chosen student
 * determines the classes on offer, and the picked classes determine the chart and the export
 * lines. Buttons, grids and window messages drive the public handlers, while the accessors expose
 * the state these leave behind.
 */
#pragma once
// The student learning report "StudentReportDlg", a child of "Management System": a student
// picked from the list and some or all of the student's classes, each shown as the student's
// share of right answers (red) beside the class average (green); the whiteboard's 888 after a
// stored vote reloads it.

#include "manager/CGridListCtrl.h"
#include "manager/StudentReport.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/CStatic.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"
#include "whiteboard/shell/controls/CLxBaseDialog.h"

#include <QMetaObject>
#include <QStringList>
#include <vector>

class CClassmanagerApp;

class CStudentReport : public CLxBaseDialog {
public:
    static constexpr UINT IDD = 149;
    static constexpr UINT IDC_STUDENT_LIST = 1699;
    static constexpr UINT IDC_CHOOSE = 1710;
    static constexpr UINT IDC_DISPLAY = 1712;
    static constexpr UINT IDC_SCROLL = 1713;
    static constexpr UINT IDC_CHART_FRAME = 1714;
    static constexpr UINT IDC_CLASS_LABEL = 1719;
    static constexpr UINT IDC_EXPORT = 1725;
    static constexpr UINT IDC_CLASS_LIST = 1727;
    static constexpr ULONG_PTR kReload = 888;

    explicit CStudentReport(CClassmanagerApp& app);
    ~CStudentReport() override;

    bool Create(CWnd* parent);
    BOOL OnInitDialog() override;
    // Empty overrides keep Enter and Escape, which a dialog maps to these two, from closing the
    // child.
    void OnOK() override { }
    void OnCancel() override { }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool ReloadStudents();
    bool SelectStudent(int row);
    void OnStudentClick(int row);
    void OnChooseClasses();
    void OnClassListKillFocus();
    void OnDisplayReport();
    void OnExportReport();
    void OnScroll(UINT code, int position);
    void OnWheel(int delta);

    CGridListCtrl& StudentList() { return m_students; }
    CGridListCtrl& ClassDropList() { return m_classList; }
    CHoverPNGButton& ChooseButton() { return m_btnChoose; }
    bool ReportShown() const { return m_bReportShown; }
    int ScrollPosition() const { return m_nScroll; }
    const std::vector<int>& ClassesOfStudent() const { return m_classesOfStudent; }
    const std::vector<int>& SelectedClasses() const { return m_selectedClasses; }
    const std::vector<QString>& ExportLines() const { return m_exportLines; }
    const StudentReport::Chart& Chart() const { return m_chart; }

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;

private:
    LearningReport::Sources Sources() const;
    bool DrawReport();
    void SetChooseCaption(const QString& text);
    void Warn(const QString& text);

    // Held by reference, so the application object has to outlive this dialog.
    CClassmanagerApp& m_app;
    CGridListCtrl m_students;
    CGridListCtrl m_classList;
    CScrollBar m_scroll;
    CStatic m_classLabel;
    CHoverPNGButton m_btnChoose;
    CHoverPNGButton m_btnDisplay;
    CHoverPNGButton m_btnExport;
    QStringList m_folderHistory;
    // Row n of m_students is element n here; the header sort reorders both.
    std::vector<StudentReport::Student> m_studentRows;
    // -1 means no student. A sort can change this number, whereas m_nStudentID stays with the
    // student.
    int m_nSelectedRow = -1;
    int m_nStudentID = -1;
    // Gates painting and export; while it is false, the chart below may be left over from an
    // earlier report.
    bool m_bReportShown = false;
    int m_nScroll = 0;
    // Class ids in the row order of m_classList, closed by kAllClasses; empty for a student
    // without classes.
    std::vector<int> m_classesOfStudent;
    // Emptied when the class list opens and filled when it closes, so it holds nothing while the
    // user is picking.
    std::vector<int> m_selectedClasses;
    std::vector<QString> m_exportLines;
    StudentReport::Chart m_chart;
    QMetaObject::Connection m_focusWatch;
};
