/*
 * Holds one SQLite connection and turns its result codes into bools and user messages. Open and
 * Create each close the earlier connection, check the path and then meet in OpenWithFlags, which
 * sets m_db. Prepare and Execute use whatever handle m_db holds at the time of the call, and null
 * means closed.
 */
#include "classdb/DbSQLite.h"

#include "classdb/DBException.h"
#include "classdb/DbMessage.h"

#include <filesystem>
#include <sqlite3.h>
#include <system_error>

namespace {
bool somethingExistsAt(const QString& path)
{
    // Links are not followed, so a dangling link counts as existing. So does a path that cannot be
    // examined, since only not_found means absent.
    std::error_code error;
    return std::filesystem::symlink_status(std::filesystem::path(path.toStdU16String()), error).type()
        != std::filesystem::file_type::not_found;
}
} // namespace

CDbSQLite::~CDbSQLite()
{
    Close();
}

bool CDbSQLite::Open(const QString& path, const QString& connectionName)
{
    Close();
    m_path = path;
    m_connectionName = connectionName;
    if (!somethingExistsAt(path))
        throw DataAccess::DBException();
    return OpenWithFlags(path, SQLITE_OPEN_READWRITE);
}

bool CDbSQLite::Create(const QString& path)
{
    Close();
    m_path = path;
    // By now the old connection is closed and the path recorded, so a refusal leaves nothing open.
    if (somethingExistsAt(path))
        return false;
    return OpenWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

bool CDbSQLite::OpenWithFlags(const QString& path, int flags)
{
    // The UTF-16 open always creates a missing file, so the flagged UTF-8 form is used.
    const int code = sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr);
    if (code == SQLITE_OK)
        return true;
    // SQLite usually hands back a handle even when opening fails, and it must be released; closing
    // null does nothing.
    sqlite3_close(m_db);
    m_db = nullptr;
    DataAccess::ShowMessage(QStringLiteral("Could not open ") + path);
    return false;
}

int64_t CDbSQLite::LastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// A SELECT leaves this count as it was, so read it straight after the write concerned.
int CDbSQLite::Changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

void CDbSQLite::Close()
{
    if (!m_db)
        return;
    // SQLite refuses to close while prepared statements are unfinalized, so they must be gone
    // before this call.
    sqlite3_close(m_db);
    m_db = nullptr;
}

std::unique_ptr<CSqlStatement> CDbSQLite::Prepare(const char16_t* sql)
{
    return std::make_unique<CSqlStatement>(m_db, sql);
}

bool CDbSQLite::Execute(const char16_t* sql, std::initializer_list<SqlValue> values)
{
    std::unique_ptr<CSqlStatement> statement = Prepare(sql);
    statement->BindAll(values);
    // A statement that returns a row fails quietly; every other failure is shown.
    const int code = statement->StepCode();
    if (code == SQLITE_DONE)
        return true;
    if (code != SQLITE_ROW)
        DataAccess::ShowMessage(QStringLiteral("Invalid Database!"));
    return false;
}
