/*
 * Runs one SQLite statement from compiling to finalizing. The handle is either valid or null, and
 * the methods allow for null: binding does nothing, a step gives SQLITE_MISUSE, and columns read
 * as empty or zero. Step and NextRow share StepRow and differ only in the message they show, while
 * Execute treats a row as a failure. Values are bound before the first step, and columns are read
 * after a step that gave a row.
 */
#include "classdb/SqlStatement.h"

#include "classdb/DbMessage.h"

#include <sqlite3.h>

CSqlStatement::CSqlStatement(sqlite3* db, const char16_t* sql)
{
    if (!db)
        return;
    if (sqlite3_prepare16_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

CSqlStatement::~CSqlStatement()
{
    sqlite3_finalize(m_statement);
}

void CSqlStatement::BindAll(std::initializer_list<SqlValue> values)
{
    // Placeholders count from 1, whereas the column numbers of the Value methods count from 0.
    int index = 1;
    for (const SqlValue& value : values)
        Bind(index++, value);
}

void CSqlStatement::Bind(int index, const SqlValue& value)
{
    if (!m_statement)
        return;
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(m_statement, index, *number);
    } else if (const double* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(m_statement, index, *real);
    } else {
        const QString& text = std::get<QString>(value);
        // The length is in bytes, so three UTF-16 units are passed as 6. SQLITE_TRANSIENT makes
        // SQLite copy the text, so the QString may go away before the step.
        sqlite3_bind_text16(
            m_statement, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
}

int CSqlStatement::StepCode()
{
    if (!m_statement)
        return SQLITE_MISUSE;
    return sqlite3_step(m_statement);
}

bool CSqlStatement::StepRow(const std::function<void(int code)>& failed)
{
    const int code = StepCode();
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE) {
        // The reset allows another run with the same bindings, which sqlite3_reset keeps.
        sqlite3_reset(m_statement);
        return false;
    }
    // Nothing clears this flag, so Failed() still tells a broken read from a finished one after
    // the loop has ended.
    m_failed = true;
    failed(code);
    return false;
}

bool CSqlStatement::Step()
{
    return StepRow([](int) { DataAccess::ShowMessage(QStringLiteral("Invalid Database!")); });
}

namespace {

// An empty result means a code without a name: Execute then stays silent, while NextRow shows an
// empty message.
QString resultName(int code)
{
    switch (code) {
    case SQLITE_BUSY:
        return QStringLiteral("SQLITE_BUSY");
    case SQLITE_ERROR:
        return QStringLiteral("SQLITE_ERROR");
    case SQLITE_MISUSE:
        return QStringLiteral("SQLITE_MISUSE");
    default:
        return {};
    }
}

} // namespace

bool CSqlStatement::Execute()
{
    // SQLITE_ROW also lands in the failure path, so a statement that returns rows does not belong
    // here.
    const int code = StepCode();
    if (code == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        return true;
    }
    m_failed = true;
    if (const QString name = resultName(code); !name.isEmpty())
        DataAccess::ShowMessage(name, QStringLiteral("CSqlStatement::Execute"));
    return false;
}

bool CSqlStatement::NextRow()
{
    return StepRow([](int code) {
        const QString name = resultName(code);
        DataAccess::ShowMessage(
            name.isEmpty() ? QString() : QStringLiteral("CSqlStatement::NextRow ") + name);
    });
}

QString CSqlStatement::ValueString(int column) const
{
    if (!m_statement)
        return {};
    // NULL columns give a null pointer. The text is fetched before its size, because this call may
    // convert the value to UTF-16 and the size must be that of the converted text.
    const void* text = sqlite3_column_text16(m_statement, column);
    if (!text)
        return {};
    const int bytes = sqlite3_column_bytes16(m_statement, column);
    // Bytes are turned back into UTF-16 units: 10 bytes are 5 units.
    QString value
        = QString::fromUtf16(static_cast<const char16_t*>(text), bytes / qsizetype(sizeof(char16_t)));
    // Rows written by older builds hold the literal text of a null pointer.
    if (value == QLatin1String("(null)"))
        return {};
    return value;
}

int CSqlStatement::ValueInt(int column) const
{
    return m_statement ? sqlite3_column_int(m_statement, column) : 0;
}

double CSqlStatement::ValueDouble(int column) const
{
    return m_statement ? sqlite3_column_double(m_statement, column) : 0.0;
}
