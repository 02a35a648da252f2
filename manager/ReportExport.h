#pragma once
// The learning reports' export: the dialog "Export Configuration" that takes the folder (with
// the history of earlier ones), the file name, the export type and the format, and the writers
// of the three types: a picture by format, a workbook (.xlsx with the chart picture, or .xls)
// and a UTF-16 text file of the report's lines.

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/PlainControls.h"

#include <QImage>
#include <QStringList>
#include <vector>

namespace ReportExport {

// The report modes: 0 class chart, 1 group report, 2 question report, 3 student report.
enum Type { kNone = 0, kImage = 1001, kExcel = 1002, kText = 1003 };

// The export types a mode offers, in the list's order.
std::vector<Type> TypesOffered(int mode);
QString TypeName(Type type);
// The formats of a type and the one selected first.
QStringList Formats(Type type);
int DefaultFormat(Type type);
bool OkEnabled(const QString& folder, const QString& fileName, bool typeChosen);
// The folder the file goes into, ending with a separator; an empty one is the documents'
// "Management" folder.
QString ExportFolder(const QString& folder, const QString& documentsFolder);
// A file name the user typed may name no other folder.
bool FileNameAllowed(const QString& name);

enum class Written { Ok, Permission, Failed };
Written WritePicture(const QImage& picture, const QString& path, const QString& format);
// Each ";" widened to "; ", UTF-16LE without byte-order mark, lines ended by CR LF.
Written WriteText(const std::vector<QString>& lines, const QString& path);
// .xlsx: the report's rows and, for the chart modes, the picture one row under them; .xls: the
// sheet "Report" or "Group_Report" of the data rows under their column names.
Written WriteWorkbook(int mode, const std::vector<QString>& lines, const QImage* picture, const QString& path,
    const QString& format);
// A file name for the workbook's temporary chart picture that names no existing file.
QString TemporaryPicturePath(const QString& folder, const QString& fileName);

} // namespace ReportExport

class CExportReport : public CDialog {
public:
    static constexpr UINT IDD = 150;
    static constexpr UINT IDC_FILE_NAME = 1720;
    static constexpr UINT IDC_FOLDER = 1728;
    static constexpr UINT IDC_BROWSE = 1729;
    static constexpr UINT IDC_TYPE = 1732;
    static constexpr UINT IDC_FORMAT = 1733;
    static constexpr UINT IDC_FOLDER_LABEL = 1734;
    static constexpr UINT IDC_NAME_LABEL = 1735;
    static constexpr UINT IDC_TYPE_LABEL = 1736;
    static constexpr UINT IDC_FORMAT_LABEL = 1737;

    CExportReport(int mode, const QStringList& history, const QString& documentsFolder);
    ~CExportReport() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    QString GetDestinationFolder() const { return m_strDestinationFolder; }
    // Writes the report after the dialog closed with OK.
    void Export(const QImage* picture, const std::vector<QString>& lines);

    void OnBrowseFolder();
    void OnFolderSelChange();
    void OnFolderEditChange();
    void OnExportTypeChange();
    void UpdateOk();
    int ExportType() const { return m_nExportType; }
    CComboBox& FolderBox() { return m_folder; }
    CComboBox& TypeBox() { return m_type; }
    CComboBox& FormatBox() { return m_format; }
    NotifyingEdit& FileNameEdit() { return m_fileName; }

protected:
    void DoDataExchange() override;

private:
    int m_nExportType = ReportExport::kNone;
    int m_nMode = 0;
    bool m_bTypeChosen = false;
    QString m_strDestinationFolder;
    QString m_strFileName;
    QString m_strFileFormat;
    QStringList m_history;
    QString m_strDocuments;
    std::vector<ReportExport::Type> m_types;
    CStatic m_labels[4];
    NotifyingEdit m_fileName;
    CComboBox m_folder;
    CComboBox m_type;
    CComboBox m_format;
};
