/*
 * Opens one SQLite file through two factories, one for the report tables and one for the class
 * tables, and caches the class list read from it. OpenCurrent and Reload decide which path to use,
 * Open swaps the database, and LoadClasses fills the cache afterwards. Selecting a class prepares
 * the reader that the pen lookup needs. Cached readers are dropped before the factories close, and
 * each path that opens is written to a small file in the folder. Failures come back as results and
 * are reported on standard error.
 */
#include "whiteboard/response/database/CManagementDB.h"

#include "classdb/ClassInfoRecord.h"
#include "classdb/DAOClassFolderInfoBase.h"
#include "classdb/DAOClassInfoBase.h"
#include "classdb/DAOStudentInfoBase.h"
#include "classdb/DBException.h"
#include "classdb/FactoryClassResource.h"
#include "classdb/FactoryLearnReportResource.h"
#include "classdb/StudentRecord.h"
#include "platform/base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

constexpr char kChosenPathFile[] = "CurManagementDBPath.ini";
constexpr char kOpenedPathFile[] = "CurDBPath.ini";
// What every SQLite database file begins with; an empty file is a new database too.
constexpr char kDatabaseHeader[] = "SQLite format 3";

QString connectionName()
{
    return QString::fromLatin1(CManagementDB::kConnectionName);
}

QString pathText(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

void sayNotOpened(const QString& path, const char* why)
{
    std::fprintf(stderr, "boardapp: the class database \"%s\" %s; CurDBPath.ini keeps the path it had\n",
        path.toUtf8().constData(), why);
}

} // namespace

std::optional<QString> ReadChosenDatabasePath(const std::filesystem::path& folder)
{
    QFile file(pathText(folder / kChosenPathFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Room for the longest path and its line end, and one byte more to see that a line is longer.
    QByteArray line = file.readLine(kChosenPathBytes + 3);
    // A line cut off at the size limit has neither a line end nor the end of the file behind it. A
    // last line without a line end still counts as whole.
    const bool whole = line.endsWith('\n') || file.atEnd();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // Checked after the line end is stripped, so a path of exactly 512 bytes passes with either
    // kind of line end.
    if (!whole || line.size() > kChosenPathBytes)
        return QString();
    return QString::fromUtf8(line);
}

CManagementDB::CManagementDB(std::filesystem::path folder)
    : m_folder(std::move(folder))
    , m_pReportFactory(DataAccess::NewFactoryDLLLearnReportSQLite())
    , m_pClassFactory(DataAccess::NewFactoryDLLClassSQLite())
{
}

CManagementDB::~CManagementDB()
{
    Release();
}

std::filesystem::path CManagementDB::DefaultDatabasePath() const
{
    return m_folder / "Management" / "QuorDevicemanager.db";
}

CManagementDB::OpenResult CManagementDB::OpenCurrent()
{
    Release();
    m_pReportFactory = DataAccess::NewFactoryDLLLearnReportSQLite();
    m_pClassFactory = DataAccess::NewFactoryDLLClassSQLite();
    const std::filesystem::path defaultFile = DefaultDatabasePath();
    std::error_code error;
    if (!std::filesystem::exists(defaultFile, error))
        CreateDefaultDatabase(defaultFile);
    // An unreadable path file, an empty line and a path that names no file all fall through to the
    // default without a message.
    if (const std::optional<QString> chosen = ReadChosenDatabasePath(m_folder);
        chosen && !chosen->isEmpty() && QFileInfo(*chosen).isFile()) {
        // A choice that does not open leaves the default to be opened.
        if (Open(*chosen) == OpenResult::Opened) {
            LoadClasses();
            return OpenResult::Opened;
        }
    }
    const OpenResult result = Open(pathText(defaultFile));
    // Called even when the default did not open; the class list is then left empty.
    LoadClasses();
    return result;
}

// Makes the two report tables first, then the three class tables, and stops at the first that
// fails. It works below Open, so neither the current path nor CurDBPath.ini changes, and both
// factories are closed again for the caller to open.
bool CManagementDB::CreateDefaultDatabase(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const QString path = pathText(file);
    bool created = m_pReportFactory->CreateDatabase(path);
    if (created) {
        created = m_pReportFactory->CreateAnswerDAO()->CreateTable()
            && m_pReportFactory->CreateQuizDAO()->CreateTable();
        // Closed here because OpenFactories opens this factory again, together with the class
        // factory.
        m_pReportFactory->Close();
    }
    if (created) {
        created = OpenFactories(path) && m_pClassFactory->CreateClassFolderDAO()->CreateTable()
            && m_pClassFactory->CreateClassInfoDAO()->CreateTable()
            && m_pClassFactory->CreateStudentDAO()->CreateTable();
        CloseFactories();
    }
    if (created)
        return true;
    // A file with only some tables would pass for the default at the next start.
    std::filesystem::remove(file, error);
    std::fprintf(stderr, "boardapp: the class database %s could not be created\n", file.c_str());
    return false;
}

// Looks only at the start of the file, so Opened means that it may be a database. Open can still
// answer Unreadable for a file that passes.
CManagementDB::OpenResult CManagementDB::CheckDatabaseFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return OpenResult::Missing;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return OpenResult::Unreadable;
    // sizeof counts the closing zero byte too, so 16 bytes are read and compared, and a file
    // shorter than that but not empty is refused.
    const QByteArray head = file.read(qint64(sizeof kDatabaseHeader));
    if (head.isEmpty() && file.atEnd())
        return OpenResult::Opened;
    if (head.size() != qsizetype(sizeof kDatabaseHeader)
        || std::memcmp(head.constData(), kDatabaseHeader, sizeof kDatabaseHeader) != 0)
        return OpenResult::Unreadable;
    return OpenResult::Opened;
}

// The new file is checked before the open database is touched, so a wrong path costs nothing.
// After a success the class list is empty; OpenCurrent and Reload follow with LoadClasses.
CManagementDB::OpenResult CManagementDB::Open(const QString& path)
{
    if (const OpenResult check = CheckDatabaseFile(path); check != OpenResult::Opened) {
        sayNotOpened(path, check == OpenResult::Missing ? "is missing" : "is no database");
        return check;
    }
    // Taken before the factories close, since IsOpen is false from then on.
    const QString previous = IsOpen() ? m_strCurrentPath : QString();
    // The readers came from the class factory, so they go before it closes.
    ReleaseCachedState();
    CloseFactories();
    if (!OpenFactories(path)) {
        // The report factory may have opened before the class factory failed, so both are closed
        // before the previous file is tried.
        CloseFactories();
        if (!previous.isEmpty() && OpenFactories(previous))
            LoadClasses();
        sayNotOpened(path, "does not open");
        return OpenResult::Unreadable;
    }
    m_strCurrentPath = path;
    RecordOpenedPath(path);
    return OpenResult::Opened;
}

void CManagementDB::ChooseDatabase(const QString& path)
{
    m_strChosenPath = path;
    // Here the record runs ahead of the open database until Reload opens the choice or
    // ForgetChosenDatabase takes it back.
    RecordOpenedPath(path);
}

void CManagementDB::ForgetChosenDatabase()
{
    if (m_strChosenPath.isEmpty())
        return;
    m_strChosenPath.clear();
    // With no database open there is no path to go back to, and the record stays as it is.
    if (IsOpen())
        RecordOpenedPath(m_strCurrentPath);
}

CManagementDB::OpenResult CManagementDB::Reload()
{
    // A copy, because the choice is cleared two lines on. A choice serves for one Reload, whether
    // it opens or not.
    const QString path = m_strChosenPath.isEmpty() ? m_strCurrentPath : m_strChosenPath;
    const bool chosen = !m_strChosenPath.isEmpty();
    m_strChosenPath.clear();
    // Nothing was chosen and nothing has been opened yet, so this runs the whole start-up search.
    if (path.isEmpty())
        return OpenCurrent();
    const OpenResult result = Open(path);
    // The choice was recorded before it opened.
    if (chosen && result != OpenResult::Opened && IsOpen())
        RecordOpenedPath(m_strCurrentPath);
    LoadClasses();
    return result;
}

// Both factories open the same file under the same connection name. The second is not tried when
// the first fails, and false can leave the first one open.
bool CManagementDB::OpenFactories(const QString& path)
{
    try {
        return m_pReportFactory->Open(path, connectionName())
            && m_pClassFactory->Open(path, connectionName());
    } catch (const DataAccess::DBException&) {
        // The file went between the check and the open.
        return false;
    }
}

void CManagementDB::CloseFactories()
{
    if (m_pReportFactory && m_pReportFactory->IsOpen())
        m_pReportFactory->Close();
    if (m_pClassFactory && m_pClassFactory->IsOpen())
        m_pClassFactory->Close();
}

void CManagementDB::ReleaseCachedState()
{
    m_classNames.clear();
    m_classList.clear();
    m_pClassReader.reset();
    m_pStudentReader.reset();
    m_nCurrentClass = -1;
}

// The current path is kept, so a Reload after this opens the same database again.
void CManagementDB::Release()
{
    ReleaseCachedState();
    CloseFactories();
}

void CManagementDB::RecordOpenedPath(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    const QByteArray bytes = path.toUtf8();
    // The path is written as UTF-8 with no line end. A folder that could not be created shows up
    // here as a failed write.
    if (!writeFileAtomically(
            m_folder / kOpenedPathFile, std::string_view(bytes.constData(), size_t(bytes.size()))))
        std::fprintf(stderr, "boardapp: could not write %s\n", (m_folder / kOpenedPathFile).c_str());
}

bool CManagementDB::IsOpen() const
{
    return m_pReportFactory && m_pReportFactory->IsOpen() && m_pClassFactory && m_pClassFactory->IsOpen();
}

void CManagementDB::LoadClasses()
{
    m_pClassReader.reset();
    m_classList.clear();
    if (!IsOpen())
        return;
    m_pClassReader = m_pClassFactory->CreateClassFolderDAO();
    // The records are copied, so the cached list does not depend on the reader's own result.
    if (const DataAccess::ClassFolderList* classes = m_pClassReader->SelectAll())
        m_classList.assign(classes->begin(), classes->end());
}

const QStringList& CManagementDB::GetClassNames()
{
    // Rebuilt from the cached records at each call, so a list returned earlier by reference
    // changes with it.
    m_classNames.clear();
    for (const ClassFolderRecord& record : m_classList)
        m_classNames << record.GetClassName();
    return m_classNames;
}

void CManagementDB::SelectClass(int index)
{
    // Keeps the class's ID rather than its position. With classes of ID 4 and 9, index 1 selects
    // 9, while index 2 or -1 selects none.
    m_nCurrentClass
        = index >= 0 && size_t(index) < m_classList.size() ? m_classList[size_t(index)].GetClassID() : -1;
    m_pStudentReader.reset();
    if (IsOpen())
        m_pStudentReader = m_pClassFactory->CreateClassInfoDAO();
    // Run last, when the new class and its reader are both in place, so the callback can already
    // ask for pen names.
    if (OnClassSelected)
        OnClassSelected();
}

QString CManagementDB::GetCurrentClassName() const
{
    for (const ClassFolderRecord& record : m_classList) {
        if (record.GetClassID() == m_nCurrentClass)
            return record.GetClassName();
    }
    return {};
}

int CManagementDB::FindClassIndex(int classId) const
{
    for (const ClassFolderRecord& record : m_classList) {
        if (record.GetClassID() == classId)
            return 1;
    }
    return 0;
}

QString CManagementDB::GetStudentNameByPen(int pen, int* count)
{
    // Set first, so that each early return leaves the count at 0.
    if (count)
        *count = 0;
    if (!m_pStudentReader || !IsOpen())
        return {};
    ClassInfoRecord query;
    query.SetClassID(m_nCurrentClass);
    query.SetPenID(pen);
    const DataAccess::ClassInfoList* found = m_pStudentReader->SelectByClassAndPen(query);
    // Copied before the student queries below, so the loop does not lean on the list the reader
    // holds.
    const DataAccess::ClassInfoList rows = found ? *found : DataAccess::ClassInfoList{};
    if (rows.empty())
        return QStringLiteral("No Record");
    if (count)
        *count = int(rows.size());
    QString names;
    const std::unique_ptr<DataAccess::CDAOStudentInfoBase> students = m_pClassFactory->CreateStudentDAO();
    for (const ClassInfoRecord& row : rows) {
        StudentRecord student;
        student.SetStudentID(row.GetStudentID());
        if (const DataAccess::StudentList* named = students->SelectByID(student)) {
            for (const StudentRecord& one : *named)
                names += QStringLiteral("%1 %2;").arg(one.GetLastName(), one.GetFirstName());
        }
    }
    return names;
}

std::unique_ptr<DataAccess::CDAOAnswerInfoBase> CManagementDB::CreateAnswerReader()
{
    return IsOpen() ? m_pReportFactory->CreateAnswerDAO() : nullptr;
}

std::unique_ptr<DataAccess::CDAOQuizInfoBase> CManagementDB::CreateQuizReader()
{
    return IsOpen() ? m_pReportFactory->CreateQuizDAO() : nullptr;
}
