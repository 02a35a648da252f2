#pragma once
// One prepared statement of the data-access layer. Values are always bound, never pasted
// into the SQL text.

#include <QString>
#include <functional>
#include <initializer_list>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A value bound to a placeholder: 32-bit ids and types, the quiz point value, texts.
using SqlValue = std::variant<int, double, QString>;

class CSqlStatement {
public:
    // Compiles the whole UTF-16 text; on any error the statement handle stays null.
    CSqlStatement(sqlite3* db, const char16_t* sql);
    virtual ~CSqlStatement();
    CSqlStatement(const CSqlStatement&) = delete;
    CSqlStatement& operator=(const CSqlStatement&) = delete;

    bool IsValid() const { return m_statement != nullptr; }

    // Binds the values to placeholders 1, 2, ... in order.
    void BindAll(std::initializer_list<SqlValue> values);
    void Bind(int index, const SqlValue& value);

    // True for a row. Done resets the statement and gives false; any other outcome shows
    // "Invalid Database!" and gives false (a statement that failed to compile included).
    bool Step();
    // Every remaining row, each made by read(*this).
    template <class Read> auto ReadRows(Read read)
    {
        std::vector<decltype(read(*this))> rows;
        while (Step())
            rows.push_back(read(*this));
        return rows;
    }
    // One step of a statement that gives no rows: true when it ran to its end (and is reset).
    // A busy database, an error or a misuse shows "SQLITE_BUSY", "SQLITE_ERROR" or
    // "SQLITE_MISUSE" under the caption "CSqlStatement::Execute"; other results say nothing.
    bool Execute();
    // One step of a select: true for a row; the end resets the statement. A misuse, a busy
    // database or an error shows "CSqlStatement::NextRow SQLITE_MISUSE" (BUSY, ERROR), any
    // other result an empty message.
    bool NextRow();
    // The raw result code of one step; misuse for a statement that failed to compile.
    int StepCode();
    // Whether a step of this statement failed (the select read only part of its rows).
    bool Failed() const { return m_failed; }

    // The column as text; NULL and the text "(null)" both read as empty.
    QString ValueString(int column) const;
    int ValueInt(int column) const;
    double ValueDouble(int column) const;

private:
    // One step of a select: a row, or the end (the statement reset), or a failure given to failed.
    bool StepRow(const std::function<void(int code)>& failed);

    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
};
