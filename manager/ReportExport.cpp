/*
 * Turns a report's lines and chart image into a file the user has named. While the dialog is open
 * its handlers gather folder and type into members, and OnOK adds the name and format, so that
 * Export can work after the controls are gone. Export composes the path, asks before replacing a
 * file and hands over to WritePicture, WriteWorkbook or WriteText. Those show no messages
 * themselves: they return a Written value, which Export puts into words. WriteWorkbook in turn
 * uses WritePicture for the temporary JPEG it places in an .xlsx file.
 */
#include "manager/ReportExport.h"

#include "manager/CStdioFileEx.h"
#include "manager/DialogPlacement.h"
#include "platform/paint/ImageData.h"
#include "platform/spreadsheet/SpreadsheetWriter.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/MessageBox.h"
#include "support/strings/LocalText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <cerrno>

namespace ReportExport {

namespace {

QString ExportReportText(const char16_t* key, const char16_t* english)
{
    return LocalText(u"CExportReport", key, english);
}

// The first count fields of a line whose fields each end with ";".
std::vector<QString> Fields(const QString& line, int count)
{
    // The ";" at the end of a line leaves an empty last part: "1;50%;5/10;" splits into four, of
    // which a count of 3 takes the first three. Short lines are padded with empty strings, so a
    // row has exactly count cells.
    const QStringList parts = line.split(';');
    std::vector<QString> fields;
    for (int i = 0; i < count; ++i)
        fields.push_back(i < parts.size() ? parts[i] : QString());
    return fields;
}

// Writing needs the folder, and an existing file, to be writable.
bool MayWrite(const QString& path)
{
    // For an existing file its own write permission decides; for a new one, that of the folder it
    // would go into.
    const QFileInfo file(path);
    if (file.exists())
        return file.isWritable();
    return QFileInfo(file.absolutePath()).isWritable();
}

} // namespace

// The order matters beyond display: OnExportTypeChange uses the selected row as an index into this
// list. An unknown mode gets an empty list, which leaves the user no type to choose.
std::vector<Type> TypesOffered(int mode)
{
    switch (mode) {
    case 0:
    case 3:
        return {kImage, kExcel, kText};
    case 1:
        return {kExcel, kText};
    case 2:
        return {kImage};
    default:
        return {};
    }
}

QString TypeName(Type type)
{
    switch (type) {
    case kImage:
        return ExportReportText(u"Image", u"Image");
    case kExcel:
        return ExportReportText(u"Excel", u"Excel");
    default:
        return ExportReportText(u"Text", u"Text");
    }
}

// These texts are shown in the format box, become the file extension and are compared by the
// writers to pick an encoder, so a changed spelling has to be changed in all three uses.
QStringList Formats(Type type)
{
    switch (type) {
    case kImage:
        return {QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("png"),
            QStringLiteral("tiff")};
    case kExcel:
        // The workbook library is always there: the newer format comes first.
        return {QStringLiteral("xlsx"), QStringLiteral("xls")};
    default:
        return {QStringLiteral("txt")};
    }
}

// An index into Formats: 2 is "jpg" among the picture formats, 0 is "xlsx" or "txt". Reordering
// those lists means adjusting this.
int DefaultFormat(Type type)
{
    return type == kImage ? 2 : 0;
}

// Tests for presence alone. Whether the name is acceptable is decided in OnOK, and whether the
// folder exists in Export.
bool OkEnabled(const QString& folder, const QString& fileName, bool typeChosen)
{
    return !folder.isEmpty() && !fileName.isEmpty() && typeChosen;
}

// Export appends the file name directly, hence the ending: "C:/Reports" becomes "C:/Reports/". The
// folder is not created here.
QString ExportFolder(const QString& folder, const QString& documentsFolder)
{
    if (folder.isEmpty())
        return documentsFolder + QStringLiteral("/Management/");
    return folder.endsWith('/') ? folder : folder + '/';
}

// Two dots are refused anywhere, so "a..b" fails as well, while "week.1" passes. An empty name
// also passes; Export returns early on that one.
bool FileNameAllowed(const QString& name)
{
    return !name.contains('/') && !name.contains('\\') && !name.contains(QStringLiteral(".."));
}

Written WritePicture(const QImage& picture, const QString& path, const QString& format)
{
    // Asked before the open, because opening with Truncate would already empty an existing file.
    if (!MayWrite(path))
        return Written::Permission;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.error() == QFileDevice::PermissionsError ? Written::Permission : Written::Failed;
    bool written = false;
    if (format == QLatin1String("gif")) {
        written = paint::WriteGif(picture, file);
    } else {
        // The three names double as Qt's names for its encoders. Anything else, "jpg" included, is
        // written as JPEG with quality 90.
        const bool known = format == QLatin1String("png") || format == QLatin1String("tiff")
            || format == QLatin1String("bmp");
        QImageWriter writer(&file, known ? format.toLatin1() : QByteArray("jpeg"));
        if (!known)
            writer.setQuality(90);
        written = writer.write(picture);
    }
    // Closed before the removal below, since Windows normally refuses to delete a file that is
    // still open.
    file.close();
    // The open has truncated whatever was there, so a failed encoding leaves at best a partial
    // picture, which is removed.
    if (!written)
        QFile::remove(path);
    return written ? Written::Ok : Written::Failed;
}

Written WriteText(const std::vector<QString>& lines, const QString& path)
{
    if (!MayWrite(path))
        return Written::Permission;
    CStdioFileEx file;
    file.m_bWriteBOM = false;
    // Cleared so that an error left by an earlier call is not taken for the reason this open
    // failed.
    errno = 0;
    if (!file.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite | CStdioFileEx::modeWriteUnicode))
        return errno == EACCES ? Written::Permission : Written::Failed;
    // The replacement works on a copy of each line, leaving the caller's list as it was: "1;50%;"
    // is written as "1; 50%; " and CR LF.
    try {
        for (const QString& line : lines)
            file.WriteString(QString(line).replace(';', QStringLiteral("; ")) + QStringLiteral("\r\n"));
    } catch (const CFileException&) {
        file.Close();
        return Written::Failed;
    }
    file.Close();
    return Written::Ok;
}

// The folder must end with a separator, as the parts are simply joined: "C:/Out/" and "Math" give
// "C:/Out/_Math.jpg", then "C:/Out/_Math-1.jpg" if that is taken. A free name is essential because
// WriteWorkbook overwrites and later deletes this file, which must not happen to a picture of the
// user's.
QString TemporaryPicturePath(const QString& folder, const QString& fileName)
{
    QString path = folder + '_' + fileName + QStringLiteral(".jpg");
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = folder + '_' + fileName + '-' + QString::number(number) + QStringLiteral(".jpg");
    return path;
}

Written WriteWorkbook(int mode, const std::vector<QString>& lines, const QImage* picture, const QString& path,
    const QString& format)
{
    // Mode 2 is offered pictures only, and the .xlsx branch reads lines[0], so an empty report has
    // to stop here.
    if (mode == 2 || lines.empty())
        return Written::Failed;
    if (!MayWrite(path))
        return Written::Permission;
    QString error;
    TextSheet sheet;
    // This branch writes fixed English column names and data rows, and leaves the picture out.
    if (format == QLatin1String("xls")) {
        const bool group = mode == 1;
        sheet.name = group ? QStringLiteral("Group_Report") : QStringLiteral("Report");
        if (group)
            sheet.rows.push_back({QStringLiteral("Question No"), QStringLiteral("Question Type"),
                QStringLiteral("Correct Answer"), QStringLiteral("Group Response"), QStringLiteral("Point"),
                QStringLiteral("Class Average"), QStringLiteral("Score"),
                QStringLiteral("Class Average Score"), QStringLiteral("Date")});
        else if (mode == 0)
            sheet.rows.push_back(
                {QStringLiteral("Question No"), QStringLiteral("Percentage"), QStringLiteral("Fraction")});
        else
            sheet.rows.push_back(
                {QStringLiteral("Class"), QStringLiteral("Student Score"), QStringLiteral("Class Average")});
        // The report's own leading lines, four for a group report and two otherwise, are skipped
        // because the column names above stand in for them. Outside group reports underscores are
        // dropped: "_12;50%;6/12;" gives "12", "50%" and "6/12". A report with no further lines
        // yields the column names alone.
        for (size_t i = group ? 4 : 2; i < lines.size(); ++i)
            sheet.rows.push_back(group ? Fields(lines[i], 9) : Fields(QString(lines[i]).remove('_'), 3));
        return WriteXlsWorkbook(path, {sheet}, error) ? Written::Ok : Written::Failed;
    }
    sheet.name = QStringLiteral("Sheet1");
    std::vector<SheetPicture> pictures;
    QString temporary;
    // In a group report the first three lines each fill one cell uncut, semicolons included. From
    // index 3 on they are cut into nine cells; index 3 itself is a line the .xls branch skips.
    if (mode == 1) {
        for (size_t i = 0; i < lines.size(); ++i)
            sheet.rows.push_back(i < 3 ? std::vector<QString>{lines[i]} : Fields(lines[i], 9));
    } else {
        sheet.rows.push_back({lines[0]});
        for (size_t i = 1; i < lines.size(); ++i)
            sheet.rows.push_back(Fields(lines[i], 3));
        if (picture) {
            // The temporary picture goes beside the workbook. completeBaseName drops just the last
            // extension, so "week.1.xlsx" gives "week.1".
            const QFileInfo target(path);
            temporary = TemporaryPicturePath(target.absolutePath() + '/', target.completeBaseName());
            // Any result but Ok, Permission included, becomes Failed here, before the workbook is
            // begun.
            if (WritePicture(*picture, temporary, QStringLiteral("jpg")) != Written::Ok)
                return Written::Failed;
            // One empty row under the table, one column in from the left.
            pictures.push_back({0, int(lines.size()) + 1, 1, temporary, 0, 0});
        }
    }
    // The picture is handed over by its path, so the temporary file has to exist until this call
    // returns. It is then removed whether or not the workbook was written.
    const bool written = WriteXlsxWorkbook(path, {sheet}, pictures, error);
    if (!temporary.isEmpty())
        QFile::remove(temporary);
    return written ? Written::Ok : Written::Failed;
}

} // namespace ReportExport

namespace {

using namespace ReportExport;

// The folder, type and format boxes are missing from this list: OnInitDialog creates them in the
// gaps left here, the folder box for instance at height 32 to 55, to the left of the browse
// button. The labels are empty because their texts are set there too.
DialogTemplate exportTemplate()
{
    DialogTemplate t;
    t.title = QStringLiteral("Export Configuration");
    t.rect = RECT{0, 0, 314, 254};
    t.style = WS_POPUP | WS_CAPTION;
    t.controls = {
        {IDOK, ControlKind::Button, RECT{120, 224, 195, 247}, ExportReportText(u"OK", u"OK"), {}, {}},
        {CExportReport::IDC_FOLDER_LABEL, ControlKind::Static, RECT{8, 8, 305, 26}, {}, {}, {}},
        {CExportReport::IDC_BROWSE, ControlKind::Button, RECT{272, 32, 305, 55}, QStringLiteral("....."), {},
            {}},
        {CExportReport::IDC_NAME_LABEL, ControlKind::Static, RECT{8, 60, 305, 80}, {}, {}, {}},
        {CExportReport::IDC_FILE_NAME, ControlKind::Edit, RECT{8, 84, 305, 107}, {}, {}, {}},
        {CExportReport::IDC_TYPE_LABEL, ControlKind::Static, RECT{8, 114, 305, 134}, {}, {}, {}},
        {CExportReport::IDC_FORMAT_LABEL, ControlKind::Static, RECT{8, 168, 305, 188}, {}, {}, {}},
    };
    return t;
}

// There is no owner window to name, as Export runs after the dialog has closed.
void Say(const QString& text, const QString& caption, UINT icon)
{
    MessageBox(nullptr, text, caption, MB_OK | icon);
}

} // namespace

CExportReport::CExportReport(int mode, const QStringList& history, const QString& documentsFolder)
    : CDialog(exportTemplate())
    , m_nMode(mode)
    , m_history(history)
    , m_strDocuments(documentsFolder)
{
    // Handlers are tied to control ids, so those of the combo boxes can be registered now although
    // the boxes are created later, in OnInitDialog.
    AddCommandHandler(IDC_BROWSE, [this] { OnBrowseFolder(); });
    AddCommandHandler(IDC_FOLDER, CBN_SELCHANGE, [this] { OnFolderSelChange(); });
    AddCommandHandler(IDC_FOLDER, CBN_EDITCHANGE, [this] { OnFolderEditChange(); });
    AddCommandHandler(IDC_TYPE, CBN_SELCHANGE, [this] { OnExportTypeChange(); });
    AddCommandHandler(IDC_FILE_NAME, EN_CHANGE, [this] { UpdateOk(); });
}

CExportReport::~CExportReport() = default;

// Binds the members whose controls come from the template; the three combo boxes get their windows
// from Create instead.
void CExportReport::DoDataExchange()
{
    DDX_Control(IDC_FOLDER_LABEL, m_labels[0]);
    DDX_Control(IDC_NAME_LABEL, m_labels[1]);
    DDX_Control(IDC_TYPE_LABEL, m_labels[2]);
    DDX_Control(IDC_FORMAT_LABEL, m_labels[3]);
    DDX_Control(IDC_FILE_NAME, m_fileName);
}

BOOL CExportReport::OnInitDialog()
{
    CDialog::OnInitDialog();
    CentreOverOwner(*this);
    m_folder.Create(CBS_DROPDOWN | WS_VISIBLE, RECT{8, 32, 266, 55}, this, IDC_FOLDER);
    m_type.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{8, 138, 305, 161}, this, IDC_TYPE);
    m_format.Create(CBS_DROPDOWNLIST | WS_VISIBLE, RECT{8, 192, 305, 215}, this, IDC_FORMAT);
    // RememberFolder appends, so the newest folder is last in the history; walking backwards adds
    // it to the box first.
    for (auto entry = m_history.crbegin(); entry != m_history.crend(); ++entry)
        m_folder.AddString(*entry);
    GetDlgItem(IDOK)->EnableWindow(false);
    // Kept as a member because row n of the type box stands for m_types[n].
    m_types = TypesOffered(m_nMode);
    for (Type type : m_types)
        m_type.AddString(TypeName(type));
    // Nothing is preselected: the user has to pick a type, and until then m_bTypeChosen is false
    // and OK stays disabled.
    m_type.SetCurSel(-1);
    m_labels[0].SetWindowText(ExportReportText(u"DestinationFolder", u"Destination Folder"));
    m_labels[1].SetWindowText(ExportReportText(u"FileName", u"File Name"));
    m_labels[2].SetWindowText(ExportReportText(u"ExportType", u"Export Type"));
    m_labels[3].SetWindowText(ExportReportText(u"FileFormat", u"File Format"));
    GetDlgItem(IDOK)->SetWindowText(ExportReportText(u"OK", u"OK"));
    return TRUE;
}

void CExportReport::UpdateOk()
{
    GetDlgItem(IDOK)->EnableWindow(
        OkEnabled(m_strDestinationFolder, m_fileName.GetWindowText(), m_bTypeChosen));
}

void CExportReport::OnBrowseFolder()
{
    FileChooserRequest request;
    request.kind = FileChooserKind::Folder;
    request.owner = this;
    request.title = ExportReportText(u"ChoosePath", u"Please choose the path: ");
    // Cancelling the chooser keeps the former folder. The member is set beside the box, so it does
    // not depend on a change notice for text set by code.
    if (const auto chosen = ChooseFile(request)) {
        m_strDestinationFolder = chosen->path;
        m_folder.SetWindowText(chosen->path);
    }
    UpdateOk();
}

void CExportReport::OnFolderSelChange()
{
    // At CBN_SELCHANGE the edit part can still show the former text, so the folder is read from
    // the list entry.
    const int at = m_folder.GetCurSel();
    if (at >= 0)
        m_strDestinationFolder = m_folder.GetLBText(at);
}

void CExportReport::OnFolderEditChange()
{
    m_strDestinationFolder = m_folder.GetWindowText();
    UpdateOk();
}

void CExportReport::OnExportTypeChange()
{
    // Emptied first, or the formats of the previous type would remain in the list.
    m_format.ResetContent();
    const int at = m_type.GetCurSel();
    // With no valid row the type falls back to text. In mode 1, row 0 is Excel, which lists "xlsx"
    // and "xls" and selects "xlsx"; in mode 0, row 0 is Image, with "jpg" selected out of five.
    const Type type = at >= 0 && size_t(at) < m_types.size() ? m_types[size_t(at)] : kText;
    for (const QString& format : Formats(type))
        m_format.AddString(format);
    m_format.SetCurSel(DefaultFormat(type));
    m_nExportType = type;
    m_bTypeChosen = true;
    UpdateOk();
}

void CExportReport::OnOK()
{
    // Name and format are copied while the controls still exist, for Export to use later.
    m_strFileName = m_fileName.GetWindowText();
    m_strFileFormat = m_format.GetCurSel() >= 0 ? m_format.GetLBText(m_format.GetCurSel()) : QString();
    if (!FileNameAllowed(m_strFileName)) {
        MessageBox(this, ExportReportText(u"WrongFileName", u"The file name may not name a folder."),
            ExportReportText(u"QuorMS", u"Quor+ Management System"), MB_OK | MB_ICONWARNING);
        // Returning without the base call keeps the dialog open, so another name can be typed.
        return;
    }
    CDialog::OnOK();
}

void CExportReport::Export(const QImage* picture, const std::vector<QString>& lines)
{
    // Both are empty until OnOK has run, and Export then does nothing.
    if (m_strFileName.isEmpty() || m_strFileFormat.isEmpty())
        return;
    const QString caption = ExportReportText(u"QuorMS", u"Quor+ Management System");
    const QString folder = ExportFolder(m_strDestinationFolder, m_strDocuments);
    const QString path = folder + m_strFileName + '.' + m_strFileFormat;
    // The folder has to exist already, the default "Management" folder included.
    if (!QFileInfo(folder).isDir()) {
        Say(ExportReportText(u"WrongPath", u"Destination folder path is invalid"), caption, MB_ICONWARNING);
        return;
    }
    if (QFileInfo::exists(path)) {
        const QString question = ExportReportText(u"TheFile", u"The file") + ' ' + m_strFileName + '.'
            + m_strFileFormat + ' '
            + ExportReportText(
                u"AlreadyExists", u"already exists. Do you want to replace this existing file?");
        if (MessageBox(nullptr, question, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    // The starting value also covers a type that matches no branch. A picture export without a
    // picture fails, whereas WriteWorkbook accepts a null picture and leaves the chart out.
    Written result = Written::Failed;
    if (m_nExportType == kImage)
        result = picture ? WritePicture(*picture, path, m_strFileFormat) : Written::Failed;
    else if (m_nExportType == kExcel)
        result = WriteWorkbook(m_nMode, lines, picture, path, m_strFileFormat);
    else if (m_nExportType == kText)
        result = WriteText(lines, path);
    if (result == Written::Permission)
        Say(QStringLiteral("You do not have permission to save in this directory. See the administrator to "
                           "obtain permission."),
            QStringLiteral("Error"), MB_ICONERROR);
    else if (result == Written::Failed)
        Say(QStringLiteral("Unknown exception"), QStringLiteral("Error"), MB_ICONERROR);
}
