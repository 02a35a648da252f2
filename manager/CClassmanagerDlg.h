#pragma once
// The launcher strip "Management System": four view buttons (class editor, class report,
// student report, library manager), minimize and close; it owns the views, switches between
// them, answers the whiteboard's messages and closes the program in order.

#include "platform/ui/CDialog.h"
#include "whiteboard/shell/controls/CHoverPNGButton.h"

#include <QImage>
#include <array>
#include <memory>
#include <span>

class CClassmanagerApp;
class CClassManagement2;
class CClassReport;
class CStudentReport;
class CResourceManagementDlg;

// The folder path a whiteboard library message carries: UTF-16 up to its first zero, or up
// to the payload's end (an odd last byte is not part of a character).
QString CopyDataFolderPath(std::span<const BYTE> payload);

class CClassmanagerDlg : public CDialog {
public:
    static constexpr UINT IDD = 102;
    static constexpr UINT IDC_CLASS_MANAGEMENT = 1000;
    static constexpr UINT IDC_HIDDEN = 1001;
    static constexpr UINT IDC_CLASS_REPORT = 1002;
    static constexpr UINT IDC_MY_LIBRARY = 1003;
    static constexpr UINT IDC_CLOSE = 1004;
    static constexpr UINT IDC_STUDENT_REPORT = 1036;
    static constexpr UINT IDC_MINIMIZE = 1059;
    // The whiteboard asks for the database before a vote, and gets this answer.
    static constexpr ULONG_PTR kSaveAndRelease = 444;
    static constexpr ULONG_PTR kReleased = 111;
    // A UTF-16 path of up to MAX_PATH characters and its terminator.
    static constexpr size_t kCopyDataBytes = 261 * 2;

    explicit CClassmanagerDlg(CClassmanagerApp& app);
    ~CClassmanagerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override { }
    void OnCancel() override { }

    // Shows view 1 to 4 and hides the others.
    void ShowView(int view);
    int ShownView() const { return m_nView; }
    CHoverPNGButton& ViewButton(int view);
    CClassManagement2* ClassEditor() const { return m_pClassEditor.get(); }
    CClassReport* ClassReport() const { return m_pClassReport.get(); }
    CStudentReport* StudentReport() const { return m_pStudentReport.get(); }
    CResourceManagementDlg* LibraryManager() const { return m_pLibraryManager.get(); }

    // The close button: the editor may ask to save, and a Cancel there keeps the program.
    void OnCloseButton();
    // The end of a close asked for by the whiteboard: the views go, the path file stays.
    void CloseChildWindows();
    // The folder a library message named last, for the library manager.
    const QString& LastLibraryFolder() const { return m_strLibraryFolder; }

protected:
    void DoDataExchange() override;
    void OnPaint(QPainter& dc) override;
    BOOL OnEraseBkgnd(QPainter& dc) override;
    LRESULT OnNcHitTest(POINT screenPoint) override;
    BOOL OnCopyData(CWnd* from, const COPYDATASTRUCT* data) override;
    void OnClose() override;

private:
    void SendReleasedToVotePanel();
    void EndProgram();

    CClassmanagerApp& m_app;
    std::array<CHoverPNGButton, 7> m_buttons;
    QImage m_background;
    std::unique_ptr<CClassManagement2> m_pClassEditor;
    std::unique_ptr<CClassReport> m_pClassReport;
    std::unique_ptr<CStudentReport> m_pStudentReport;
    std::unique_ptr<CResourceManagementDlg> m_pLibraryManager;
    int m_nView = 0;
    bool m_bEnded = false;
    QString m_strLibraryFolder;
};
