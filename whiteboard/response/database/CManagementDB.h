#pragma once
// The whiteboard's one holder of the class database it shares with the class manager: the
// file chosen (CurManagementDBPath.ini's first line, else the default file, created with its
// five tables when new), the record of the file opened for the class manager
// (CurDBPath.ini), the cached class list, the selected class and which students hold a pen.
//
// Both path files are UTF-8 on both sides. CurDBPath.ini names a database only once it
// opened; a path that does not open leaves the open database and the record as they were.
// Callers read the tables through the fixed, bound queries of the data-access objects the
// holder hands out; nothing here takes SQL text. UI thread only.

#include "classdb/ClassFolderRecord.h"
#include "classdb/DAOAnswerInfoBase.h"
#include "classdb/DAOQuizInfoBase.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace DataAccess {
class CFactoryClassResource;
class CFactoryLearnReportResource;
class CDAOClassFolderInfoBase;
class CDAOClassInfoBase;
} // namespace DataAccess

// The longest first line of CurManagementDBPath.ini taken as a path, in bytes.
inline constexpr qsizetype kChosenPathBytes = 512;

// CurManagementDBPath.ini's first line in folder (the boardapp folder in Documents): none when
// the file cannot be read; empty when the line is empty or longer than kChosenPathBytes (a cut
// path could name another file).
std::optional<QString> ReadChosenDatabasePath(const std::filesystem::path& folder);

class CManagementDB {
public:
    static constexpr const char* kConnectionName = "QuorDevicemanagerDB";

    enum class OpenResult {
        Opened,
        Missing, // no file at the path
        Unreadable, // a file, but no database that opens
    };

    // folder: the boardapp folder in the user's Documents, where the path files and the
    // Management folder lie.
    explicit CManagementDB(std::filesystem::path folder);
    ~CManagementDB();
    CManagementDB(const CManagementDB&) = delete;
    CManagementDB& operator=(const CManagementDB&) = delete;

    // Start-up: makes the default database when there is none, then opens the class manager's
    // choice, else the default, and loads its classes.
    OpenResult OpenCurrent();
    // Opens the database at path in place of the open one and records it in CurDBPath.ini.
    // Anything but Opened changes nothing and says why on standard error.
    OpenResult Open(const QString& path);
    // The database dialog's choice, recorded in CurDBPath.ini at once for the class manager;
    // the next Reload opens it. Forgetting it records the open database again.
    void ChooseDatabase(const QString& path);
    void ForgetChosenDatabase();
    // The database dialog's and the class manager's reload: the chosen database, else the
    // current one, opened again and its classes loaded. A choice that does not open leaves the
    // open database and its record.
    OpenResult Reload();
    // Closes the database and forgets what was read of it.
    void Release();

    void LoadClasses();
    const QStringList& GetClassNames();
    // index into the class list; -1 (or any index outside it) selects none. The pen names
    // follow (OnClassSelected).
    void SelectClass(int index);
    QString GetCurrentClassName() const;
    int FindClassIndex(int classId) const;
    // "<LastName> <FirstName>;" for each student holding the pen in the selected class;
    // "No Record" and count 0 when none does, "" without an open database.
    QString GetStudentNameByPen(int pen, int* count);

    // The answer and question tables, null without an open database; delete them before the
    // next Open, Reload or Release.
    std::unique_ptr<DataAccess::CDAOAnswerInfoBase> CreateAnswerReader();
    std::unique_ptr<DataAccess::CDAOQuizInfoBase> CreateQuizReader();

    bool IsOpen() const;
    // The database opened last (empty before the first).
    const QString& CurrentPath() const { return m_strCurrentPath; }
    int CurrentClass() const { return m_nCurrentClass; }
    const std::vector<ClassFolderRecord>& Classes() const { return m_classList; }
    std::filesystem::path DefaultDatabasePath() const;
    // The boardapp folder in Documents.
    const std::filesystem::path& Folder() const { return m_folder; }
    // Whether path names a file that opens as a database (an empty file is a new one).
    static OpenResult CheckDatabaseFile(const QString& path);

    // Run after each class selection: the vote tool's pen names.
    std::function<void()> OnClassSelected;

private:
    bool CreateDefaultDatabase(const std::filesystem::path& file);
    bool OpenFactories(const QString& path);
    void CloseFactories();
    void ReleaseCachedState();
    void RecordOpenedPath(const QString& path);

    std::filesystem::path m_folder;
    QStringList m_classNames;
    std::unique_ptr<DataAccess::CFactoryLearnReportResource> m_pReportFactory;
    std::unique_ptr<DataAccess::CFactoryClassResource> m_pClassFactory;
    std::unique_ptr<DataAccess::CDAOClassFolderInfoBase> m_pClassReader;
    std::unique_ptr<DataAccess::CDAOClassInfoBase> m_pStudentReader;
    std::vector<ClassFolderRecord> m_classList;
    int m_nCurrentClass = -1;
    QString m_strCurrentPath;
    QString m_strChosenPath;
};
